// The card store: counting, reading, the four moves through the archive and saving, each one
// archive access that leaves the file unlocked, also when the disk refuses a save.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <limits>
#include <memory>

#include "core/archive/CardStore.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"
#include "support/ArchiveFaults.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/OtherOpen.h"

namespace {

constexpr int kSize = 881;

QByteArray markedCards(int count) {
    QByteArray out;
    for (int i = 0; i < count; ++i) out += bytesOf(markedCard(i));
    return out;
}

// Another copy of the program can take the archive's write lock: no call kept it.
bool unlocked(const QString& path) {
    OtherOpen other(path);
    return other.isOpen() && other.tryLock(F_WRLCK);
}

enum class Fault { FlushFails, WriteFailsAtOnce, WriteFailsPartWay };

}  // namespace

Q_DECLARE_METATYPE(CardStore::Move)
Q_DECLARE_METATYPE(Fault)

class TestCardStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_path = m_dir->filePath(QString::fromLatin1(ArchiveSettings::kFileName));
    }

    void countAndReadTakeWholeCardsOnly() {
        const CardStore store(m_path);
        QCOMPARE(store.count(), 0);
        QVERIFY(QFile::exists(m_path));  // a missing archive is created empty

        QVERIFY(writeFile(m_path, markedCards(3) + QByteArray(100, 'p')));
        QCOMPARE(store.count(), 3);
        const StoredCard third = store.read(3);
        QCOMPARE(third.number, 3);
        QCOMPARE(bytesOf(third.record), bytesOf(markedCard(2)));
        QVERIFY(unlocked(m_path));
    }

    // Neither reads nor overwrites a card that is not in the archive.
    void outsideTheArchive_data() {
        QTest::addColumn<qint64>("number");
        QTest::newRow("card 0") << qint64(0);
        QTest::newRow("a negative number") << qint64(-1);
        QTest::newRow("the lowest number") << std::numeric_limits<qint64>::min();
        // Not cut down to a card number the archive holds.
        QTest::newRow("past the archive's numbers")
            << qint64(std::numeric_limits<qint32>::max()) + 2;
        QTest::newRow("the partial card at the end") << qint64(4);
        QTest::newRow("past the end") << qint64(5);
    }
    void outsideTheArchive() {
        QFETCH(qint64, number);
        const QByteArray before = markedCards(4).left(4 * kSize - 1);
        QVERIFY(writeFile(m_path, before));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardStore(m_path).read(number));
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardStore(m_path).save(markedCard(9), number));
        QCOMPARE(readFile(m_path), before);
        QVERIFY(unlocked(m_path));
    }

    void browse_data() {
        QTest::addColumn<int>("cards");  // in the archive, followed by a partial record
        QTest::addColumn<int>("shown");  // 0: none
        QTest::addColumn<CardStore::Move>("move");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("reached");  // 0: none

        using M = CardStore::Move;
        QTest::newRow("missing archive, first") << 0 << 0 << M::First << true << 0;
        QTest::newRow("missing archive, previous") << 0 << 0 << M::Previous << true << 0;
        QTest::newRow("missing archive, next") << 0 << 0 << M::Next << true << 0;
        QTest::newRow("missing archive, last") << 0 << 0 << M::Last << true << 0;
        // Back from card 1 stops before counting: no card, and no word of an empty archive.
        QTest::newRow("missing archive, previous from card 1")
            << 0 << 1 << M::Previous << false << 0;
        QTest::newRow("one card, next from none") << 1 << 0 << M::Next << false << 1;
        QTest::newRow("one card, previous from none") << 1 << 0 << M::Previous << false << 1;
        QTest::newRow("one card, next from card 1") << 1 << 1 << M::Next << false << 0;
        QTest::newRow("one card, previous from card 1") << 1 << 1 << M::Previous << false << 0;
        QTest::newRow("five cards, first from card 3") << 5 << 3 << M::First << false << 1;
        QTest::newRow("five cards, previous from card 3") << 5 << 3 << M::Previous << false << 2;
        QTest::newRow("five cards, next from card 3") << 5 << 3 << M::Next << false << 4;
        QTest::newRow("five cards, last from none") << 5 << 0 << M::Last << false << 5;
        QTest::newRow("five cards, next from card 5") << 5 << 5 << M::Next << false << 0;
        QTest::newRow("five cards, previous from card 5") << 5 << 5 << M::Previous << false << 4;
        QTest::newRow("five cards, last from card 5") << 5 << 5 << M::Last << false << 5;
        QTest::newRow("five cards, next from card 9") << 5 << 9 << M::Next << false << 0;
    }
    void browse() {
        QFETCH(int, cards);
        QFETCH(int, shown);
        QFETCH(CardStore::Move, move);
        QFETCH(bool, empty);
        QFETCH(int, reached);
        if (cards > 0) QVERIFY(writeFile(m_path, markedCards(cards) + QByteArray(300, 'p')));

        const CardStore::Browsed browsed =
            CardStore(m_path).browse(move, shown > 0 ? std::optional<qint64>(shown) : std::nullopt);
        QCOMPARE(browsed.empty, empty);
        QCOMPARE(browsed.card ? browsed.card->number : 0, reached);
        if (reached > 0) QCOMPARE(bytesOf(browsed.card->record), bytesOf(markedCard(reached - 1)));
        QVERIFY(QFile::exists(m_path));  // every move opens the archive, creating it if missing
        QVERIFY(unlocked(m_path));
    }

    // Back from a card beyond the end of an archive that was replaced by a shorter one.
    void previousFromACardNoLongerThereFails() {
        QVERIFY(writeFile(m_path, markedCards(5)));
        QVERIFY_THROWS_EXCEPTION(ArchiveError,
                                 CardStore(m_path).browse(CardStore::Move::Previous, 9));
        QVERIFY(unlocked(m_path));
    }

    void saveAppendsWithoutACardShownAndOverwritesTheShownCard() {
        const CardStore store(m_path);
        QVERIFY(writeFile(m_path, QByteArray(300, 'p')));

        const CardStore::Saved first = store.save(markedCard(10), std::nullopt);
        QCOMPARE(first.outcome, CardStore::Saved::Outcome::Appended);
        QCOMPARE(first.number, 1);
        QCOMPARE(readFile(m_path), bytesOf(markedCard(10)));  // written over the partial record

        const CardStore::Saved second = store.save(markedCard(11), std::nullopt);
        QCOMPARE(second.outcome, CardStore::Saved::Outcome::Appended);
        QCOMPARE(second.number, 2);

        const CardStore::Saved corrected = store.save(markedCard(12), first.number);
        QCOMPARE(corrected.outcome, CardStore::Saved::Outcome::Overwritten);
        QCOMPARE(corrected.number, 1);
        QCOMPARE(readFile(m_path), bytesOf(markedCard(12)) + bytesOf(markedCard(11)));
        QCOMPARE(store.count(), 2);
        QCOMPARE(bytesOf(store.read(1).record), bytesOf(markedCard(12)));
        QVERIFY(unlocked(m_path));
    }

    void failedSave_data() {
        QTest::addColumn<int>("shown");  // 0: a new card
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("cutFails");
        QTest::addColumn<int>("mayHold");  // the card the record may have reached; 0: it throws

        // A new card that failed is taken back out: the save throws, the archive as before.
        QTest::newRow("new card, flush fails") << 0 << Fault::FlushFails << false << 0;
        QTest::newRow("new card, write fails part way")
            << 0 << Fault::WriteFailsPartWay << false << 0;
        // Unless it cannot be: then the card that holds it is named, so that it is rewritten.
        QTest::newRow("new card, flush fails, file cannot be cut")
            << 0 << Fault::FlushFails << true << 4;
        QTest::newRow("shown card, flush fails") << 2 << Fault::FlushFails << false << 2;
        QTest::newRow("shown card, write fails part way")
            << 2 << Fault::WriteFailsPartWay << false << 2;
        // Nothing was written over the card: it is as it was, and the save throws.
        QTest::newRow("shown card, write fails at once")
            << 2 << Fault::WriteFailsAtOnce << false << 0;
    }
    void failedSave() {
        QFETCH(int, shown);
        QFETCH(Fault, fault);
        QFETCH(bool, cutFails);
        QFETCH(int, mayHold);
        const QByteArray before = markedCards(3);
        QVERIFY(writeFile(m_path, before));
        const CardStore store(m_path);
        const std::optional<qint64> shownCard =
            shown > 0 ? std::optional<qint64>(shown) : std::nullopt;

        std::optional<CardStore::Saved> saved;
        bool threw = false;
        {
            ArchiveFaults faults;
            faults.spareJournal();
            if (fault == Fault::FlushFails) faults.failFlushes(EIO);
            if (fault == Fault::WriteFailsAtOnce) faults.failWritesAfter(0, ENOSPC);
            if (fault == Fault::WriteFailsPartWay) faults.failWritesAfter(300, ENOSPC);
            if (cutFails) faults.failTruncates(EIO);
            try {
                saved = store.save(markedCard(42), shownCard);
            } catch (const ArchiveError&) {
                threw = true;
            }
        }
        QVERIFY(unlocked(m_path));
        const QByteArray after = readFile(m_path);
        if (mayHold == 0) {
            QVERIFY(threw);
            QCOMPARE(after, before);
            return;
        }
        QVERIFY(!threw);
        QCOMPARE(saved->outcome, CardStore::Saved::Outcome::Unconfirmed);
        QCOMPARE(saved->number, mayHold);
        QCOMPARE(after.size(), qsizetype(qMax(3, mayHold)) * kSize);
        if (fault == Fault::FlushFails)
            QCOMPARE(after.mid((mayHold - 1) * kSize, kSize), bytesOf(markedCard(42)));

        // Saving again once the disk answers rewrites that card.
        const CardStore::Saved again = store.save(markedCard(43), saved->number);
        QCOMPARE(again.outcome, CardStore::Saved::Outcome::Overwritten);
        QCOMPARE(again.number, mayHold);
        QCOMPARE(store.count(), qMax(3, mayHold));
        QCOMPARE(bytesOf(store.read(mayHold).record), bytesOf(markedCard(43)));
    }
};

QTEST_MAIN(TestCardStore)
#include "tst_cardstore.moc"
