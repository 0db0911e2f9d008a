// The archive maintenance screen offscreen: a customer's cards found and made anonymous, the
// backups listed and restored, the retention period applied; and its button on the launcher.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

#include "app/StartUp.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/record/SampleCards.h"
#include "core/safety/Maintenance.h"
#include "core/safety/SafetyTexts.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/RefusedBackups.h"
#include "support/ServerRun.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

// Bytes of one card. The archive is a plain run of such records, so left(2 * kSize) is its first
// two cards.
constexpr qsizetype kSize = qsizetype(sizeof(TSchedaSondaggio));

// What sets one test customer apart: the three values an erasure must remove and the date the
// retention period is measured by.
struct Customer {
    QString name;
    QString phone;
    QString email;
    QString surveyed;  // dd/mm/yyyy
};

// A card of `customer` with a feedback and a note of its own.
TSchedaSondaggio cardOf(quint64 index, const Customer& customer) {
    // Starts from a sample card so that the remaining fields are filled too; a change to any of
    // them shows when archives are compared byte by byte.
    TSchedaSondaggio card = sampleCard(index);
    PutField(card, Campo::Cliente, customer.name);
    PutField(card, Campo::TelCel, customer.phone);
    PutField(card, Campo::Email, customer.email);
    // The index counts from 0 while the screen numbers cards from 1: "Parere numero 0" belongs to
    // card 1, "Nota numero 2" to card 3.
    PutField(card, Campo::Feedback, QStringLiteral("Parere numero %1").arg(index));
    PutField(card, Campo::Note, QStringLiteral("Nota numero %1").arg(index));
    PutField(card, Campo::DataRit, customer.surveyed);
    return card;
}

// The oldest card: each limit date in the tests that reaches any card reaches this one.
const Customer kRossi{QStringLiteral("Rossi Mario"), QStringLiteral("3331112223"),
                      QStringLiteral("mario.rossi@example.it"), QStringLiteral("10/01/2023")};
// The same customer typed with blanks, other capitals and another e-mail, so only a comparison of
// the trimmed, lowered name finds both cards. Its date is the newest of the four.
const Customer kRossiTyped{QStringLiteral(" ROSSI mario "), QStringLiteral("3331112223"),
                           QStringLiteral("mrossi@example.it"), QStringLiteral("05/06/2025")};
// The customer with a single card, for the messages in the singular.
const Customer kBianchi{QStringLiteral("Bianchi Anna"), QStringLiteral("3479998887"),
                        QStringLiteral("anna.bianchi@example.it"), QStringLiteral("20/02/2025")};
// One letter away from Rossi Mario, so a loose comparison would erase the wrong person. The date
// sits on the edge: kept by the limit 01/03/2024, reached by 03/03/2024.
const Customer kRossiMaria{QStringLiteral("Rossi Maria"), QStringLiteral("3405556667"),
                           QStringLiteral("maria@example.it"), QStringLiteral("01/03/2024")};

// Rossi Mario at cards 1 and 3 (written two ways), Bianchi Anna at 2, Rossi Maria at 4.
QList<TSchedaSondaggio> fixtureCards() {
    // The order matters: the tests name cards by their place, counted from 1.
    return {cardOf(0, kRossi), cardOf(1, kBianchi), cardOf(2, kRossiTyped), cardOf(3, kRossiMaria)};
}

// Joins the records with nothing before, between or after them, so the result can be compared
// directly with the archive's bytes.
QByteArray archiveOf(const QList<TSchedaSondaggio>& cards) {
    QByteArray bytes;
    for (const TSchedaSondaggio& card : cards) bytes += bytesOf(card);
    return bytes;
}

}  // namespace

