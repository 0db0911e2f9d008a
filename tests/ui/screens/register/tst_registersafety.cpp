// The register's saves and deletions among several copies: a card is overwritten only while it
// still holds what was opened, a deletion shows the card that takes its place, and both come
// after the day's backup.
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include "core/archive/CardStore.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/record/SampleCards.h"
#include "core/safety/Maintenance.h"
#include "core/safety/SafetyTexts.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {

QByteArray cards(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += bytesOf(sampleCard(quint64(i)));
    return bytes;
}

// Card `index` of the sample cards with another note, as another desk would save it.
TSchedaSondaggio withNote(quint64 index, const QString& note) {
    TSchedaSondaggio card = sampleCard(index);
    PutField(card, Campo::Note, note);
    return card;
}

constexpr qsizetype kSize = qsizetype(sizeof(TSchedaSondaggio));

}  // namespace

class TestRegisterSafety : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    TfrmSondaggi* form() const { return screens().frmSondaggi(); }
    QString archivePath() const { return m_env->file(QLatin1String(ArchiveSettings::kFileName)); }
    QByteArray archive() const { return readFile(archivePath()); }
    void writeArchive(const QByteArray& bytes) { QVERIFY(writeFile(archivePath(), bytes)); }
    void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Browses to card `number` as an operator would.
    void browseTo(int number) {
        click(form()->cmdPrimo);
        for (int i = 1; i < number; ++i) click(form()->cmdAvanti);
        QCOMPARE(form()->lblPosizione->text(), QString::number(number));
    }
    // Changes the note on the screen and saves.
    void saveNote(const QString& note) {
        form()->txtNote->setText(note);
        click(form()->cmdSalva);
    }
    QString dailyBackup() const {
        return m_env->file(QStringLiteral("Backup/Registro_Sondaggi_2025-03-03.pro"));
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    // --- Two copies on one card ---------------------------------------------------------------

    // Another desk changed or removed the card after the register opened it: the register's
    // save writes nothing and says so, and the other desk's work stays.
    void saveOfACardChangedElsewhereIsRefused_data() {
        QTest::addColumn<bool>("otherDeletes");
        QTest::newRow("another desk saved it") << false;
        QTest::newRow("another desk deleted it") << true;
    }
    void saveOfACardChangedElsewhereIsRefused() {
        QFETCH(bool, otherDeletes);
        writeArchive(cards(4));
        browseTo(2);
        const CardStore otherDesk(archivePath());
        const StoredCard opened = otherDesk.read(2);
        if (otherDeletes) {
            Maintenance::deleteCard(SafetyContext{archivePath(), {}, m_env->clockNow, "altro", {}},
                                    2, opened.record);
        } else {
            otherDesk.saveIfUnchanged(withNote(1, QStringLiteral("dall'altra postazione")), opened);
        }
        const QByteArray afterOther = archive();

        m_env->confirmationAnswers = {false};
        saveNote(QStringLiteral("dal registro"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("confirmation"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: la scheda è stata modificata o eliminata da "
                                "un'altra postazione dopo la sua apertura.\n\nRicaricare la "
                                "scheda prima di salvarla.\n\nRicaricarla ora dall'archivio? "
                                "Le modifiche non salvate andranno perse."));
        QCOMPARE(form()->txtNote->text(), QStringLiteral("dal registro"));
        QCOMPARE(archive(), afterOther);
        QVERIFY(!afterOther.contains("dal registro"));

        // Reloaded, the card saves again.
        browseTo(2);
        saveNote(QStringLiteral("dopo averla ricaricata"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(archive().mid(kSize, kSize), bytesOf(form()->currentCard()));
        QCOMPARE(archive().size(), afterOther.size());
    }

    // Both copies open card 2 and both save: the second save is refused, whichever it is, and
    // the archive keeps the first one's card.
    void secondOfTwoSavesIsRefused_data() {
        QTest::addColumn<bool>("registerFirst");
        QTest::newRow("the register saves first") << true;
        QTest::newRow("the other copy saves first") << false;
    }
    void secondOfTwoSavesIsRefused() {
        QFETCH(bool, registerFirst);
        writeArchive(cards(3));
        browseTo(2);
        const CardStore otherDesk(archivePath());
        const StoredCard opened = otherDesk.read(2);
        const TSchedaSondaggio other = withNote(1, QStringLiteral("dall'altra postazione"));

        if (registerFirst) {
            saveNote(QStringLiteral("dal registro"));
            QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
            const QByteArray saved = archive();
            QVERIFY_THROWS_EXCEPTION(ArchiveCardChanged, otherDesk.saveIfUnchanged(other, opened));
            QCOMPARE(archive(), saved);
            QCOMPARE(saved.mid(kSize, kSize), bytesOf(form()->currentCard()));
        } else {
            otherDesk.saveIfUnchanged(other, opened);
            saveNote(QStringLiteral("dal registro"));
            QCOMPARE(m_env->lastMessage(), SafetyTexts::kCardChanged);
            QCOMPARE(archive().mid(kSize, kSize), bytesOf(other));
        }
        QCOMPARE(archive().size(), 3 * kSize);
    }

    // The bytes remembered are refreshed by every save: the register saves its own card again
    // and again, also a card it has just appended, and a card put on it by another screen.
    void ownSavesFollowEachOther() {
        writeArchive(cards(2));
        browseTo(1);
        saveNote(QStringLiteral("prima"));
        saveNote(QStringLiteral("seconda"));
        QCOMPARE(m_env->lastMessage(), QStringLiteral("Le modifiche apportate alla scheda "
                                                      "corrente sono state salvate in archivio."));
        QCOMPARE(archive().left(kSize), bytesOf(form()->currentCard()));

        click(form()->cmdDuplica);
        form()->txtGiornoRit->setText(QStringLiteral("03"));
        form()->txtMeseRit->setText(QStringLiteral("Marzo"));
        form()->txtOreRit->setText(QStringLiteral("09"));
        form()->txtMinutiRit->setText(QStringLiteral("05"));
        click(form()->cmdSalva);
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("3"));
        saveNote(QStringLiteral("terza"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(archive().size(), 3 * kSize);
        QCOMPARE(archive().mid(2 * kSize), bytesOf(form()->currentCard()));

        const TSchedaSondaggio second = sampleCard(1);
        form()->VisualizzaScheda(second, 2);
        saveNote(QStringLiteral("dalla ricerca"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(archive().mid(kSize, kSize), bytesOf(form()->currentCard()));
    }

    // --- The day's backup ---------------------------------------------------------------------

    void firstSaveOfTheDayBacksTheArchiveUpFirst() {
        const QByteArray before = cards(2);
        writeArchive(before);
        browseTo(2);
        saveNote(QStringLiteral("modificata"));
        QCOMPARE(readFile(dailyBackup()), before);
        saveNote(QStringLiteral("ancora"));
        QCOMPARE(readFile(dailyBackup()), before);  // one a day: the later saves keep the first
    }

    // A backup that cannot be made stops the change: nothing is written, and the user is told.
    void failedBackupStopsTheChange_data() {
        QTest::addColumn<bool>("deleting");
        QTest::newRow("a save") << false;
        QTest::newRow("a deletion") << true;
    }
    void failedBackupStopsTheChange() {
        QFETCH(bool, deleting);
        const QByteArray before = cards(3);
        writeArchive(before);
        // A file where the backups' folder should be.
        QFile blocker(m_env->file(QStringLiteral("Backup")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        browseTo(2);
        if (deleting) {
            click(form()->cmdElimina);
        } else {
            saveNote(QStringLiteral("modificata"));
        }
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kBackupFailed);
        QCOMPARE(archive(), before);
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("2"));
    }

    // --- Deleting a card -----------------------------------------------------------------------

    void deletionShowsTheCardNowInItsPlace_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("shown");
        QTest::addColumn<int>("shownAfter");   // 0: a new blank card
        QTest::addColumn<int>("sampleAfter");  // the sample card shown afterwards
        QTest::newRow("a card in the middle: the next one moves up") << 4 << 2 << 2 << 2;
        QTest::newRow("the first card") << 3 << 1 << 1 << 1;
        QTest::newRow("the last card: the new last one") << 3 << 3 << 2 << 1;
        QTest::newRow("the only card: a new card") << 1 << 1 << 0 << -1;
    }
    void deletionShowsTheCardNowInItsPlace() {
        QFETCH(int, count);
        QFETCH(int, shown);
        QFETCH(int, shownAfter);
        QFETCH(int, sampleAfter);
        const QByteArray before = cards(count);
        writeArchive(before);
        browseTo(shown);

        click(form()->cmdElimina);
        QCOMPARE(m_env->messages.first().kind, QStringLiteral("confirmation"));
        QCOMPARE(
            m_env->messages.first().text,
            QStringLiteral("Eliminare definitivamente la scheda %1 dall'archivio?").arg(shown));
        QByteArray expected = before;
        expected.remove(qsizetype(shown - 1) * kSize, kSize);
        QCOMPARE(archive(), expected);
        if (shownAfter == 0) {
            QVERIFY(form()->lblPosizione->text().isEmpty());
            QVERIFY(form()->txtCliente->text().isEmpty());
        } else {
            QCOMPARE(form()->lblPosizione->text(), QString::number(shownAfter));
            QCOMPARE(bytesOf(form()->currentCard()), bytesOf(sampleCard(quint64(sampleAfter))));
        }
        // The backup with the time, the day's one, and the line in the log.
        const QStringList backups =
            QDir(m_env->file(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
        QCOMPARE(backups,
                 QStringList({QStringLiteral("Registro_Sondaggi_2025-03-03.pro"),
                              QStringLiteral("Registro_Sondaggi_2025-03-03_09-05-00.pro")}));
        QCOMPARE(readFile(dailyBackup()), before);
        const QString log = QString::fromUtf8(readFile(m_env->file("Registro_Operazioni.log")));
        QVERIFY2(log.contains(QStringLiteral("Eliminazione")), qPrintable(log));

        // The card shown now is the one that a save overwrites.
        if (shownAfter != 0) {
            saveNote(QStringLiteral("dopo l'eliminazione"));
            QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
            QCOMPARE(archive().mid(qsizetype(shownAfter - 1) * kSize, kSize),
                     bytesOf(form()->currentCard()));
        }
    }

    // Nothing is deleted without a stored card shown, when the user answers No, or when another
    // desk changed the card meanwhile.
    void deletionThatDoesNotHappen_data() {
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("a new card") << "new"
                                    << "warning"
                                    << "Attenzione: per eliminare una scheda bisogna prima "
                                       "visualizzare una scheda già inserita in archivio.";
        QTest::newRow("answered No") << "no"
                                     << "confirmation"
                                     << "Eliminare definitivamente la scheda 2 dall'archivio?";
        QTest::newRow("changed by another desk")
            << "changed"
            << "warning" << SafetyTexts::kCardChangedBeforeDeletion;
    }
    void deletionThatDoesNotHappen() {
        QFETCH(QString, situation);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        writeArchive(cards(3));
        if (situation == QStringLiteral("new")) {
            click(form()->cmdNuovo);
        } else {
            browseTo(2);
        }
        if (situation == QStringLiteral("no")) m_env->confirmationAnswers = {false};
        if (situation == QStringLiteral("changed")) {
            const CardStore otherDesk(archivePath());
            otherDesk.saveIfUnchanged(withNote(1, QStringLiteral("altrove")), otherDesk.read(2));
        }
        const QByteArray before = archive();
        const QString position = form()->lblPosizione->text();

        click(form()->cmdElimina);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        QCOMPARE(archive(), before);
        QCOMPARE(form()->lblPosizione->text(), position);
        QVERIFY(!QFile::exists(m_env->file(QStringLiteral("Registro_Operazioni.log"))));
    }

    void deleteButtonSitsWithNewDuplicateAndSave() {
        auto* button = form()->findChild<ClickablePicture*>(QStringLiteral("cmdElimina"));
        QVERIFY(button);
        QCOMPARE(button->parentWidget(), form()->cmdSalva->parentWidget());
        QCOMPARE(button->toolTip(), QStringLiteral("Elimina"));
        QVERIFY(button->isVisible());
    }
};

QTEST_MAIN(TestRegisterSafety)
#include "tst_registersafety.moc"
