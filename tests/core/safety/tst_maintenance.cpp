// Deleting a card, making a customer's cards anonymous, applying a retention period and
// restoring a backup: what they change, what they leave, their backups and log, their refusals.
#include <QtTest>
#include <cerrno>

#include "core/safety/Backups.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "support/ArchiveFaults.h"
#include "support/FileSizeLimit.h"
#include "support/RefusedBackups.h"
#include "support/SafetyFixture.h"

namespace {

using Kind = MaintenanceError::Kind;
// Signed like the sizes and positions of QByteArray, which the tests multiply it with to cut
// single cards out of a file.
constexpr qsizetype kSize = qsizetype(kRecordSize);

// A card of `customer`, with contact details and texts of its own.
TSchedaSondaggio customerCard(quint64 index, const QString& customer, const QString& date) {
    // Each text carries the index, so that it is found in one card alone: card index 3 gets the
    // telephone number 333 7700003. A search of the whole file then tells whose details are left.
    TSchedaSondaggio card = sampleCard(index);
    PutField(card.Cliente, customer);
    PutField(card.TelCel, QStringLiteral("333 77%1").arg(index, 5, 10, QLatin1Char('0')));
    PutField(card.Email, QStringLiteral("cliente%1@posta.example").arg(index));
    PutField(card.Feedback, QStringLiteral("Commento riservato numero %1").arg(index));
    PutField(card.Note, QStringLiteral("Nota riservata numero %1").arg(index));
    PutField(card.DataRit, date);
    return card;
}

// Turns the refusal of a change into its kind; any other exception passes through and fails the
// test. A change that is not refused gives Access as well, so commitRefusedLeavesNoLine, which
// expects Access, relies on the unchanged archive and the empty log to show the refusal.
Kind kindOf(const std::function<void()>& change) {
    try {
        change();
    } catch (const MaintenanceError& e) {
        return e.kind();
    }
    return Kind::Access;  // anything but the refusals the tests expect
}

}  // namespace

// Runs each change of Maintenance on an archive of known bytes and compares the whole file, the
// backups, the log and the journal with what should be there. A change makes its backups, commits
// to a journal beside the archive, then alters the archive, and the tests stop it at each of these
// stages: refused before it begins, journal not flushed, archive not cut, log line not written.
// Before the commit nothing may have changed; after it the change must stand, finished if need be
// by the next access. Cards are numbered from 1 in Maintenance and from 0 in TArchivioSondaggi.
class TestMaintenance : public QObject {
    Q_OBJECT

private slots:
    void overwriteOnlyTheCardOpened_data();
    void overwriteOnlyTheCardOpened();
    void deleteCard_data();
    void deleteCard();
    void refusalsChangeNothing_data();
    void refusalsChangeNothing();
    void anonymiseCustomer_data();
    void anonymiseCustomer();
    void anonymiseBeforeADay();
    void retentionAtStartUp();
    void restoreBringsBackTheExactBytes();
    void restoreRefusesWhatIsNoArchive_data();
    void restoreRefusesWhatIsNoArchive();
    void anEmptyFileIsAnEmptyArchive();
    void unfinishedChangeIsFinishedByTheNextRead_data();
    void unfinishedChangeIsFinishedByTheNextRead();
    void commitRefusedLeavesNoLine_data();
    void commitRefusedLeavesNoLine();
    void lineRefusedAfterTheCommitIsTold();
    void journalCutShortIsThrownAway_data();
    void journalCutShortIsThrownAway();
};

// Two copies open card 3; one of them, or a deletion, changes it; the other one saves.
void TestMaintenance::overwriteOnlyTheCardOpened_data() {
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("nothing") << QString() << true;
    QTest::newRow("saved by another copy") << QStringLiteral("save") << false;
    // Cards 2 and 3 move up, so index 2 is past the end, as it is in the next row; the save must
    // not add the card there again.
    QTest::newRow("an earlier card deleted") << QStringLiteral("delete 1") << false;
    QTest::newRow("the card deleted, none after") << QStringLiteral("delete 3") << false;
    // Index 2 already holds the very bytes to be saved, though not those that were opened. Saving
    // again after an unconfirmed success must not be refused.
    QTest::newRow("the same save, not confirmed, again") << QStringLiteral("same") << true;
}

