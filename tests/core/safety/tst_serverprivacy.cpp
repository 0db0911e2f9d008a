// Deletions, erasures and restores on the archive on a server, made by operators who signed in:
// nothing of the archive is written on the desk, a deleted card waits in the server's trash and
// comes back, an erasure reaches the trash too, a restore of a backup made before an erasure
// makes it again, and the audit trail names every change and never the erased data.
#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>
#include <thread>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveOperator.h"
#include "core/archive/ArchiveTrash.h"
#include "core/archive/server/ServerArchive.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/OperationsLog.h"
#include "support/MarkedCard.h"
#include "support/TestServer.h"

namespace {

// The whole struct is copied as raw bytes, so a QCOMPARE on the result covers the full record and
// not just the fields a test knows. It can be set against a slice of kRecordSize bytes taken from
// everything().
QByteArray bytesOf(const TSchedaSondaggio& card) {
    return QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
}

// Card `index`, for customer `customer`.
TSchedaSondaggio cardOf(int index, const QString& customer) {
    // The index goes into the phone, the e-mail and the comment so that a search in the stored
    // bytes tells one card from another: index 1 gives "333 123451" and "Commento 1".
    TSchedaSondaggio card = markedCard(index);
    PutField(card.Cliente, customer);
    PutField(card.TelCel, QStringLiteral("333 12345%1").arg(index));
    PutField(card.Email, QStringLiteral("cliente%1@esempio.it").arg(index));
    PutField(card.Feedback, QStringLiteral("Commento %1").arg(index));
    return card;
}

const QString kRossi = QStringLiteral("Mario Rossiniani");

}  // namespace

