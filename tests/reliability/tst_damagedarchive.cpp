// Every screen that reads or writes cards, over a damaged or unusable archive: a file whose
// length is not a multiple of 881, records whose every length byte is 255, a folder named like
// the archive, and a file that may be read but not written. Each screen shows what its rules
// say, and nothing already stored is lost.
#include <QAbstractItemModel>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <optional>

#include "UnprivilegedUser.h"
#include "support/ExportTexts.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"
#include "ui/widgets/Widgets.h"

namespace {

using ExportTexts::kAskExport;
using ExportTexts::kAskOpen;

constexpr qint64 kRecord = kRecordSize;

const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kPickMonth = QStringLiteral(
    "Attenzione: selezionare il mese dal menu a cascata.\n\nPer poter salvare la scheda è "
    "necessario indicare una data valida.");

enum class Damage { PartialTail, Lengths255, FolderInPlace, ReadOnly };
enum class Action {
    RegisterFirst,
    RegisterLast,
    RegisterSaveNew,
    RegisterSaveShown,
    Find,
    Recontact,
    Today,
    Export,
    Summary
};

// A card of today (the test clock's 03/03/2025) whose customer must be called back, so that
// every list shows it.
TSchedaSondaggio todaysCard(int i) {
    TSchedaSondaggio card = emptyRecord();
    PutField(card.GiornoRit, u"03");
    PutField(card.MeseRit, u"Marzo");
    PutField(card.AnnoRit, u"2025");
    PutField(card.DataRit, u"03/03/2025");
    PutField(card.OreRit, u"09");
    PutField(card.MinutiRit, u"05");
    PutField(card.OraRit, u"09:05");
    PutField(card.Prodotto, QStringLiteral("Revisione caldaia %1").arg(i));
    PutField(card.GradPro, u"8");
    PutField(card.Dipendente, u"Bianchi Lucia");
    PutField(card.GradDip, u"9");
    PutField(card.Cliente, QStringLiteral("Rossi Mario %1").arg(i));
    PutField(card.Note, QStringLiteral("scheda %1").arg(i));
    PutField(card.Ricontatta, u"Sì");
    return card;
}

// The card with every length byte 255 and the storage after its text filled with 'ÿ' (0xFF):
// each field reads as its whole storage, and never a byte of the next field.
QByteArray allLengths255(const TSchedaSondaggio& card) {
    QByteArray bytes = bytesOf(card);
    for (const Campo field : kCampi) {
        const CampoLayout& layout = campoLayout(field);
        const int used = quint8(bytes[layout.offset]);
        bytes[layout.offset] = char(0xFF);
        for (int i = used; i < layout.capacity; ++i) bytes[layout.offset + 1 + i] = char(0xFF);
    }
    return bytes;
}

int rowsOf(const QAbstractItemModel* model) {
    return model ? model->rowCount() : -1;
}

}  // namespace

Q_DECLARE_METATYPE(Damage)
Q_DECLARE_METATYPE(Action)

class TestDamagedArchive : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    QString archivePath() const { return Files::archive(); }

    // The archive for the damage, as bytes (none for a folder in its place).
    QByteArray prepare(Damage damage) {
        QByteArray bytes;
        switch (damage) {
            case Damage::PartialTail:
                // Three cards and the first 100 bytes of a fourth, as a save cut short leaves.
                for (int i = 0; i < 3; ++i) bytes += bytesOf(todaysCard(i));
                bytes += bytesOf(todaysCard(3)).first(100);
                break;
            case Damage::Lengths255:
                bytes = allLengths255(todaysCard(0)) + allLengths255(todaysCard(1));
                break;
            case Damage::ReadOnly:
                for (int i = 0; i < 3; ++i) bytes += bytesOf(todaysCard(i));
                break;
            case Damage::FolderInPlace:
                if (!QDir().mkpath(archivePath())) qFatal("cannot make the folder");
                QFile inside(archivePath() + QStringLiteral("/dentro.txt"));
                if (!inside.open(QIODevice::WriteOnly) || inside.write("da non perdere") != 14)
                    qFatal("cannot write into the folder");
                return {};
        }
        QFile f(archivePath());
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write the archive");
        return bytes;
    }

    QStringList messages() const {
        QStringList out;
        for (const auto& m : m_env->messages) out << m.kind + QStringLiteral(": ") + m.text;
        return out;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmSondaggi()));
    }
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void everyScreenOverADamagedArchive_data();
    void everyScreenOverADamagedArchive();
};