void TestMaintenance::overwriteOnlyTheCardOpened() {
    QFETCH(QString, meanwhile);
    QFETCH(bool, accepted);
    SafetyFixture f;
    QVERIFY(f.write(f.path, SafetyFixture::cards(3)));
    // Both stay open on the same file while it changes, as two running copies of the program
    // would.
    TArchivioSondaggi first(f.path), second(f.path);
    first.OpenOrCreate();
    second.OpenOrCreate();
    // Read before the other change, since this is what the later save compares with the file.
    const TSchedaSondaggio opened = second.ReadAt(2);
    const TSchedaSondaggio mine = sampleCard(100);
    const TSchedaSondaggio theirs = sampleCard(200);
    if (meanwhile == u"save") first.WriteAtIfUnchanged(2, first.ReadAt(2), theirs);
    if (meanwhile == u"same") first.WriteAt(2, mine);
    if (meanwhile.startsWith(u"delete"))
        Maintenance::deleteCard(f.context(), meanwhile.section(u' ', 1).toInt());
    // Taken after the other change, so that the comparison below shows that change still in place.
    const QByteArray before = f.archive();
    if (accepted) {
        second.WriteAtIfUnchanged(2, opened, mine);
        QCOMPARE(f.archive().mid(2 * kSize, kSize), SafetyFixture::bytesOf(mine));
    } else {
        QVERIFY_THROWS_EXCEPTION(ArchiveCardChanged, second.WriteAtIfUnchanged(2, opened, mine));
        QCOMPARE(f.archive(), before);  // nothing written: the other change is kept
    }
}

void TestMaintenance::deleteCard_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<int>("tail");  // bytes of a partial card at the end
    QTest::newRow("first") << 1 << 0;
    QTest::newRow("middle") << 3 << 0;
    QTest::newRow("last") << 5 << 0;
    // The 40 bytes have to move up with the cards after the deleted one, and they are not counted
    // as a card.
    QTest::newRow("middle, partial card after the last") << 2 << 40;
}

void TestMaintenance::deleteCard() {
    QFETCH(int, number);
    QFETCH(int, tail);
    SafetyFixture f;
    const QByteArray old = SafetyFixture::cards(5) + QByteArray(tail, 'z');
    QVERIFY(f.write(f.path, old));
    const Maintenance::Outcome outcome =
        Maintenance::deleteCard(f.context(), number, SafetyFixture::cardAt(old, number - 1));
    // For card 3 of 5 this is cards 1 and 2, then everything from the start of card 4, a partial
    // card included. For card 5 without a tail the second part is empty.
    QCOMPARE(f.archive(), old.left((number - 1) * kSize) + old.mid(number * kSize));
    QCOMPARE(outcome.count, 4);
    QCOMPARE(outcome.cards, QList<qint32>{number});
    // The archive as it was, in the timed backup and in the day's first one.
    QCOMPARE(SafetyFixture::read(outcome.backupPath), old);
    QCOMPARE(f.backups(),
             QStringList({QStringLiteral("Registro_Sondaggi_2026-12-15.pro"),
                          QStringLiteral("Registro_Sondaggi_2026-12-15_10-00-00.pro")}));
    QCOMPARE(SafetyFixture::read(Backups::dailyPath(f.path, QDate(2026, 12, 15))), old);
    // The whole log is compared, so the two backups made on the way may add no line of their own.
    QCOMPARE(f.log(), QStringLiteral("15/12/2026 10:00:00\tprova\tEliminazione\tscheda %1; ora "
                                     "l'archivio contiene 4 schede\n")
                          .arg(number));
}

// A refused change leaves the archive, the backups and the log as they were.
void TestMaintenance::refusalsChangeNothing_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("kind");
    // With three cards the valid numbers are 1 to 3; this row and the next lie just outside.
    QTest::newRow("card 0") << QStringLiteral("delete 0") << int(Kind::CardMissing);
    QTest::newRow("card after the last") << QStringLiteral("delete 4") << int(Kind::CardMissing);
    // The card passed as the opened one is sampleCard(99), which is not what card 2 holds.
    QTest::newRow("card changed since opened")
        << QStringLiteral("delete-opened 2") << int(Kind::CardChanged);
    QTest::newRow("no customer name") << QStringLiteral("anonymise") << int(Kind::NoCustomer);
    QTest::newRow("no such backup") << QStringLiteral("restore") << int(Kind::BackupMissing);
    QTest::newRow("backup folder not writable, delete")
        << QStringLiteral("blocked delete 1") << int(Kind::BackupFailed);
    QTest::newRow("backup folder not writable, anonymise")
        << QStringLiteral("blocked anonymise") << int(Kind::BackupFailed);
    QTest::newRow("log not writable") << QStringLiteral("nolog delete 1") << int(Kind::LogFailed);
}