// The tests share one server and one database, but init() rebuilds the cards, the audit trail and
// the trash before each of them, so exact row counts can be asserted. Cards 1, 3 and 5 belong to
// differently numbered Giulia Bianchi customers, cards 2, 4 and 6 to kRossi. Card n starts at byte
// (n - 1) * kRecordSize of what everything() returns.
class TestServerPrivacy : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    QTemporaryDir m_desk;  // the desk's folder: its backups and log would go here
    QString m_uri;
    QString m_database;

    // Each call builds a new context with default settings and the present time, so a test may
    // change its own copy, as the retention tests do, without touching the others.
    SafetyContext context() const {
        return {m_uri, SafetySettings{}, QDateTime::currentDateTime(), QStringLiteral("prova"),
                m_desk.filePath(QStringLiteral("Sondaggi.pro"))};
    }
    // Relies on the passwords given in initTestCase(), where each operator's is the name followed
    // by "-pass". The sign-in holds for m_uri until the next one or until cleanup() signs out.
    void as(const char* name) {
        const QString who = QLatin1String(name);
        ArchiveOperator::signIn(m_uri, who, who + QStringLiteral("-pass"));
    }
    // Collects the chunks passed by CopyOut into one array, the records one after the other in
    // card order. Tests take it before and after an operation to compare the archive byte by byte.
    QByteArray everything() {
        ServerArchive admin(m_server->uri(m_database));
        admin.OpenOrCreate();
        QByteArray out;
        admin.CopyOut([&](QByteArrayView bytes) { out += bytes; });
        return out;
    }
    // Every byte the server keeps of cards, trash and audit trail, as the administrator reads it.
    QByteArray keptBytes() {
        // The three tables are joined into a single value and hex encoded, since the query result
        // comes back as text while the cards are binary. Audit rows are cast to text first, so
        // that all their columns are searched.
        return m_server
            ->query(
                QStringLiteral("SELECT encode(string_agg(x, ''::bytea), 'hex') FROM ("
                               "SELECT scheda AS x FROM valutiva_schede UNION ALL "
                               "SELECT scheda FROM valutiva_cestino UNION ALL "
                               "SELECT convert_to(r::text, 'UTF8') FROM valutiva_registro r) k"),
                m_database)
            .toLatin1();
    }
    static bool holds(const QByteArray& hex, const QString& text) {
        // The text is hex encoded in the same way as keptBytes(), so the two can be matched
        // directly. "Co", for example, is looked for as "436f".
        return hex.contains(text.toLatin1().toHex());
    }
    // What the desk's folder holds besides its operations log (card numbers, no card's data).
    QStringList deskFiles() const {
        QStringList files = QDir(m_desk.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        files.removeAll(OperationsLog::fileName());
        return files;
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        // A QSKIP here skips the whole class, so a machine without a usable test server reports
        // skipped tests and not failures. It has to come before the first use of the server below.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        QVERIFY(m_desk.isValid());
        m_database = m_server->freshArchiveDatabase();
        m_uri = m_server->uri(m_database);
        // The three operators differ by the role they are granted, and the tests rest on it: anna
        // can save cards but not delete them, bruno can also delete and read the audit trail, and
        // carla can also see the trash, erase and restore.
        QVERIFY(m_server->addOperator(QStringLiteral("anna"), QStringLiteral("anna-pass"),
                                      {QStringLiteral("valutiva_operatori")}));
        QVERIFY(m_server->addOperator(QStringLiteral("bruno"), QStringLiteral("bruno-pass"),
                                      {QStringLiteral("valutiva_responsabili")}));
        QVERIFY(m_server->addOperator(QStringLiteral("carla"), QStringLiteral("carla-pass"),
                                      {QStringLiteral("valutiva_privacy")}));
        QVERIFY(m_server->requirePasswords());
    }
    void init() {
        // Dropping the tables also empties the audit trail and the trash left by the previous
        // test. valutiva_impostazioni is not dropped, so a test that changes a setting there must
        // put it back itself.
        QVERIFY(m_server->psql(QStringLiteral("DROP TABLE valutiva_schede, valutiva_registro, "
                                              "valutiva_cestino"),
                               m_database));
        ServerArchive(m_server->uri(m_database)).Init();
        as("anna");
        ServerArchive archive(m_uri);
        archive.OpenOrCreate();
        // The six cards are saved by anna, which leaves six "Salvataggio" rows in the audit trail
        // before the test begins. Odd indexes go to kRossi, and since card numbers start at 1
        // these are cards 2, 4 and 6.
        for (int i = 0; i < 6; ++i)
            archive.Append(cardOf(i, i % 2 ? kRossi : QStringLiteral("Giulia Bianchi %1").arg(i)));
        archive.Close();
    }
    void cleanup() {
        ArchiveOperator::signOut();
        // Runs after every test, so an operation that left a backup or any other file in the
        // desk's folder fails here, even if the test itself never looked. A test that writes a
        // file there must remove it before it ends.
        QCOMPARE(deskFiles(), QStringList());
    }

    void aDeletedCardWaitsInTheTrashAndComesBack() {
        const QByteArray before = everything();
        as("anna");
        try {
            Maintenance::deleteCard(context(), 2);
            QFAIL("an operator deleted a card");
        } catch (const MaintenanceError& e) {
            QCOMPARE(e.kind(), MaintenanceError::Kind::NotAllowed);
        }
        // The refusal must come before any change: the archive is still the same, byte for byte.
        QCOMPARE(everything(), before);
        as("bruno");
        const Maintenance::Outcome deleted = Maintenance::deleteCard(context(), 2);
        QCOMPARE(deleted.count, 5);
        QVERIFY(deleted.backupPath.isEmpty());
        // Being allowed to delete does not include seeing the trash: bruno's deletion went
        // through, yet the list is refused to him.
        QVERIFY_THROWS_EXCEPTION(ArchiveNotAllowed, ArchiveTrash::list(m_uri));
        as("carla");
        const QList<TrashedCard> trash = ArchiveTrash::list(m_uri);
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash[0].formerNumber, 2);
        QCOMPARE(trash[0].deletedBy, QStringLiteral("bruno"));
        QCOMPARE(bytesOf(trash[0].card), before.mid(kRecordSize, kRecordSize));
        // Ten minutes of tolerance, because the time of the deletion and the clock read here need
        // not agree to the second.
        QVERIFY(qAbs(trash[0].deletedAt.secsTo(QDateTime::currentDateTime())) < 600);
        // The card does not go back to its former place: it is appended after the five that are
        // left, so it returns as card 6 and not as card 2.
        QCOMPARE(ArchiveTrash::putBack(m_uri, trash[0].id), 6);
        QVERIFY(ArchiveTrash::list(m_uri).isEmpty());
        // The id was copied into the local list, so it can be used again after the trash is empty.
        // A second return must fail, or the card would be in the archive twice.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, ArchiveTrash::putBack(m_uri, trash[0].id));
        const QByteArray after = everything();
        // The order is now 1, 3, 4, 5, 6, 2 in terms of the former numbers. With no length given,
        // mid() runs to the end, so this line also proves that nothing follows the sixth record.
        QCOMPARE(after.mid(5 * kRecordSize), before.mid(kRecordSize, kRecordSize));
        QCOMPARE(after.left(kRecordSize), before.left(kRecordSize));
        QCOMPARE(after.mid(kRecordSize, 4 * kRecordSize), before.mid(2 * kRecordSize));
    }

    void theTrashKeepsItsDaysAndTheNextChangePurgesIt() {
        as("bruno");
        Maintenance::deleteCard(context(), 1);
        QVERIFY(m_server->psql(
            QStringLiteral("UPDATE valutiva_impostazioni SET giorni_cestino = 0"), m_database));
        // Changing the setting removes nothing by itself: the card stays in the trash until the
        // archive is next changed, here by the Append below.
        QCOMPARE(
            m_server->query(QStringLiteral("SELECT count(*) FROM valutiva_cestino"), m_database),
            QStringLiteral("1"));
        ServerArchive archive(m_uri);
        archive.OpenOrCreate();
        archive.Append(markedCard(40));
        archive.Close();
        QCOMPARE(
            m_server->query(QStringLiteral("SELECT count(*) FROM valutiva_cestino"), m_database),
            QStringLiteral("0"));
        // The settings table outlives init(), so without this line the tests that follow would run
        // with a trash that keeps nothing.
        QVERIFY(m_server->psql(
            QStringLiteral("UPDATE valutiva_impostazioni SET giorni_cestino = 30"), m_database));
    }

    void anErasureReachesTheTrashAndNamesNoData_data() {
        QTest::addColumn<bool>("withTexts");
        QTest::newRow("customer") << false;
        QTest::newRow("customer, comments and notes") << true;
    }
    void anErasureReachesTheTrashAndNamesNoData() {
        QFETCH(bool, withTexts);
        const QByteArray before = everything();
        as("bruno");
        // Card 4 is index 3, one of kRossi's. The later cards move down by one, so his remaining
        // cards, formerly 2 and 6, are now 2 and 5.
        Maintenance::deleteCard(context(), 4);  // one of the customer's cards
        QVERIFY_THROWS_EXCEPTION(MaintenanceError,
                                 Maintenance::anonymiseCustomer(context(), kRossi, withTexts));
        as("carla");
        // The name is passed in capitals and with a trailing space, and must still match "Mario
        // Rossiniani" as it is written on the cards.
        const Maintenance::Outcome erased =
            Maintenance::anonymiseCustomer(context(), QString(kRossi.toUpper() + u' '), withTexts);
        QCOMPARE(erased.cards, (QList<qint32>{2, 5}));
        // The server made them anonymous by the desks' own rule, byte for byte.
        const QByteArray after = everything();
        // The customer's cards (then, now) made anonymous, the others as they were.
        for (const auto& [then, now] : {std::pair{1, 1}, std::pair{5, 4}}) {
            // The pairs are positions counted from 0: the record at position 5 before the deletion
            // is at position 4 after it. The expected bytes are worked out from the old card with
            // Maintenance::anonymised().
            TSchedaSondaggio card;
            std::memcpy(&card, before.constData() + then * kRecordSize, sizeof card);
            QCOMPARE(after.mid(now * kRecordSize, kRecordSize),
                     bytesOf(Maintenance::anonymised(card, withTexts)));
        }
        for (const auto& [then, now] : {std::pair{0, 0}, std::pair{2, 2}, std::pair{4, 3}})
            QCOMPARE(after.mid(now * kRecordSize, kRecordSize),
                     before.mid(then * kRecordSize, kRecordSize));
        const QList<TrashedCard> trash = ArchiveTrash::list(m_uri);
        QCOMPARE(trash.size(), 1);
        TSchedaSondaggio deleted;
        // Position 3 is the card deleted above. It must have been made anonymous inside the trash,
        // by the same rule as those still in the archive.
        std::memcpy(&deleted, before.constData() + 3 * kRecordSize, sizeof deleted);
        QCOMPARE(bytesOf(trash[0].card), bytesOf(Maintenance::anonymised(deleted, withTexts)));
        const QByteArray kept = keptBytes();
        QVERIFY(!holds(kept, kRossi));
        QVERIFY(!holds(kept, QStringLiteral("333 123451")));
        // "Commento 1" is on one of kRossi's cards and goes only when the texts are erased too.
        // "Commento 2" is another customer's and must stay in both cases, which also shows that
        // the search does find what is there.
        QCOMPARE(holds(kept, QStringLiteral("Commento 1")), !withTexts);
        QCOMPARE(holds(kept, QStringLiteral("Commento 2")), true);
        // The same customer erased again changes nothing, and leaves no row.
        const QList<AuditEntry> trail = ArchiveAudit::read(m_uri);
        // The trail was read before this call, so an equal size afterwards means that the empty
        // erasure added no row, and trail[0] is still the row of the first one.
        QCOMPARE(Maintenance::anonymiseCustomer(context(), kRossi, withTexts).cards.size(), 0);
        QCOMPARE(ArchiveAudit::read(m_uri).size(), trail.size());
        QCOMPARE(trail[0].operation, QStringLiteral("Anonimizzazione cliente"));
        QCOMPARE(trail[0].role, QStringLiteral("carla"));
        QCOMPARE(trail[0].cards, (QList<qint32>{2, 5}));
        QCOMPARE(trail[0].details, QStringLiteral("e 1 nel cestino"));
    }

    // An erasure reads every card while the other desks go on saving and correcting cards; the
    // cards it picked are read again, and held until it ends, so that a card corrected
    // meanwhile is erased as its desk saved it and a later correction waits for the erasure.
    void otherDesksSaveDuringAnErasure() {
        as("carla");
        ServerArchive desk(m_uri);
        desk.OpenOrCreate();
        // ReadAt, WriteAtIfUnchanged, readAt and writeAt count from 0, while scan and Append give
        // card numbers from 1. Position 3 is therefore card 4, built by init() from index 3.
        TSchedaSondaggio corrected = cardOf(3, kRossi);
        PutField(corrected.Feedback, QStringLiteral("Corretto dall'altra postazione"));
        std::thread later;
        std::optional<bool> laterWritten;
        ServerArchive erasing(m_uri);
        erasing.OpenOrCreate();
        erasing.ChangeMany([&](CardsChange& change) {
            change.describe({ChangePurpose::Kind::CustomerErasure, kRossi, false, {}});
            QList<qint32> picked;
            change.scan([&](const TSchedaSondaggio& card, qint32 number) {
                if (GetField(card.Cliente) == kRossi) picked.append(number);
                return true;
            });
            QCOMPARE(picked, (QList<qint32>{2, 4, 6}));
            // Both writes go through another connection while the change is still open. They must
            // succeed at once, which shows that the scan holds back neither new cards nor
            // corrections.
            QCOMPARE(desk.Append(markedCard(20)), 7);
            desk.WriteAtIfUnchanged(3, cardOf(3, kRossi), corrected);
            // The card is read anew, not taken from the scan, so it shows the correction saved
            // after it. From here on it is held until the change ends.
            QCOMPARE(bytesOf(change.readAt(3)), bytesOf(corrected));
            // The card is written with its data still in it. The purpose described above is what
            // makes it anonymous, as the reads after the change show.
            change.writeAt(3, corrected);
            // The second correction needs a thread and a connection of its own, because its write
            // blocks until the erasure ends.
            later = std::thread([&] {
                ServerArchive other(m_uri);
                other.OpenOrCreate();
                try {
                    other.WriteAtIfUnchanged(3, corrected, cardOf(30, kRossi));
                    laterWritten = true;
                } catch (const ArchiveCardChanged&) {
                    laterWritten = false;
                }
            });
            // Waits until the server reports one session stopped on a lock, so the change cannot
            // end before the other desk is really waiting.
            QTRY_COMPARE_WITH_TIMEOUT(
                m_server->query(QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE "
                                               "wait_event_type = 'Lock'")),
                QStringLiteral("1"), 10000);
        });
        // The join must stay outside the change: inside it, the thread would wait for the card and
        // the change for the thread, for ever.
        later.join();
        // Once released, the write finds the erased card where it expected the corrected one and
        // is refused, so it cannot bring the customer's data back. An empty value would mean that
        // the thread reached neither outcome.
        QCOMPARE(laterWritten, std::optional<bool>(false));
        const TSchedaSondaggio erased = desk.ReadAt(3);
        QCOMPARE(GetField(erased.Cliente), QStringLiteral("Anonimo"));
        QCOMPARE(GetField(erased.Feedback), GetField(corrected.Feedback));
        QCOMPARE(markOf(desk.ReadAt(6)), 20);
        QCOMPARE(GetField(desk.ReadAt(1).Cliente), kRossi);  // not picked by this plan
    }

    void aRestoreMakesTheErasuresAgain() {
        as("carla");
        const QString backup = m_desk.filePath(QStringLiteral("prima.pro"));
        {
            // The backup is simply the records as everything() returns them. The inner block
            // closes the file, so its content is fully written before the restore reads it.
            QFile file(backup);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(everything());
        }
        const QByteArray before = everything();
        QCOMPARE(Maintenance::anonymiseCustomer(context(), kRossi, true).cards.size(), 3);
        const QByteArray erased = everything();
        QVERIFY(erased != before);
        as("bruno");
        QVERIFY_THROWS_EXCEPTION(MaintenanceError, Maintenance::restore(context(), backup));
        as("carla");
        const Maintenance::Outcome restored = Maintenance::restore(context(), backup);
        // Removed by the test itself, since cleanup() accepts no file but the log in the desk's
        // folder.
        QVERIFY(QFile::remove(backup));
        QCOMPARE(restored.count, 6);
        QCOMPARE(restored.erasedAgain, 3);
        // The backup still held kRossi's three cards in clear, so equality with the state after
        // the erasure proves that they were erased again, and in the same way, texts included.
        QCOMPARE(everything(), erased);
        QVERIFY(!holds(keptBytes(), kRossi));
        const QList<AuditEntry> trail = ArchiveAudit::read(m_uri);
        QCOMPARE(trail[0].operation, QStringLiteral("Ripristino"));
        QCOMPARE(trail[0].count, 6);
        QCOMPARE(trail[0].details, QStringLiteral("da prima.pro; 3 anonimizzate di nuovo"));
    }

    void retentionIsRecordedWithItsFingerprints() {
        as("carla");
        SafetyContext later = context();
        // With the present moved to 2100, all six cards fall before the cut-off date, whatever the
        // day on which the test runs.
        later.now = QDateTime(QDate(2100, 1, 1), QTime(9, 0));
        const Maintenance::Outcome kept =
            Maintenance::anonymiseBefore(later, QDate(2100, 1, 1), false);
        QCOMPARE(kept.cards.size(), 6);
        const QList<AuditEntry> trail = ArchiveAudit::read(m_uri);
        QCOMPARE(trail[0].operation, QStringLiteral("Conservazione"));
        QCOMPARE(trail[0].count, 6);
        // The newest audit row must hold one entry in impronte for each of the six cards made
        // anonymous.
        QCOMPARE(m_server->query(QStringLiteral("SELECT cardinality(impronte) FROM "
                                                "valutiva_registro ORDER BY voce DESC LIMIT 1"),
                                 m_database),
                 QStringLiteral("6"));
    }

    // At start-up the retention of the settings is applied by a desk whose operator may erase;
    // the others leave the cards as they are, and are told nothing.
    void retentionAtStartUpIsLeftToThoseWhoMay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("changed");
        QTest::newRow("operatori") << "anna" << 0;
        QTest::newRow("responsabili") << "bruno" << 0;
        QTest::newRow("privacy") << "carla" << 6;
    }
    void retentionAtStartUpIsLeftToThoseWhoMay() {
        QFETCH(QString, name);
        QFETCH(int, changed);
        ArchiveOperator::signIn(m_uri, name, name + QStringLiteral("-pass"));
        const QByteArray before = everything();
        SafetyContext later = context();
        later.now = QDateTime(QDate(2100, 1, 1), QTime(9, 0));
        later.settings.retentionMonths = 1;
        // For anna and bruno this must return an empty outcome and not throw, unlike an erasure
        // they ask for themselves.
        QCOMPARE(Maintenance::applyRetention(later).cards.size(), changed);
        QCOMPARE(everything() == before, changed == 0);
    }

    void theAuditTrailIsReadNewestFirstByDayAndOperator() {
        as("anna");
        ArchiveAudit::recordExport(m_uri, 3);
        QVERIFY_THROWS_EXCEPTION(ArchiveNotAllowed, ArchiveAudit::read(m_uri));
        as("bruno");
        Maintenance::deleteCard(context(), 6);
        const QList<AuditEntry> all = ArchiveAudit::read(m_uri);
        // Six saves from init(), one export and one deletion.
        QCOMPARE(all.size(), 8);
        QCOMPARE(all[0].operation, QStringLiteral("Eliminazione"));
        QCOMPARE(all[0].cards, QList<qint32>{6});
        QCOMPARE(all[0].desk, QSysInfo::machineHostName());
        QCOMPARE(all[1].operation, QStringLiteral("Esportazione"));
        QCOMPARE(all[1].count, 3);
        QCOMPARE(ArchiveAudit::cardsText(all[1]), QStringLiteral("3 schede"));
        QCOMPARE(all.last().operation, QStringLiteral("Salvataggio"));
        QCOMPARE(ArchiveAudit::cardsText(all.last()), QStringLiteral("scheda 1"));
        // Equal times are accepted, because rows written in quick succession may carry the same
        // one.
        for (qsizetype i = 1; i < all.size(); ++i) QVERIFY(all[i - 1].when >= all[i].when);
        QCOMPARE(ArchiveAudit::operators(m_uri),
                 (QStringList{QStringLiteral("anna"), QStringLiteral("bruno")}));

        AuditFilter anna;
        anna.role = QStringLiteral("anna");
        QCOMPARE(ArchiveAudit::read(m_uri, anna).size(), 7);
        const QDate today = QDate::currentDate();
        AuditFilter days;
        // Both ends of the range are included: from today to today finds all eight rows. A null
        // date leaves its end open, so the two searches after this one, up to yesterday and from
        // tomorrow, find none.
        days.from = today;
        days.to = today;
        QCOMPARE(ArchiveAudit::read(m_uri, days).size(), 8);
        days.to = today.addDays(-1);
        days.from = QDate();
        QCOMPARE(ArchiveAudit::read(m_uri, days).size(), 0);
        days.from = today.addDays(1);
        days.to = QDate();
        QCOMPARE(ArchiveAudit::read(m_uri, days).size(), 0);
        AuditFilter newest;
        newest.limit = 2;
        QCOMPARE(ArchiveAudit::read(m_uri, newest).size(), 2);
    }
};

// The guiless main needs no display. The moc file is included below because the class with
// Q_OBJECT is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestServerPrivacy)
#include "tst_serverprivacy.moc"
