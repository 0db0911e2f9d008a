/*
 * Fills a sample archive in a temporary folder, points the application's environment at it and
 * grabs pictures of the screens one by one. SampleEnvironment supplies that folder and a fixed
 * clock, so screens made through the ScreenRegistry work on sample cards. Ordinary pictures go
 * through grabScreen; the closing loop shows and grabs its summaries itself, because a tab has to
 * be chosen in between. The order counts: the archive is written and closed first, then the
 * environment is swapped, then the registry is made, and the earlier environment is put back
 * before returning.
 */
#include "ScreenGallery.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <memory>

#include "app/DesktopEnvironment.h"
#include "app/ScreenRegistry.h"
#include "core/archive/CardStore.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"
#include "core/rules/Formats.h"
#include "core/safety/Maintenance.h"
#include "core/settings/ArchiveSettings.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/maintenance/frmImporta.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmPassword.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

// The real seams, but the program's folder is a temporary one holding a sample archive and
// nothing is shown modally.
class SampleEnvironment : public DesktopEnvironment {
public:
    // The moment is fixed here, so now() does not advance while the screens are drawn.
    SampleEnvironment(QString folder, QDateTime now) : m_folder(std::move(folder)), m_now(now) {}
    QString path() const override { return m_folder; }
    // The day of the first sample card, so that "today" has surveys to show.
    QDateTime now() const override { return m_now; }

private:
    QString m_folder;
    QDateTime m_now;
};

// A fixed size rather than the display's, so that the layout of the large screens does not depend
// on the machine.
const QSize kMainSize(1366, 768);

// The caller keeps ownership of the screen, which is left hidden at the new size. The image is a
// copy, so the screen may be destroyed afterwards.
QImage grabScreen(QWidget* screen, QSize size) {
    // The mouse off the display, so that no hint or hover of a screen depends on where it is.
    QCursor::setPos(QGuiApplication::primaryScreen()->geometry().bottomRight() + QPoint(100, 100));
    // A maximized or full-screen state would win over the size asked for next, so it is cleared
    // first.
    screen->setWindowState(Qt::WindowNoState);
    screen->resize(size);
    screen->show();
    // Delivers the pending layout and paint events, so that the grab sees a finished screen.
    QApplication::processEvents();
    QImage image = screen->grab().toImage();
    screen->hide();
    return image;
}

}  // namespace