void TestMaintenance::refusalsChangeNothing() {
    QFETCH(QString, change);
    QFETCH(int, kind);
    SafetyFixture f;
    const QByteArray old = SafetyFixture::cards(3);
    QVERIFY(f.write(f.path, old));
    // A file where the backup folder or the log should be: neither can be written.
    if (change.startsWith(u"blocked"))
        QVERIFY(f.write(f.dir.filePath(QStringLiteral("Backup")), "x"));
    if (change.startsWith(u"nolog"))
        QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Registro_Operazioni.log")));
    // Taken after the obstacle is in place, so that only what the change itself adds can make a
    // difference.
    const QStringList backupsBefore = f.backups();
    const QStringList words = change.split(u' ');
    // A leading blocked or nolog is about the obstacle, not the operation: "blocked delete 1"
    // gives delete, and so does "delete 4". The card number is the last word in both.
    const QString op =
        words.size() > 1 && (words[0] == u"blocked" || words[0] == u"nolog") ? words[1] : words[0];
    const Kind got = kindOf([&] {
        if (op == u"delete") Maintenance::deleteCard(f.context(), words.last().toInt());
        if (op == u"delete-opened")
            Maintenance::deleteCard(f.context(), words.last().toInt(), sampleCard(99));
        // With the backup folder blocked the name is that of a real customer, so that the refusal
        // can come only from the backup; otherwise it is two blanks, which count as no name.
        if (op == u"anonymise")
            Maintenance::anonymiseCustomer(f.context(),
                                           change.startsWith(u"blocked")
                                               ? GetField(sampleCard(0).Cliente)
                                               : QStringLiteral("  "),
                                           true);
        if (op == u"restore")
            Maintenance::restore(f.context(), f.dir.filePath(QStringLiteral("no.pro")));
    });
    QCOMPARE(int(got), kind);
    QCOMPARE(f.archive(), old);
    // A refused change must not leave a journal either, since the next access would act on it.
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    // With a folder in place of the log there is no text to compare, so those rows are judged by
    // the kind, the archive and the journal.
    if (!change.startsWith(u"nolog")) {
        QCOMPARE(f.log(), QString());
        QCOMPARE(f.backups(), backupsBefore);
    }
}

// Customers "Mario Rossi" as typed in several ways, and others that only look like him.
void TestMaintenance::anonymiseCustomer_data() {
    QTest::addColumn<bool>("withTexts");
    QTest::newRow("contacts") << false;
    QTest::newRow("contacts and texts") << true;
}

