// The exports for other programs offered by every list screen, offscreen with the doubles: each
// screen's two entries write the cards it lists to the file chosen in the save dialog, a
// dialog cancelled writes nothing, an existing file is replaced only when whole, and a failure
// leaves the old file as it was.
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <functional>

#include "core/archive/ArchiveAudit.h"
#include "support/CsvRows.h"
#include "support/FindTestCards.h"
#include "support/ServerRun.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"

using namespace Qt::StringLiterals;

namespace {

// The test clock's day.
const QString kToday = u"03/03/2025"_s;

TSchedaSondaggio card(const QString& cliente, const QString& prodotto, const QString& date,
                      const QString& ricontatta) {
    TSchedaSondaggio c = registerCard(cliente, prodotto, QString(), ricontatta);
    PutField(c, Campo::DataRit, date);
    return c;
}

// Surveyed today: Rossi and Verdi; earlier: Bianchi; never: Rossini. Rossi and Rossini are to
// be called back; Rossi and Verdi had a "Caldaia" in March 2025, which no one else had.
QList<TSchedaSondaggio> archiveCards() {
    return {card(u"Rossi Mario"_s, u"Caldaia"_s, kToday, u"Sì"_s),
            card(u"Bianchi Anna"_s, u"Stufa"_s, u"15/03/2014"_s, u"No"_s),
            card(u"Rossini Carlo"_s, u"Stufa"_s, QString(), u"Sì"_s),
            card(u"Verdi Ugo"_s, u"Caldaia"_s, kToday, u"No"_s)};
}

// A screen shown with its cards listed, and its two export buttons.
struct Shown {
    std::unique_ptr<QWidget> screen;
    QPushButton* xlsx = nullptr;
    QPushButton* csv = nullptr;
};

Shown showScreen(const QString& which) {
    Shown s;
    if (which == u"export" || which == u"today") {
        std::unique_ptr<TSurveyGridScreen> grid;
        if (which == u"export")
            grid = std::make_unique<TfrmExpChiamate>();
        else
            grid = std::make_unique<TfrmRiepChiamateOggi>();
        grid->show();
        s.xlsx = grid->btnEsportaXlsx;
        s.csv = grid->btnEsportaCsv;
        s.screen = std::move(grid);
    } else if (which == u"find") {
        auto find = std::make_unique<TfrmTrovaChiamate>();
        find->show();
        find->txtCliente->setText(u"ross"_s);
        find->btnCerca->click();
        s.xlsx = find->panContainer->btnEsportaXlsx;
        s.csv = find->panContainer->btnEsportaCsv;
        s.screen = std::move(find);
    } else if (which == u"recontact") {
        auto recontact = std::make_unique<TfrmRicontatta>();
        recontact->show();
        s.xlsx = recontact->panContainer->btnEsportaXlsx;
        s.csv = recontact->panContainer->btnEsportaCsv;
        s.screen = std::move(recontact);
    } else {
        auto summary = std::make_unique<TSummaryScreen>(IndexKind::ProdottiServizi, nullptr);
        summary->setRequest({u"caldaia"_s, u"01/03/2025"_s, u"31/03/2025"_s});
        summary->show();
        s.xlsx = summary->btnEsportaXlsx;
        s.csv = summary->btnEsportaCsv;
        s.screen = std::move(summary);
    }
    return s;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestCardFileExports : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        writeArchive(Files::archive(), archiveCards());
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void writesTheListedCards_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("proposed");  // the name the dialog proposes, without ending
        QTest::addColumn<QStringList>("customers");
        const QStringList today{u"Rossi Mario"_s, u"Verdi Ugo"_s};
        QTest::newRow("archive export")
            << u"export"_s << u"Registro_Sondaggi"_s
            << QStringList{u"Rossi Mario"_s, u"Bianchi Anna"_s, u"Verdi Ugo"_s};
        QTest::newRow("today's surveys") << u"today"_s << u"Sondaggi_Odierni"_s << today;
        QTest::newRow("find results") << u"find"_s << u"Schede_trovate"_s
                                      << QStringList{u"Rossi Mario"_s, u"Rossini Carlo"_s};
        QTest::newRow("recontact list") << u"recontact"_s << u"Clienti_da_ricontattare"_s
                                        << QStringList{u"Rossi Mario"_s, u"Rossini Carlo"_s};
        QTest::newRow("summary") << u"summary"_s << u"Riepilogo_prodotti_servizi"_s << today;
    }
    void writesTheListedCards() {
        QFETCH(QString, screen);
        QFETCH(QString, proposed);
        QFETCH(QStringList, customers);
        Shown shown = showScreen(screen);
        // A list over a server shows the progress of its own reading: not the export's.
        m_env->progressTexts.clear();
        m_env->progressEnded = 0;
        QVERIFY(shown.csv->isEnabled());

        m_env->saveAnswer = u"schede.csv"_s;
        shown.csv->click();
        QCOMPARE(m_env->saveDialogs.size(), 1);
        QCOMPARE(m_env->saveDialogs[0].proposedPath,
                 QDir::toNativeSeparators(m_env->file(proposed + u".csv"_s)));
        QCOMPARE(csvCustomers(m_env->file(u"schede.csv"_s)), customers);
        QCOMPARE(m_env->lastKind(), u"information"_s);
        QCOMPARE(m_env->lastMessage(),
                 CardFileExport::kWritten.arg(customers.size())
                     .arg(QDir::toNativeSeparators(m_env->file(u"schede.csv"_s))));

        m_env->saveAnswer = u"schede.xlsx"_s;
        shown.xlsx->click();
        QCOMPARE(m_env->saveDialogs.size(), 2);
        QCOMPARE(m_env->saveDialogs[1].proposedPath,
                 QDir::toNativeSeparators(m_env->file(proposed + u".xlsx"_s)));
        QCOMPARE(fileBytes(m_env->file(u"schede.xlsx"_s)).left(2), QByteArray("PK"));
        QCOMPARE(m_env->lastMessage(),
                 CardFileExport::kWritten.arg(customers.size())
                     .arg(QDir::toNativeSeparators(m_env->file(u"schede.xlsx"_s))));
        // Both exports showed their progress, the last telling every card written.
        QCOMPARE(m_env->progressTexts, QStringList(2, CardFileExport::kProgressText));
        QCOMPARE(m_env->progressEnded, 2);
        QCOMPARE(m_env->progressProduced, qint64(customers.size()));

        // On a server each file of cards that left the archive is in its audit trail.
        if (ServerRun::active()) {
            QStringList exports;
            for (const AuditEntry& entry : ArchiveAudit::read(Files::archive())) {
                if (entry.operation == u"Esportazione") exports << u"%1 schede"_s.arg(entry.count);
            }
            QCOMPARE(exports, QStringList(2, u"%1 schede"_s.arg(customers.size())));
        }
    }