class TestMaintenance : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TfrmManutenzione> m_screen;

    QString archivePath() const { return Files::archive(); }
    QByteArray archive() const { return archiveBytes(archivePath()); }
    // Replaces the whole archive without going through the screen. A failure is recorded, but the
    // calling test goes on.
    void writeArchive(const QByteArray& bytes) { QVERIFY(putArchiveBytes(archivePath(), bytes)); }
    // The screen opened afresh, as the launcher opens it.
    void open() {
        m_screen = std::make_unique<TfrmManutenzione>();
        m_screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }
    // Displayed texts of one column, top to bottom. In the backups' table column 0 is the date, 1
    // the size and 2 the file name.
    static QStringList rows(QAbstractItemModel* model, int column = 0) {
        QStringList texts;
        for (int r = 0; r < model->rowCount(); ++r)
            texts << model->index(r, column).data().toString();
        return texts;
    }
    void find(const QString& name) {
        m_screen->txtCliente->setText(name);
        QTest::mouseClick(m_screen->btnTrova, Qt::LeftButton);
    }
    // Empty both when the folder holds no files and when it doesn't exist, so it serves to prove
    // that no backup was made.
    QStringList backupFiles() const {
        return QDir(m_env->file(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
    }
    QString log() const {
        return QString::fromUtf8(readFile(m_env->file(QStringLiteral("Registro_Operazioni.log"))));
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // Every test starts from the same four cards, written directly and so without leaving a
        // backup behind.
        writeArchive(archiveOf(fixtureCards()));
    }
    void cleanup() {
        // The screen is destroyed while the environment it was opened in still exists.
        m_screen.reset();
        m_env.reset();
    }

    // The backup section says who makes the copies: the desk for a file, never for a server.
    void theBackupSectionSaysWhoMakesTheCopies() {
        open();
        const auto* label = m_screen->findChild<QLabel*>(QStringLiteral("lblCopie"));
        QVERIFY(label);
        // The same test runs against an archive file or a server, and the label must tell the user
        // which of the two rules holds.
        if (ServerRun::active()) {
            QVERIFY2(
                label->text().startsWith(u"Le postazioni non fanno copie dell'archivio del server"),
                qPrintable(label->text()));
        } else {
            QVERIFY2(label->text().startsWith(u"Una copia al giorno, prima della prima modifica"),
                     qPrintable(label->text()));
        }
    }

    // --- Erasing a customer -------------------------------------------------------------------

    // The whole name, trimmed and with A-Z lowered: never a longer or a shorter name.
    void findsTheCardsOfACustomer_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("numbers");
        QTest::addColumn<QString>("found");
        QTest::newRow("as stored")
            << "Rossi Mario" << QList<int>{1, 3} << "Trovate 2 schede del cliente.";
        QTest::newRow("other case and blanks")
            << "  rossi MARIO " << QList<int>{1, 3} << "Trovate 2 schede del cliente.";
        QTest::newRow("one card") << "bianchi anna" << QList<int>{2}
                                  << "Trovata 1 scheda del cliente.";
        // The beginning of two stored names, yet it must match neither.
        QTest::newRow("part of a name")
            << "Rossi" << QList<int>{} << "Nessuna scheda del cliente in archivio.";
    }
    void findsTheCardsOfACustomer() {
        QFETCH(QString, name);
        QFETCH(QList<int>, numbers);
        QFETCH(QString, found);
        const QByteArray before = archive();
        open();
        find(name);
        QCOMPARE(m_screen->lblTrovate->text(), found);
        QStringList expected;
        // Card numbers are places in the archive, not in the list: Rossi Mario gives 1 and 3.
        for (int n : numbers) expected << QStringLiteral("Scheda %1  -").arg(n);
        QStringList shown = rows(m_screen->lstSchede->model());
        // Keeps each row up to its first hyphen, as in "Scheda 1  -", so the details after it
        // don't matter. A row without a hyphen becomes empty and fails the comparison.
        for (QString& row : shown) row = row.left(row.indexOf(u'-') + 1);
        QCOMPARE(shown, expected);
        QCOMPARE(archive(), before);  // finding changes nothing
        QVERIFY(m_env->messages.isEmpty());
    }

    // After the confirmation, no byte of the name, number or address is left in the archive;
    // feedback and notes go only when asked; every other byte stays.
    void makesTheCustomerAnonymous_data() {
        QTest::addColumn<bool>("withTexts");
        QTest::newRow("contacts only") << false;
        QTest::newRow("with feedback and notes") << true;
    }
    void makesTheCustomerAnonymous() {
        QFETCH(bool, withTexts);
        open();
        find(QStringLiteral("rossi mario"));
        // The box is read when the erasure is asked for, so it can be set after the search.
        m_screen->chkTesti->setChecked(withTexts);
        QTest::mouseClick(m_screen->btnAnonimizza, Qt::LeftButton);

        // Exactly two: the question, then the result.
        QCOMPARE(m_env->messages.size(), 2);
        QCOMPARE(m_env->messages[0].kind, QStringLiteral("confirmation"));
        // The question quotes the name as typed, not as stored, so the user sees what was searched
        // for.
        QVERIFY2(m_env->messages[0].text.startsWith(
                     QStringLiteral("Rendere anonime le schede del cliente \"rossi mario\"?")),
                 qPrintable(m_env->messages[0].text));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(), QStringLiteral("Sono state rese anonime 2 schede."));

        const QByteArray after = archive();
        // Searches the raw bytes, not the fields. A text merely shortened by its length byte would
        // still be found in the rest of its field.
        for (const char* gone : {"Rossi Mario", "ROSSI mario", "3331112223",
                                 "mario.rossi@example.it", "mrossi@example.it"})
            QVERIFY2(!after.contains(gone), gone);
        QCOMPARE(after.contains("Parere numero 0"), !withTexts);
        QCOMPARE(after.contains("Nota numero 2"), !withTexts);
        QList<TSchedaSondaggio> expected = fixtureCards();
        // Cards 1 and 3 are at places 0 and 2. The other two stay as the fixture made them, so the
        // comparison also proves they were not touched.
        expected[0] = Maintenance::anonymised(expected[0], withTexts);
        expected[2] = Maintenance::anonymised(expected[2], withTexts);
        QCOMPARE(after, archiveOf(expected));
        // The list follows: the customer has no cards left; the backup made first is listed (a
        // server's archive has none on the desk).
        QCOMPARE(m_screen->lblTrovate->text(),
                 QStringLiteral("Nessuna scheda del cliente in archivio."));
        // From no backup to two rows, although the screen was opened before the erasure: the table
        // is brought up to date by it.
        QCOMPARE(m_screen->tblBackup->model()->rowCount(), ServerRun::active() ? 0 : 2);
        // The log tells which cards were changed by number, and the name must not survive there in
        // any spelling.
        QVERIFY2(log().contains(QStringLiteral("1, 3")), qPrintable(log()));
        QVERIFY(!log().contains(QStringLiteral("Rossi"), Qt::CaseInsensitive));
    }

    void erasureThatDoesNotHappen_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<QString>("message");
        // A name of blanks counts as none: the refusal is the last message even with a Yes
        // waiting.
        QTest::newRow("no name") << "   " << true << SafetyTexts::kNoCustomer;
        // After a No nothing more is said, so the question itself is still the last message.
        QTest::newRow("answered No") << "Rossi Mario" << false
                                     << "Rendere anonime le schede del cliente \"Rossi Mario\"?"
                                        "\n\nCliente, telefono ed e-mail saranno cancellati "
                                        "definitivamente.";
    }
    void erasureThatDoesNotHappen() {
        QFETCH(QString, name);
        QFETCH(bool, answer);
        QFETCH(QString, message);
        const QByteArray before = archive();
        m_env->confirmationAnswers = {answer};
        open();
        m_screen->txtCliente->setText(name);
        QTest::mouseClick(m_screen->btnAnonimizza, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(), message);
        QCOMPARE(archive(), before);
        // An erasure that doesn't take place must not make a backup either.
        QVERIFY(backupFiles().isEmpty());
    }

    // A failure is told with the core's message, and nothing changes.
    void missingArchiveIsReported() {
        SKIP_ON_SERVER("an archive file gone");
        QVERIFY(QFile::remove(archivePath()));
        // Opened with the archive already gone: the screen must come up, and the error is told
        // when the erasure is asked for.
        open();
        m_screen->txtCliente->setText(QStringLiteral("Rossi Mario"));
        QTest::mouseClick(m_screen->btnAnonimizza, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), SafetyTexts::archiveMissing(archivePath()));
        // The failure must not leave a new, empty archive in place of the missing one.
        QVERIFY(!QFile::exists(archivePath()));
    }

    // --- Backups -------------------------------------------------------------------------------

    void backupsAreListedAndOneIsRestored() {
        const QByteArray old = archive();
        // The clock gives the backups their names, so it is set before the copy is made.
        m_env->clockNow = QDateTime(QDate(2025, 3, 1), QTime(18, 30, 15));
        SafetyContext context = Files::safetyContext();
        context.user = QStringLiteral("prova");
        // Made through the core and not the screen, so the list is tested with copies that were
        // there before it opened.
        Maintenance::backupNow(context);
        // The archive now has two cards and the backup four, so a restore can be told from no
        // change.
        writeArchive(old.left(2 * kSize));
        // Another day from that of the copies, so that the backups made by the restore don't fall
        // on their date.
        m_env->clockNow = QDateTime(QDate(2025, 3, 3), QTime(9, 5, 0));

        open();
        // Newest first. The day's copy has a date without a time, and comes after the timed copy
        // of the same day.
        QCOMPARE(
            rows(m_screen->tblBackup->model()),
            QStringList({QStringLiteral("01/03/2025 18:30:15"), QStringLiteral("01/03/2025")}));
        QCOMPARE(rows(m_screen->tblBackup->model(), 2),
                 QStringList({QStringLiteral("Registro_Sondaggi_2025-03-01_18-30-15.pro"),
                              QStringLiteral("Registro_Sondaggi_2025-03-01.pro")}));
        QVERIFY2(rows(m_screen->tblBackup->model(), 1).first().endsWith(QStringLiteral(" kB")),
                 qPrintable(rows(m_screen->tblBackup->model(), 1).first()));

        // Nothing chosen: nothing restored.
        QTest::mouseClick(m_screen->btnRipristina, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
        QVERIFY(m_env->lastMessage().startsWith(QStringLiteral("Attenzione: ")));
        QCOMPARE(archive(), old.left(2 * kSize));

        // Row 0 is the timed copy of 18:30:15, with all four cards.
        m_screen->tblBackup->selectRow(0);
        // One No for the first click; the second finds no answer waiting and the restore goes
        // ahead.
        m_env->confirmationAnswers = {false};
        QTest::mouseClick(m_screen->btnRipristina, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("confirmation"));
        QCOMPARE(archive(), old.left(2 * kSize));

        QTest::mouseClick(m_screen->btnRipristina, Qt::LeftButton);
        // Equal to the last byte, not merely the same number of cards.
        QCOMPARE(archive(), old);
        QCOMPARE(m_env->lastMessage(), QStringLiteral("La copia di sicurezza è stata "
                                                      "ripristinata: l'archivio contiene 4 "
                                                      "schede."));
        // The archive as it was before the restore is the newest backup now; a server's archive
        // has none on the desk.
        if (ServerRun::active()) {
            // Against a server the restore adds no copy, so the two made above are still the only
            // ones.
            QCOMPARE(m_screen->tblBackup->model()->rowCount(), 2);
            return;
        }
        // The two copies of 1 March and two more added by the restore.
        QCOMPARE(m_screen->tblBackup->model()->rowCount(), 4);
        // The date cell carries the full path of its file under UserRole; row 0 is the newest.
        const QString newest =
            m_screen->tblBackup->model()->index(0, 0).data(Qt::UserRole).toString();
        QCOMPARE(readFile(newest), old.left(2 * kSize));
    }

    // A backup made before an erasure comes back with the customer anonymous again, and the
    // screen says how many cards it made so.
    void restoreMakesErasedCustomersAnonymousAgain() {
        SKIP_ON_SERVER("the operations log keeps the fingerprints of an archive file");
        open();
        find(QStringLiteral("rossi mario"));
        m_screen->chkTesti->setChecked(true);
        QTest::mouseClick(m_screen->btnAnonimizza, Qt::LeftButton);
        // What the archive must be again after the restore.
        const QByteArray erased = archive();
        QVERIFY(erased != archiveOf(fixtureCards()));
        // The oldest backup, the day's one, was made before the erasure.
        const int oldest = m_screen->tblBackup->model()->rowCount() - 1;
        QCOMPARE(
            readFile(m_screen->tblBackup->model()->index(oldest, 0).data(Qt::UserRole).toString()),
            archiveOf(fixtureCards()));
        // The list is newest first, so its last row is the copy that still holds the customer's
        // data, as just checked.
        m_screen->tblBackup->selectRow(oldest);
        QTest::mouseClick(m_screen->btnRipristina, Qt::LeftButton);
        // Equal to the state after the erasure, which was made with the texts box ticked: feedback
        // and notes are therefore removed again too, not just the contacts.
        QCOMPARE(archive(), erased);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("La copia di sicurezza è stata ripristinata: l'archivio contiene "
                                "4 schede.\n\n2 schede rese di nuovo anonime: i loro clienti "
                                "erano stati resi anonimi dopo la copia di sicurezza."));
        // Even though the customer was recognised again after the restore, the log must not hold
        // the name.
        QVERIFY(!log().contains(QStringLiteral("Rossi"), Qt::CaseInsensitive));
    }

    // A file in the backups' folder that is no archive: its restore is refused with the
    // reason, before any backup is made, and the archive keeps every byte.
    void restoreRefusesWhatIsNoArchive_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        // The cases come from the shared list of refused backups. Each message has a place for the
        // path, filled in when the test compares it.
        for (const RefusedBackup& refused : refusedBackups())
            QTest::newRow(refused.name) << refused.bytes << refused.message;
    }
    void restoreRefusesWhatIsNoArchive() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QByteArray old = archive();
        // Made by hand, because no backup has been taken yet that would have created the folder.
        QVERIFY(QDir().mkpath(m_env->file(QStringLiteral("Backup"))));
        QVERIFY(writeFile(m_env->file(QStringLiteral("Backup/Registro_Sondaggi_2025-03-01.pro")),
                          bytes));
        open();
        QCOMPARE(m_screen->tblBackup->model()->rowCount(), 1);
        // The path is taken from the table itself, so the expected message spells it as the screen
        // does.
        const QString path =
            m_screen->tblBackup->model()->index(0, 0).data(Qt::UserRole).toString();
        m_screen->tblBackup->selectRow(0);
        QTest::mouseClick(m_screen->btnRipristina, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), message.arg(path));
        QCOMPARE(archive(), old);
        // Still the one file put there by the test: the content is checked before the present
        // archive is copied.
        QCOMPARE(backupFiles(), QStringList{QStringLiteral("Registro_Sondaggi_2025-03-01.pro")});
        QCOMPARE(m_screen->tblBackup->model()->rowCount(), 1);
        // A refused restore is not logged as one.
        QVERIFY(!log().contains(QStringLiteral("Ripristino")));
    }

    // --- Retention -----------------------------------------------------------------------------

    void retentionByDate_data() {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // Cards expected to become anonymous, counted from 1; an empty list means the archive must
        // not change.
        QTest::addColumn<QList<int>>("anonymous");
        QTest::newRow("no date") << ""
                                 << "warning"
                                 << "Attenzione: indicare la data nel formato GG/MM/AAAA (per "
                                    "esempio 01/01/2024)."
                                 << QList<int>{};
        // The right form but no such day: it is refused with a message of its own, not the one
        // about the format.
        QTest::newRow("not a real day")
            << "31/02/2024"
            << "warning"
            << "Attenzione: la data 31/02/2024 non esiste." << QList<int>{};
        // The limit is exclusive: card 4, dated 01/03/2024, is kept, and just card 1 of 10/01/2023
        // lies before it.
        QTest::newRow("the day itself is kept")
            << "01/03/2024"
            << "information"
            << "È stata resa anonima 1 scheda." << QList<int>{1};
        // Later than the newest card, 05/06/2025, so all four are reached.
        QTest::newRow("every card before")
            << "01/01/2026"
            << "information"
            << "Sono state rese anonime 4 schede." << QList<int>{1, 2, 3, 4};
        // Earlier than the oldest card, 10/01/2023: a valid request with nothing to do, told as
        // information and not as a warning.
        QTest::newRow("none before") << "01/01/2020"
                                     << "information"
                                     << "Nessuna scheda da rendere anonima: l'archivio non è "
                                        "stato modificato."
                                     << QList<int>{};
    }
    void retentionByDate() {
        QFETCH(QString, date);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QList<int>, anonymous);
        open();
        m_screen->txtDataLimite->setText(date);
        QTest::mouseClick(m_screen->btnConserva, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        QList<TSchedaSondaggio> expected = fixtureCards();
        // The numbers start at 1 and the list at 0. False keeps feedback and notes: the retention
        // period removes the contacts alone.
        for (int n : anonymous) expected[n - 1] = Maintenance::anonymised(expected[n - 1], false);
        // Checked for the refused dates as well, where the untouched fixture is expected.
        QCOMPARE(archive(), archiveOf(expected));
    }

    // --- Start-up and the launcher ---------------------------------------------------------------

    // With a retention period in the settings, start-up makes the older cards anonymous quietly;
    // without one it touches nothing.
    void retentionAtStartUp_data() {
        QTest::addColumn<QString>("settings");
        QTest::addColumn<QList<int>>("anonymous");
        // An empty text makes the test leave the settings file alone.
        QTest::newRow("no settings file") << QString() << QList<int>{};
        // Zero months means no retention, not a limit of today, which would reach nearly every
        // card.
        QTest::newRow("turned off") << "[Privacy]\r\nMesiConservazione=0\r\n" << QList<int>{};
        // Twelve months before 03/03/2025: the cards of 10/01/2023 and 01/03/2024.
        QTest::newRow("twelve months") << "[Privacy]\r\nMesiConservazione=12\r\n"
                                       << QList<int>{1, 4};
    }
    void retentionAtStartUp() {
        QFETCH(QString, settings);
        QFETCH(QList<int>, anonymous);
        if (!settings.isEmpty()) {
            QFile file(m_env->file(QStringLiteral("Valutiva.ini")));
            // Append keeps whatever the file already holds and adds the section at its end.
            QVERIFY(file.open(QIODevice::Append));
            // The file closes at the end of this block, so the text is on disk before start-up
            // reads the settings.
            file.write(settings.toUtf8());
        }
        applyRetentionAtStartUp();
        // Quiet in all three cases, also when cards were made anonymous.
        QVERIFY(m_env->messages.isEmpty());
        QList<TSchedaSondaggio> expected = fixtureCards();
        for (int n : anonymous) expected[n - 1] = Maintenance::anonymised(expected[n - 1], false);
        QCOMPARE(archive(), archiveOf(expected));
    }

    void retentionFailureAtStartUpIsTold() {
        SKIP_ON_SERVER("a backup before the change (none of a server's archive on the desk)");
        QFile file(m_env->file(QStringLiteral("Valutiva.ini")));
        QVERIFY(file.open(QIODevice::Append));
        file.write("[Privacy]\r\nMesiConservazione=12\r\n");
        // Closed by hand, since the object lives to the end of the test and start-up must find the
        // text already written.
        file.close();
        // A file where the backups' folder should be: the backup, and so the change, fails.
        QFile blocker(m_env->file(QStringLiteral("Backup")));
        // Opening for writing creates an empty file, and a folder of the same name can't be made
        // beside it.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const QByteArray before = archive();
        applyRetentionAtStartUp();
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        // A failure is told even at start-up, where a success is silent.
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kBackupFailed);
        // The backup comes before the change, so when it fails no card has been touched, although
        // cards 1 and 4 were due.
        QCOMPARE(archive(), before);
    }

    void launcherButtonOpensTheScreen() {
        // The launcher is fetched from the shared screens, so these must be created first and are
        // destroyed at the end.
        createScreens();
        TfrmAvvio* launcher = screens().frmAvvio();
        launcher->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(launcher));
        QVERIFY(!launcher->imgManutenzione->toolTip().isEmpty());
        // The button is a picture, so a screen reader has nothing to say but this name.
        QCOMPARE(launcher->imgManutenzione->accessibleName(),
                 QStringLiteral("Manutenzione archivio"));
        QString title;
        // Called while the dialog is open, during the click below, so its title is read before it
        // goes. The captured variable outlives that click.
        m_env->onModal = [&title](QDialog* dialog) { title = dialog->windowTitle(); };
        QTest::mouseClick(launcher->imgManutenzione, Qt::LeftButton);
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmManutenzione")});
        // The space at the start is part of the title.
        QCOMPARE(title, QStringLiteral(" Valutiva - Manutenzione archivio"));
        destroyScreens();
    }

    void helpButtonOpensItsTopic() {
        createScreens();
        open();
        QTest::mouseClick(m_screen->btnGuida, Qt::LeftButton);
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmGuida")});
        // Destroyed here and not left to cleanup(), so that it is gone before the shared screens
        // are.
        m_screen.reset();
        destroyScreens();
    }
};

QTEST_MAIN(TestMaintenance)
#include "tst_maintenancescreen.moc"