void TestMaintenance::anonymiseCustomer() {
    QFETCH(bool, withTexts);
    SafetyFixture f;
    // Cards 1, 3 and 6 match: case and blanks at the ends do not count. The two blanks inside card
    // 7's name do, as do the other letters of card 4 and the order of card 5. No name that stays
    // may contain one of the erased spellings, or the search for leftovers below would find it.
    const QStringList customers = {
        QStringLiteral("Mario Rossi"),  QStringLiteral("Giulia Bianchi"),
        QStringLiteral(" MARIO ROSSI"), QStringLiteral("Maria Rossi"),
        QStringLiteral("Rossi Mario"),  QStringLiteral("mario rossi  "),
        QStringLiteral("Mario  Rossi"),
    };
    QByteArray old;
    for (int i = 0; i < customers.size(); ++i)
        old += SafetyFixture::bytesOf(
            customerCard(quint64(i), customers[i], QStringLiteral("02/03/2025")));
    QVERIFY(f.write(f.path, old));
    QCOMPARE(Maintenance::findCustomer(f.path, u"  mario ROSSI "), QList<qint32>({1, 3, 6}));
    // No name finds no card, rather than the cards without one.
    QCOMPARE(Maintenance::findCustomer(f.path, u""), QList<qint32>());

    const Maintenance::Outcome outcome =
        Maintenance::anonymiseCustomer(f.context(), u"  mario ROSSI ", withTexts);
    QCOMPARE(outcome.cards, QList<qint32>({1, 3, 6}));
    const QByteArray now = f.archive();
    // Fields are emptied inside their cards: no card moves, and the numbers stay valid.
    QCOMPARE(now.size(), old.size());
    for (int i = 0; i < customers.size(); ++i) {
        const TSchedaSondaggio before = SafetyFixture::cardAt(old, i);
        const TSchedaSondaggio after = SafetyFixture::cardAt(now, i);
        if (!outcome.cards.contains(i + 1)) {
            QCOMPARE(SafetyFixture::bytesOf(after), SafetyFixture::bytesOf(before));
            continue;
        }
        QCOMPARE(GetField(after.Cliente), QStringLiteral("Anonimo"));
        QCOMPARE(GetField(after.TelCel), QString());
        QCOMPARE(GetField(after.Email), QString());
        // Both texts are filled in each card, so one comparison covers both rows: empty when texts
        // are erased, still there when not.
        QCOMPARE(GetField(after.Feedback).isEmpty(), withTexts);
        QCOMPARE(GetField(after.Note).isEmpty(), withTexts);
        // What the survey itself recorded has to stay readable after the customer is gone.
        for (Campo c : {Campo::DataRit, Campo::Prodotto, Campo::Dipendente, Campo::GradPro,
                        Campo::GradDip, Campo::Operatore, Campo::Ricontatta})
            QCOMPARE(GetField(after, c), GetField(before, c));
        // Not a byte of what was erased is left in the file, nor written in the log.
        QList<QByteArray> erased = {rawField(before.Cliente).toByteArray(),
                                    rawField(before.TelCel).toByteArray(),
                                    rawField(before.Email).toByteArray()};
        if (withTexts) erased += rawField(before.Feedback).toByteArray();
        for (const QByteArray& text : erased) {
            // Searches the whole file and not the fields as read: setting a length to 0 and
            // leaving the characters behind it would pass GetField but fail here.
            QVERIFY2(!now.contains(text), text.constData());
            QVERIFY2(!f.log().toUtf8().contains(text), text.constData());
        }
    }
    QCOMPARE(SafetyFixture::read(outcome.backupPath), old);
    QVERIFY(f.log().contains(QStringLiteral("\tAnonimizzazione cliente\t3 schede: 1, 3, 6")));

    // Cards that are anonymous already are not changed again.
    const Maintenance::Outcome again =
        Maintenance::anonymiseCustomer(f.context(), u"mario rossi", withTexts);
    // The name searched for is no longer in those cards, so a second run finds nothing to change.
    QCOMPARE(again.cards, QList<qint32>());
    QCOMPARE(f.archive(), now);
}

void TestMaintenance::anonymiseBeforeADay() {
    SafetyFixture f;
    // Against a limit of 15 June 2024, cards 1 and 3 are earlier, card 2 is of the day itself and
    // stays, and card 5 is later. Card 4 names a year before the limit, but 32 January is no date.
    const QStringList dates = {QStringLiteral("14/06/2024"), QStringLiteral("15/06/2024"),
                               QStringLiteral("31/12/2023"), QStringLiteral("32/01/2020"),
                               QStringLiteral("01/01/2026")};
    QByteArray old;
    for (int i = 0; i < dates.size(); ++i)
        old += SafetyFixture::bytesOf(
            customerCard(quint64(i), QStringLiteral("Cliente %1").arg(i), dates[i]));
    QVERIFY(f.write(f.path, old));
    // Backups of the days around the limit.
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Backup")));
    for (const QDate day : {QDate(2024, 6, 14), QDate(2024, 6, 15)})
        QVERIFY(f.write(Backups::dailyPath(f.path, day), "vecchia"));
    // The last second before the limit: a timed backup goes by its day, like the day's one.
    QVERIFY(
        f.write(Backups::timedPath(f.path, QDateTime(QDate(2024, 6, 14), QTime(23, 59, 59))), "v"));

    // Backups kept for years, so that only the retention period removes them.
    SafetySettings settings;
    settings.backupDays = 10000;
    const Maintenance::Outcome outcome = Maintenance::anonymiseBefore(
        f.context(QDateTime(QDate(2026, 12, 15), QTime(10, 0)), settings), QDate(2024, 6, 15),
        false);
    // The card without a real date stays as it was.
    QCOMPARE(outcome.cards, QList<qint32>({1, 3}));
    QCOMPARE(GetField(SafetyFixture::cardAt(f.archive(), 3).Cliente), QStringLiteral("Cliente 3"));
    QCOMPARE(GetField(SafetyFixture::cardAt(f.archive(), 1).Cliente), QStringLiteral("Cliente 1"));
    // Both backups of 14 June are gone, since they could bring back what was just erased; that of
    // 15 June, the limit itself, stays. The two of today are those made before this change.
    QCOMPARE(f.backups(),
             QStringList({QStringLiteral("Registro_Sondaggi_2024-06-15.pro"),
                          QStringLiteral("Registro_Sondaggi_2026-12-15.pro"),
                          QStringLiteral("Registro_Sondaggi_2026-12-15_10-00-00.pro")}));
    QVERIFY(f.log().contains(
        QStringLiteral("\tConservazione\t2 schede rilevate prima del 15/06/2024")));
}