    // A cancelled dialog writes nothing and says nothing; a name typed without an ending gets
    // the format's; a file that cannot be written leaves the old one and says so.
    void dialogAnswers_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("answer");   // the dialog's answer; empty: cancelled
        QTest::addColumn<QString>("written");  // the file written, or empty
        QTest::addColumn<QString>("message");  // the start of the last message, or empty
        for (const char* screen : {"export", "find", "summary"}) {
            const QString s = QString::fromLatin1(screen);
            QTest::addRow("%s, cancelled", screen) << s << QString() << QString() << QString();
            QTest::addRow("%s, no ending", screen)
                << s << u"elenco"_s << u"elenco.csv"_s << u"Esportazione completata: "_s;
            QTest::addRow("%s, folder missing", screen)
                << s << u"manca/elenco.csv"_s << QString() << u"Attenzione: "_s;
        }
    }
    void dialogAnswers() {
        QFETCH(QString, screen);
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(QString, message);
        Shown shown = showScreen(screen);
        // A list over a server shows the progress of its own reading: not the export's.
        m_env->progressTexts.clear();
        m_env->progressEnded = 0;
        const QStringList before = QDir(m_env->folderPath).entryList(QDir::Files);
        m_env->saveAnswer = answer;
        shown.csv->click();
        QCOMPARE(m_env->saveDialogs.size(), 1);
        QStringList after = QDir(m_env->folderPath).entryList(QDir::Files);
        if (!written.isEmpty()) {
            QVERIFY(after.removeOne(written));
            QVERIFY(!csvRows(m_env->file(written)).isEmpty());
        }
        QCOMPARE(after, before);
        if (message.isEmpty()) {
            QVERIFY(m_env->messages.isEmpty());
            QVERIFY(m_env->progressTexts.isEmpty());
        } else {
            QVERIFY2(m_env->lastMessage().startsWith(message), qPrintable(m_env->lastMessage()));
        }
    }

    // An existing file is replaced with the whole new one (the dialog asked before); when the
    // export fails, the old file stays as it was.
    void replacesOnlyWhenWhole() {
        Shown shown = showScreen(u"recontact"_s);
        const QString target = m_env->file(u"elenco.csv"_s);
        {
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("vecchio");
        }
        m_env->saveAnswer = u"elenco.csv"_s;
        SKIP_ON_SERVER("a folder in the archive file's place");
        // The archive gone unreadable: a folder in its place.
        QVERIFY(QFile::rename(Files::archive(), m_env->file(u"altrove"_s)));
        QVERIFY(QDir().mkdir(Files::archive()));
        shown.csv->click();
        QVERIFY2(m_env->lastMessage().startsWith(u"Attenzione: "_s),
                 qPrintable(m_env->lastMessage()));
        QCOMPARE(fileBytes(target), QByteArray("vecchio"));

        QVERIFY(QDir().rmdir(Files::archive()));
        QVERIFY(QFile::rename(m_env->file(u"altrove"_s), Files::archive()));
        shown.csv->click();
        QCOMPARE(csvCustomers(target), (QStringList{u"Rossi Mario"_s, u"Rossini Carlo"_s}));
        QStringList files = QDir(m_env->folderPath).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files, (QStringList{QLatin1String(ArchiveSettings::kFileName), u"elenco.csv"_s}));
    }

    // Cancelling the progress stops the export and leaves no file.
    void cancelledProgress() {
        Shown shown = showScreen(u"export"_s);
        m_env->saveAnswer = u"elenco.xlsx"_s;
        m_env->cancelProgressAtStart = true;
        shown.xlsx->click();
        QCOMPARE(m_env->lastMessage(), CardFileExport::kCancelled);
        QVERIFY(!QFile::exists(m_env->file(u"elenco.xlsx"_s)));
    }
};

QTEST_MAIN(TestCardFileExports)
#include "core/settings/ArchiveSettings.h"
#include "tst_cardfileexports.moc"