void TestDamagedArchive::everyScreenOverADamagedArchive_data() {
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<Action>("action");
    QTest::addColumn<QStringList>("seen");  // the messages, "kind: text"
    QTest::addColumn<int>("listed");        // the card shown, or the lines or rows listed

    const QString access = Messages::kArchiveAccess;
    const QStringList none;
    const QStringList exported = {"confirmation: " + kAskExport, "confirmation: " + kAskOpen};

    // Whole cards only: the partial tail is no card, and the next new card goes over it.
    QTest::newRow("tail, first card") << Damage::PartialTail << Action::RegisterFirst << none << 1;
    QTest::newRow("tail, last card") << Damage::PartialTail << Action::RegisterLast << none << 3;
    QTest::newRow("tail, new card saved") << Damage::PartialTail << Action::RegisterSaveNew
                                          << QStringList{"information: " + kCardSaved} << 4;
    QTest::newRow("tail, shown card saved") << Damage::PartialTail << Action::RegisterSaveShown
                                            << QStringList{"information: " + kChangesSaved} << 2;
    QTest::newRow("tail, find") << Damage::PartialTail << Action::Find << none << 3;
    QTest::newRow("tail, recontact") << Damage::PartialTail << Action::Recontact << none << 3;
    QTest::newRow("tail, today") << Damage::PartialTail << Action::Today << none << 3;
    QTest::newRow("tail, export") << Damage::PartialTail << Action::Export << exported << 3;
    QTest::newRow("tail, summary") << Damage::PartialTail << Action::Summary << none << 3;

    // A length byte of 255 reads as the field's capacity, so each field holds its own bytes.
    QTest::newRow("255, first card") << Damage::Lengths255 << Action::RegisterFirst << none << 1;
    QTest::newRow("255, last card") << Damage::Lengths255 << Action::RegisterLast << none << 2;
    QTest::newRow("255, new card saved") << Damage::Lengths255 << Action::RegisterSaveNew
                                         << QStringList{"information: " + kCardSaved} << 3;
    // The month reads "Marzoÿÿÿÿÿ", which names no month: the save stops at its check.
    QTest::newRow("255, shown card saved") << Damage::Lengths255 << Action::RegisterSaveShown
                                           << QStringList{"warning: " + kPickMonth} << 2;
    QTest::newRow("255, find") << Damage::Lengths255 << Action::Find << none << 2;
    QTest::newRow("255, recontact") << Damage::Lengths255 << Action::Recontact << none << 2;
    QTest::newRow("255, today") << Damage::Lengths255 << Action::Today << none << 2;
    QTest::newRow("255, export") << Damage::Lengths255 << Action::Export << exported << 2;
    // The first card's score reads "8ÿ", which is no number: the summary stops with that card
    // listed, and no average.
    QTest::newRow("255, summary") << Damage::Lengths255 << Action::Summary << none << 1;

    // No archive to use: the register and the find screen say so, the lists stay empty.
    for (const Damage d : {Damage::FolderInPlace, Damage::ReadOnly}) {
        const char* name = d == Damage::FolderInPlace ? "folder" : "read-only";
        QTest::addRow("%s, first card", name)
            << d << Action::RegisterFirst << QStringList{"error: " + access} << 0;
        QTest::addRow("%s, last card", name)
            << d << Action::RegisterLast << QStringList{"error: " + access} << 0;
        QTest::addRow("%s, new card saved", name)
            << d << Action::RegisterSaveNew << QStringList{"error: " + access} << 0;
        QTest::addRow("%s, shown card saved", name)
            << d << Action::RegisterSaveShown << QStringList{"error: " + access} << 2;
        QTest::addRow("%s, find", name)
            << d << Action::Find << QStringList{"plain: " + access} << 0;
        QTest::addRow("%s, recontact", name) << d << Action::Recontact << none << 0;
        QTest::addRow("%s, today", name) << d << Action::Today << none << 0;
        QTest::addRow("%s, export", name) << d << Action::Export << exported << 0;
        QTest::addRow("%s, summary", name) << d << Action::Summary << none << 0;
    }
}