void TestMaintenance::retentionAtStartUp() {
    SafetyFixture f;
    const QByteArray old =
        SafetyFixture::bytesOf(customerCard(0, QStringLiteral("A"), QStringLiteral("14/06/2026"))) +
        SafetyFixture::bytesOf(customerCard(1, QStringLiteral("B"), QStringLiteral("15/06/2026")));
    QVERIFY(f.write(f.path, old));
    SafetySettings settings;
    QCOMPARE(Maintenance::applyRetention(f.context({}, settings)).cards, QList<qint32>());
    QCOMPARE(f.archive(), old);  // 0 months: off
    settings.retentionMonths = 6;
    settings.retentionWithTexts = true;
    // Six months back from 15 December 2026 is 15 June 2026: card 1, surveyed the day before, is
    // made anonymous; card 2, surveyed on that very day, is not.
    const QDateTime now(QDate(2026, 12, 15), QTime(8, 0));
    QCOMPARE(Maintenance::applyRetention(f.context(now, settings)).cards, QList<qint32>{1});
    QCOMPARE(GetField(SafetyFixture::cardAt(f.archive(), 0).Note), QString());
    QCOMPARE(GetField(SafetyFixture::cardAt(f.archive(), 1).Cliente), QStringLiteral("B"));
}

void TestMaintenance::restoreBringsBackTheExactBytes() {
    SafetyFixture f;
    // A partial card after the whole ones, as an archive keeps after a save cut short, comes
    // back as it is and is told.
    const QByteArray backup = SafetyFixture::cards(2, 50) + QByteArray(17, '\xff');
    const QByteArray current = SafetyFixture::cards(4);
    const QString backupPath = f.dir.filePath(QStringLiteral("vecchia.pro"));
    QVERIFY(f.write(backupPath, backup));
    QVERIFY(f.write(f.path, current));
    const Maintenance::Outcome outcome = Maintenance::restore(f.context(), backupPath);
    QCOMPARE(f.archive(), backup);
    QCOMPARE(outcome.count, 2);
    QCOMPARE(outcome.partialBytes, qint64(17));
    QCOMPARE(SafetyFixture::read(outcome.backupPath), current);
    QVERIFY(f.log().contains(
        QStringLiteral("\tRipristino\tda vecchia.pro; ora l'archivio contiene 2 schede")));
    // Restoring the backup made first undoes the restore.
    Maintenance::restore(f.context(), outcome.backupPath);
    QCOMPARE(f.archive(), current);
}

// The change is in the journal when the archive refuses it: any copy's next access, a read
// too, makes it before anything else.
// A file that is no archive of whole, sound cards never takes the place of an archive of 300:
// no backup is made, no line is logged, the archive keeps every byte.
void TestMaintenance::restoreRefusesWhatIsNoArchive_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    // The refused files come from a shared table, with a message for each that has a place for the
    // file's path.
    for (const RefusedBackup& refused : refusedBackups())
        QTest::newRow(refused.name) << refused.bytes << refused.message;
}