QList<ScreenShot> renderMainScreens() {
    Formats::applyProcessFormats();
    // Deletes the folder with its contents when the function ends. It is declared before the
    // registry and so outlives the screens that use its files.
    QTemporaryDir dir;
    // The slash at the end is part of the value: file names are appended straight to it.
    const QString folder = dir.path() + QLatin1Char('/');
    const TSchedaSondaggio first = sampleCard(0);
    // The text has to fit the pattern exactly. Otherwise the date is invalid, and so are the clock
    // and the backup times derived from it.
    const QDate day = QDate::fromString(GetField(first.DataRit), QStringLiteral("dd/MM/yyyy"));
    {
        const auto archive =
            SurveyArchive::forLocation(folder + QLatin1String(ArchiveSettings::kFileName));
        archive->OpenOrCreate();
        for (quint64 i = 0; i < 400; ++i) archive->Append(sampleCard(i));
        // A few more interviews on the same day for the list of today's surveys.
        for (quint64 i = 0; i < 5; ++i) {
            // Cards 100 to 104 of the sample series appear a second time under the first card's
            // date, which brings the archive to 405 cards.
            TSchedaSondaggio card = sampleCard(100 + i);
            // The date is held both in parts and as a text; all four fields are copied so that
            // they agree.
            card.GiornoRit = first.GiornoRit;
            card.MeseRit = first.MeseRit;
            card.AnnoRit = first.AnnoRit;
            card.DataRit = first.DataRit;
            archive->Append(card);
        }
        archive->Close();
    }
    const Environment previous = env();
    // Half past five is later than the 12:15 of the backups made below, so neither of them lies in
    // the future.
    SampleEnvironment environment(folder, QDateTime(day, QTime(17, 30)));
    setEnv(environment.environment());
    // Made after the environment is set, and destroyed before `environment` and the folder because
    // it is declared after them.
    ScreenRegistry screens;

    QList<ScreenShot> shots;
    // Taken while the folder has no ini file, so this is the gate without a server.
    shots.append({QStringLiteral("password"), QStringLiteral("La schermata di accesso"),
                  grabScreen(screens.frmPassword(), screens.frmPassword()->size())});
    {
        // With the archive on a server, the gate asks for the operator's name too (nothing is
        // asked of the server to draw it).
        QFile ini(folder + SafetySettings::fileName());
        // If the file cannot be written, the two server pictures are left out and the list is
        // shorter; callers should look pictures up by name, not by position.
        if (ini.open(QIODevice::WriteOnly) &&
            ini.write("[Archivio]\r\nServer=postgresql://server.example/valutiva\r\n") > 0) {
            // QFile buffers what it writes; closing puts the text on disk before the screens are
            // drawn.
            ini.close();
            shots.append({QStringLiteral("password-server"),
                          QStringLiteral("La schermata di accesso con l'archivio su un server"),
                          grabScreen(screens.frmPassword(), QSize(440, 400))});
            shots.append({QStringLiteral("password-change-server"),
                          QStringLiteral("Il cambio della password di un operatore sul server"),
                          grabScreen(screens.frmCambiaPassword(), QSize(440, 580))});
            // Removed before the next screens, which are to show the sample archive in the folder
            // and not a server.
            ini.remove();
        }
    }
    shots.append({QStringLiteral("launcher"), QStringLiteral("La schermata iniziale"),
                  grabScreen(screens.frmAvvio(), kMainSize)});
    shots.append({QStringLiteral("indices-menu"),
                  QStringLiteral("Il menu degli indici di gradimento"),
                  grabScreen(screens.frmMenuGradimento(), kMainSize)});

    {
        // Read back from the archive instead of made again with sampleCard, because the register
        // needs the card's number along with its record.
        const StoredCard tenth =
            CardStore(folder + QLatin1String(ArchiveSettings::kFileName)).read(10);
        screens.frmSondaggi()->ShowScreen();
        screens.frmSondaggi()->VisualizzaScheda(tenth.record, tenth.number);
        shots.append({QStringLiteral("register"), QStringLiteral("Il registro dei sondaggi"),
                      grabScreen(screens.frmSondaggi(), kMainSize)});
        // Lives on the stack and ends with this block, before the register screen it was given.
        TfrmCalendario picker(screens.frmSondaggi());
        shots.append({QStringLiteral("datepicker"),
                      QStringLiteral("Il calendario della data di fornitura"),
                      grabScreen(&picker, picker.size())});
        screens.frmSondaggi()->hide();
    }
    {
        TfrmTrovaChiamate find(screens.frmSondaggi());
        find.show();
        // click() runs the connected slots as a user's click would, so the search needs no event
        // loop here.
        find.btnCerca->click();  // every card, all filters empty
        find.panContainer->txtTrova->setText(QStringLiteral("Rossi"));
        find.panContainer->btnTrova->click();
        shots.append({QStringLiteral("find"), QStringLiteral("I risultati della ricerca"),
                      grabScreen(&find, find.size())});
    }
    {
        TfrmExpChiamate exportScreen(screens.frmAvvio());
        shots.append({QStringLiteral("export"),
                      QStringLiteral("L'esportazione del registro sondaggi in Excel"),
                      grabScreen(&exportScreen, kMainSize)});
        // "Today" is the environment's fixed day, for which the archive holds at least six cards:
        // the first one and the five redated above.
        TfrmRiepChiamateOggi todays(screens.frmAvvio());
        shots.append({QStringLiteral("todays"), QStringLiteral("Il riepilogo dei sondaggi di oggi"),
                      grabScreen(&todays, kMainSize)});
    }

    {
        // Two backups made on two days, and the cards of the tenth card's customer found.
        const QString archivePath = folder + QLatin1String(ArchiveSettings::kFileName);
        // Oldest first. For a sample day of 10 May the backups are dated 8 May and 10 May, both at
        // 12:15, whatever the computer's clock says.
        for (int daysAgo : {2, 0}) {
            Maintenance::backupNow(SafetyContext{archivePath,
                                                 {},
                                                 QDateTime(day.addDays(-daysAgo), QTime(12, 15)),
                                                 QStringLiteral("valutiva"),
                                                 {}});
        }
        TfrmManutenzione maintenance(screens.frmAvvio());
        // The name comes from a stored card, so the search has at least one card to find.
        maintenance.txtCliente->setText(GetField(CardStore(archivePath).read(10).record.Cliente));
        maintenance.btnTrova->click();
        shots.append({QStringLiteral("maintenance"),
                      QStringLiteral("La manutenzione dell'archivio"),
                      grabScreen(&maintenance, maintenance.size())});
    }
    {
        // The preview of a spreadsheet of earlier surveys, its columns of its own: two rows
        // refused.
        const QString file = folder + QStringLiteral("sondaggi-2023.csv");
        QFile csv(file);
        if (csv.open(QIODevice::WriteOnly)) {
            // The rows are uneven on purpose of the preview: 31 April is not a calendar date, one
            // vote is 12 where the others run from 6 to 9, and one row has no customer.
            csv.write(
                "Data;Ora;Cliente;Prodotto;Addetto;Voto;Telefono;Commento\r\n"
                "12/05/2023;09:30;Bianchi Anna;Revisione caldaia;Rossi;9;+39 333 1234567;"
                "Puntuali\r\n"
                "31/04/2023;10:15;Verdi Luca;Installazione;Neri;8;;\r\n"
                "13/05/2023;11:00;Gallo Pia;Installazione;Neri;12;;Ottimo\r\n"
                "14/05/2023;16:45;;Manutenzione;Rossi;7;;\r\n"
                "15/05/2023;17:20;Conti Ugo;Manutenzione;Rossi;6;;Caro\r\n");
            csv.close();
        }
        // The form is worked in sequence: the path first, then the reading, then the preview, and
        // only then the picture.
        TfrmImporta import(screens.frmAvvio());
        import.txtFile->setText(QDir::toNativeSeparators(file));
        import.btnLeggi->click();
        import.btnAnteprima->click();
        shots.append({QStringLiteral("import"), QStringLiteral("L'importazione di schede"),
                      grabScreen(&import, import.size())});
    }
    {
        // Two years of every product: enough scores for the charts to show a real spread.
        TfrmRiepCosti summary(screens.frmMenuRiepCosti());
        // The request is set before the screen is first shown, so the picture already has its
        // period.
        summary.setRequest({QString(), QStringLiteral("01/01/2024"), QStringLiteral("31/12/2025")});
        shots.append(
            {QStringLiteral("summary"),
             QStringLiteral("Il riepilogo dell'indice di gradimento di prodotti e servizi"),
             grabScreen(&summary, kMainSize)});
    }
    // Both summaries on a small and a large display, each with another tab of the figures.
    const struct {
        const char* name;
        IndexKind kind;
        QSize size;
        // Counted from zero, so 4 is the fifth tab. QTabWidget ignores an index it does not have,
        // and the picture would then show the tab that was already open.
        int tab;
    } summaries[] = {
        {"summary-products-1024x768", IndexKind::ProdottiServizi, QSize(1024, 768), 4},
        {"summary-products-1920x1080", IndexKind::ProdottiServizi, QSize(1920, 1080), 3},
        {"summary-employees-1024x768", IndexKind::Dipendenti, QSize(1024, 768), 2},
        {"summary-employees-1920x1080", IndexKind::Dipendenti, QSize(1920, 1080), 4},
    };
    for (const auto& shot : summaries) {
        // A new screen for each entry, destroyed at the end of the round, so no size or tab
        // carries over. The base class pointer lets both kinds share the steps below.
        std::unique_ptr<TSummaryScreen> summary;
        if (shot.kind == IndexKind::ProdottiServizi)
            summary = std::make_unique<TfrmRiepCosti>(screens.frmMenuRiepCosti());
        else
            summary = std::make_unique<TfrmRiepDipendenti>(screens.frmMenuRiepDipendenti());
        summary->setRequest(
            {QString(), QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025")});
        summary->setWindowState(Qt::WindowNoState);
        summary->resize(shot.size);
        summary->show();
        QApplication::processEvents();
        // The first round of events lays out the shown screen, the second the tab just chosen;
        // without the second the grab could catch the new tab half drawn.
        summary->panAnalisi->tabAnalisi->setCurrentIndex(shot.tab);
        QApplication::processEvents();
        shots.append({QString::fromLatin1(shot.name),
                      QStringLiteral("Il riepilogo con NPS, confronto e temi"),
                      summary->grab().toImage()});
        summary->hide();
    }

    // `environment` is a local, so it must not stay installed once the function has returned.
    setEnv(previous);
    return shots;
}