void TestDamagedArchive::everyScreenOverADamagedArchive() {
    QFETCH(Damage, damage);
    QFETCH(Action, action);
    QFETCH(QStringList, seen);
    QFETCH(int, listed);
    auto* f = screens().frmSondaggi();
    const QByteArray before = prepare(damage);
    const qint64 whole = before.size() / kRecord;

    // The register's entries for a save: a new card from the blank state, or a change of the
    // note of the second card as the archive holds it.
    if (action == Action::RegisterSaveNew) {
        f->PreparaNuovaScheda();
        f->txtProdotto->setText(QStringLiteral("Consulenza fiscale"));
        f->txtDipendente->setText(QStringLiteral("Verdi Anna"));
        f->txtCliente->setText(QStringLiteral("Nuovo cliente"));
    } else if (action == Action::RegisterSaveShown) {
        TSchedaSondaggio second = todaysCard(1);
        if (whole >= 2) std::memcpy(&second, before.constData() + kRecord, std::size_t(kRecord));
        f->VisualizzaScheda(second, 2);
        f->txtNote->setText(QStringLiteral("nota cambiata"));
    }

    std::optional<ReadOnlyFile> readOnly;
    if (damage == Damage::ReadOnly) {
        // The day's backup is made already, so that a save meets the read-only archive itself.
        QVERIFY(QDir().mkpath(m_env->file(QStringLiteral("Backup"))));
        QFile daily(m_env->file(QStringLiteral("Backup/Registro_Sondaggi_%1.pro")
                                    .arg(m_env->clockNow.date().toString(u"yyyy-MM-dd"))));
        QVERIFY(daily.open(QIODevice::WriteOnly));
        daily.close();
        readOnly.emplace(archivePath(), m_env->folderPath);
        if (!readOnly->usable()) QSKIP("cannot act as an unprivileged user");
    }
    std::unique_ptr<QWidget> screen;
    int shown = -1;
    QString average, count;
    switch (action) {
        case Action::RegisterFirst:
            f->cmdPrimo->click();
            break;
        case Action::RegisterLast:
            f->cmdUltimo->click();
            break;
        case Action::RegisterSaveNew:
        case Action::RegisterSaveShown:
            f->cmdSalva->click();
            break;
        case Action::Find: {
            auto find = std::make_unique<TfrmTrovaChiamate>(f);
            find->setCallerTag(QStringLiteral("sondaggi"));
            find->show();
            QTest::mouseClick(find->btnCerca, Qt::LeftButton);
            shown = rowsOf(find->panContainer->lstRecords->model());
            screen = std::move(find);
            break;
        }
        case Action::Recontact: {
            auto recontact = std::make_unique<TfrmRicontatta>(f);
            recontact->show();
            shown = rowsOf(recontact->panContainer->lstRecords->model());
            screen = std::move(recontact);
            break;
        }
        case Action::Today:
        case Action::Export: {
            std::unique_ptr<TSurveyGridScreen> grid;
            if (action == Action::Today)
                grid = std::make_unique<TfrmRiepChiamateOggi>(f);
            else
                grid = std::make_unique<TfrmExpChiamate>(f);
            grid->show();
            shown = rowsOf(grid->grdRecords->model());
            screen = std::move(grid);
            break;
        }
        case Action::Summary: {
            // The products index over 03/03/2025, the day of every card.
            TIntervalScreen* interval = intervalScreen(IndexKind::ProdottiServizi);
            interval->ShowScreen();
            interval->txtGiornoInizio->setText(QStringLiteral("03"));
            interval->txtMeseInizio->setText(QStringLiteral("Marzo"));
            interval->txtGiornoFine->setText(QStringLiteral("03"));
            interval->txtMeseFine->setText(QStringLiteral("Marzo"));
            m_env->onModal = [&](QDialog* dialog) {
                if (auto* summary = qobject_cast<TSummaryScreen*>(dialog)) {
                    shown = rowsOf(summary->lstRecords->model());
                    average = summary->lblTotCosti->text();
                    count = summary->lblTrovate->text();
                }
            };
            QTest::mouseClick(interval->btnVisualizza, Qt::LeftButton);
            break;
        }
    }
    readOnly.reset();
    if (action == Action::Export) {
        // The file is written as the program's own user: the archive was only read.
        static_cast<TSurveyGridScreen*>(screen.get())->cmdEsporta->click();
        const QByteArray file = readFile(Files::archiveSpreadsheet());
        QCOMPARE(int(file.count("<tr>")) - 1, listed);
    }
    if (shown < 0) shown = f->lblPosizione->text().toInt();

    QCOMPARE(messages(), seen);
    QCOMPARE(shown, listed);
    if (action == Action::Summary) {
        // Only a summary that read every card of its interval has an average and a count.
        const bool complete = damage == Damage::PartialTail;
        QCOMPARE(average, complete ? QStringLiteral("8,00") : QStringLiteral("0,00"));
        QCOMPARE(count, QStringLiteral("Totale voci in elenco: %1").arg(complete ? listed : 0));
    }

    // What each whole card reads as, and what a field of 255 shows: its whole storage.
    if (damage == Damage::Lengths255 && action == Action::RegisterFirst) {
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Rossi Mario 0") + QString(37, u'ÿ'));
        QCOMPARE(f->txtFeedback->text(), QString(250, u'ÿ'));
        QCOMPARE(f->lblDataRit->text(), QStringLiteral("03/03/2025"));
        QVERIFY(f->chkRicontatta->isChecked());
    }
    if (damage == Damage::Lengths255 && action == Action::Find) {
        const auto* find = static_cast<TfrmTrovaChiamate*>(screen.get());
        QVERIFY(find->panContainer->lstRecords->model()->index(1, 0).data().toString().contains(
            QStringLiteral("  Cliente: Rossi Mario 1") + QString(15, u'ÿ') +
            QStringLiteral("  -  Revisione caldaia 1")));
    }
    if (damage == Damage::Lengths255 && action == Action::Export) {
        const QByteArray file = readFile(Files::archiveSpreadsheet());
        QVERIFY(file.contains(QByteArray(">Rossi Mario 1" + QByteArray(37, '\xFF') + "</td>")));
    }

    // Nothing already stored is lost.
    const QByteArray after = readFile(archivePath());
    if (damage == Damage::FolderInPlace) {
        QVERIFY(QFileInfo(archivePath()).isDir());
        QCOMPARE(readFile(archivePath() + QStringLiteral("/dentro.txt")),
                 QByteArray("da non perdere"));
    } else if (action == Action::RegisterSaveNew && damage != Damage::ReadOnly) {
        // The new card goes over the partial tail, right after the last whole card.
        QCOMPARE(after.size(), (whole + 1) * kRecord);
        QCOMPARE(after.first(whole * kRecord), before.first(whole * kRecord));
        TSchedaSondaggio added;
        std::memcpy(&added, after.constData() + whole * kRecord, std::size_t(kRecord));
        QCOMPARE(GetField(added.Cliente), QStringLiteral("Nuovo cliente"));
    } else if (action == Action::RegisterSaveShown && damage == Damage::PartialTail) {
        // Only the second card changed; the tail stays until a new card takes its place.
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.first(kRecord), before.first(kRecord));
        QCOMPARE(after.sliced(2 * kRecord), before.sliced(2 * kRecord));
        TSchedaSondaggio changed;
        std::memcpy(&changed, after.constData() + kRecord, std::size_t(kRecord));
        QCOMPARE(GetField(changed.Note), QStringLiteral("nota cambiata"));
        QCOMPARE(GetField(changed.Cliente), QStringLiteral("Rossi Mario 1"));
    } else {
        QCOMPARE(after, before);
    }
}

QTEST_MAIN(TestDamagedArchive)
#include "tst_damagedarchive.moc"