void TestMaintenance::restoreRefusesWhatIsNoArchive() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SafetyFixture f;
    const QByteArray current = SafetyFixture::cards(300);
    QVERIFY(f.write(f.path, current));
    const QString given = f.dir.filePath(QStringLiteral("copia.pro"));
    QVERIFY(f.write(given, bytes));
    // Caught here and not through kindOf, because the message is compared as well as the kind.
    try {
        Maintenance::restore(f.context(), given);
        QFAIL("the restore was not refused");
    } catch (const MaintenanceError& e) {
        QCOMPARE(int(e.kind()), int(Kind::NotAnArchive));
        QCOMPARE(e.message(), message.arg(given));
    }
    QCOMPARE(f.archive(), current);
    // Not even the day's backup exists, so the file given is judged before any backup is made.
    QVERIFY(f.backups().isEmpty());
    QVERIFY(!f.log().contains(QStringLiteral("Ripristino")));
    QCOMPARE(SafetyFixture::read(given), bytes);
}

void TestMaintenance::anEmptyFileIsAnEmptyArchive() {
    SafetyFixture f;
    const QByteArray current = SafetyFixture::cards(3);
    QVERIFY(f.write(f.path, current));
    const QString empty = f.dir.filePath(QStringLiteral("vuota.pro"));
    QVERIFY(f.write(empty, QByteArray()));
    // No bytes at all is an archive of no cards, not a damaged one: the restore goes through and
    // empties the archive, after backing up its three cards.
    const Maintenance::Outcome outcome = Maintenance::restore(f.context(), empty);
    QCOMPARE(outcome.count, 0);
    QCOMPARE(f.archive(), QByteArray());
    QCOMPARE(SafetyFixture::read(outcome.backupPath), current);
}

// The change is finished by the next access that reads, whether it opened the archive for
// writing too or for reading alone.
void TestMaintenance::unfinishedChangeIsFinishedByTheNextRead_data() {
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("read and write") << false;
    QTest::newRow("read only") << true;
}

void TestMaintenance::unfinishedChangeIsFinishedByTheNextRead() {
    QFETCH(bool, readOnly);
    SafetyFixture f;
    const QByteArray old = SafetyFixture::cards(3);
    QVERIFY(f.write(f.path, old));
    {
        ArchiveFaults faults;
        faults.failTruncates(EIO);
        // Deleting the last card moves no other, so all that is left to do to the archive is cut
        // it to two cards. With that refused, the file is still as it was while the committed
        // journal waits beside it.
        QCOMPARE(int(kindOf([&] { Maintenance::deleteCard(f.context(), 3); })),
                 int(Kind::Unfinished));
        QVERIFY(QFile::exists(TArchivioSondaggi::journalPath(f.path)));
        QCOMPARE(f.archive(), old);
    }
    TArchivioSondaggi archive(f.path);
    archive.Open(readOnly ? ArchiveOpening::ReadOnly : ArchiveOpening::ReadWrite);
    // The read comes before anything else is asked of the archive, as it has to finish the
    // deletion by itself, even when opened for reading only.
    QCOMPARE(archive.ReadAt(1).Cliente.len, sampleCard(1).Cliente.len);
    QCOMPARE(archive.Count(), 2);
    QCOMPARE(f.archive(), old.left(2 * kSize));
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    // The change was committed before the archive refused it: the log names it.
    QVERIFY(f.log().contains(QStringLiteral("\tEliminazione\tscheda 3;")));
}

// The journal does not reach the disk, so the change is never committed: the archive stays
// as it was and the log names nothing.
void TestMaintenance::commitRefusedLeavesNoLine_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("flushesLeft");  // before the journal's flushes fail
    for (const char* op : {"delete", "anonymise", "retention", "restore"}) {
        // With 0 the first flush fails, that of the extents; with 1 that one succeeds and the
        // flush of the commit fails. Either way the change must not count as committed.
        QTest::addRow("%s, the journal's extents not flushed", op) << QString::fromLatin1(op) << 0;
        QTest::addRow("%s, the journal's commit not flushed", op) << QString::fromLatin1(op) << 1;
    }
}

void TestMaintenance::commitRefusedLeavesNoLine() {
    QFETCH(QString, op);
    QFETCH(int, flushesLeft);
    SafetyFixture f;
    QByteArray old;
    // Each of the four operations has something to do here: the name matches, and 2 March 2025 is
    // more than six months before the context's day. Otherwise an unchanged archive would prove
    // nothing.
    for (int i = 0; i < 3; ++i)
        old += SafetyFixture::bytesOf(
            customerCard(quint64(i), QStringLiteral("Mario Rossi"), QStringLiteral("02/03/2025")));
    QVERIFY(f.write(f.path, old));
    const QString backup = f.dir.filePath(QStringLiteral("vecchia.pro"));
    QVERIFY(f.write(backup, SafetyFixture::cards(5, 40)));
    SafetySettings settings;
    settings.retentionMonths = 6;
    const SafetyContext context = f.context(QDateTime(QDate(2026, 12, 15), QTime(10, 0)), settings);
    Kind got;
    {
        // The faults end with this block, so that the comparisons below run on a file system that
        // works again.
        ArchiveFaults faults;
        faults.failFlushesAfter(flushesLeft, EIO);
        got = kindOf([&] {
            if (op == u"delete") Maintenance::deleteCard(context, 2);
            if (op == u"anonymise") Maintenance::anonymiseCustomer(context, u"mario rossi", false);
            if (op == u"retention") Maintenance::applyRetention(context);
            if (op == u"restore") Maintenance::restore(context, backup);
        });
    }
    // Not Unfinished, which is for a change already committed: here there is nothing for a later
    // access to complete.
    QCOMPARE(int(got), int(Kind::Access));
    QCOMPARE(f.archive(), old);
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    QCOMPARE(f.log(), QString());
}

// The log opened before the change takes no more bytes once it is committed: the change stays
// made and the user learns that the log misses it.
void TestMaintenance::lineRefusedAfterTheCommitIsTold() {
    SafetyFixture f;
    const QByteArray old = SafetyFixture::cards(3);
    QVERIFY(f.write(f.path, old));
    // Already longer than the limit set below: the log can still be opened, but not one byte can
    // be added, so the failure comes with the line itself, after the commit.
    const QByteArray earlier(96 * 1024, 'x');
    QVERIFY(f.write(f.dir.filePath(QStringLiteral("Registro_Operazioni.log")), earlier));
    Kind got;
    {
        // Files may not grow past 64 KiB: the archive, its journal and backups stay below.
        FileSizeLimit limit(64 * 1024);
        if (!limit.active()) QSKIP("this system cannot limit the size of files");
        got = kindOf([&] { Maintenance::deleteCard(f.context(), 1); });
    }
    // A kind of its own, since the change is made: telling the user that it failed would invite a
    // second deletion, of the card that has moved up to number 1.
    QCOMPARE(int(got), int(Kind::Unlogged));
    QCOMPARE(f.archive(), old.mid(kSize));
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    // Not even part of the line was added.
    QCOMPARE(f.log().toLatin1(), earlier);
}

void TestMaintenance::journalCutShortIsThrownAway_data() {
    QTest::addColumn<QByteArray>("journal");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("header only") << QByteArray("VALUTIVA-JRNL-01");
    // The extent is whole, but without a commit after it nobody can tell whether more was to
    // follow, so none of it may reach the archive. The sizes are given because the data contains
    // zero bytes.
    QTest::newRow("extent without commit") << QByteArray("VALUTIVA-JRNL-01") + QByteArray(8, '\0') +
                                                  QByteArray("\x04\0\0\0\0\0\0\0", 8) + "ZZZZ";
    // The mark of a commit is not enough: what follows it must also fit the journal, and these 40
    // bytes do not.
    QTest::newRow("garbled commit")
        << QByteArray("VALUTIVA-JRNL-01") + QByteArray("VALUTIVA-COMMIT!") + QByteArray(40, '\x01');
}

void TestMaintenance::journalCutShortIsThrownAway() {
    QFETCH(QByteArray, journal);
    SafetyFixture f;
    const QByteArray old = SafetyFixture::cards(2);
    QVERIFY(f.write(f.path, old));
    QVERIFY(f.write(TArchivioSondaggi::journalPath(f.path), journal));
    TArchivioSondaggi archive(f.path);
    // Opening and counting is enough to meet the journal; the archive must come out byte for byte
    // the same, with the journal gone so that no later access meets it again.
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), 2);
    QCOMPARE(f.archive(), old);
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
}

QTEST_GUILESS_MAIN(TestMaintenance)
#include "tst_maintenance.moc"
