// An archive read in blocks on several threads hands the blocks over in archive order, each
// card once and as stored, however many blocks run ahead; a failure on either side stops every
// thread and reaches the caller after the blocks before it.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <stdexcept>

#include "core/archive/BlockScan.h"
#include "core/record/SampleCards.h"
#include "support/FindTestCards.h"

namespace {

// Runs BlockScan over archives written into temporary folders and compares what it hands over with
// the card numbers expected. NumberWork turns the cards of a block into a list of their numbers,
// and scan() gathers these lists, the count and the last number of each block in a Handed, which
// the tests hold against upTo(). A card whose bytes differ from those stored appears as a negative
// number, so one comparison of lists checks order, completeness and content together. The failure
// tests throw from either callback and then scan the same file again.
constexpr int kBlock = BlockScan::kBlockCards;

// At two blocks a thread, four threads may run eight blocks ahead, so twelve blocks make the
// readers wait for the caller.
constexpr int kMostCards = 12 * kBlock;

// The sample cards the archives of these tests hold, in the file's layout.
const QByteArray& sampleBytes() {
    // Built on first use and then only read. The language guards the setup of a local static, so
    // add() may call this from several threads at once.
    static const QByteArray bytes = [] {
        QByteArray all;
        for (int i = 0; i < kMostCards; ++i) {
            const TSchedaSondaggio card = sampleCard(quint64(i));
            all.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
        }
        return all;
    }();
    return bytes;
}

bool writeSampleArchive(const QString& path, int cards) {
    // Takes a prefix of the shared bytes, so `cards` must not exceed kMostCards.
    return putArchiveBytes(path, sampleBytes().first(cards * qsizetype(sizeof(TSchedaSondaggio))));
}

// Notes each card's number, negated when the card handed over is not the one stored there;
// throws at card `failAt`.
struct NumberWork {
    // Card numbers start at 1, so the default 0 matches no card and nothing fails.
    qint32 failAt = 0;
    void begin(QList<qint32>& block) { block.clear(); }
    void add(QList<qint32>& block, const TSchedaSondaggio& record, qint32 number) {
        if (number == failAt) throw std::runtime_error("card failed");
        // Numbers are 1-based and the bytes 0-based: card 3 starts after two whole records.
        const char* stored = sampleBytes().constData() + (number - 1) * qsizetype(sizeof record);
        block << (std::memcmp(&record, stored, sizeof record) == 0 ? number : -number);
    }
};

struct Handed {
    // Stays -1 if the count is never reported, which tells that case from an empty archive
    // reporting 0.
    qint32 counted = -1;
    QList<qint32> cards;
    QList<qint32> lastOfBlocks;
};

// Fills a Handed owned by the caller instead of returning one, so that what arrived before an
// exception can still be examined after it.
void scan(Handed& handed, const QString& path, int threads, const CardConditions& conditions,
          qint32 failAt = 0, int takeFailsAtBlock = -1) {
    BlockScan::run<QList<qint32>>(
        path, threads, conditions, NumberWork{failAt}, [&](qint32 n) { handed.counted = n; },
        [&](const QList<qint32>& block, qint32 last) {
            // The number of blocks taken so far is the 0-based index of this one. The default -1
            // equals no size, and the throw comes before anything is added, so a refused block
            // leaves no trace in `handed`.
            if (handed.lastOfBlocks.size() == takeFailsAtBlock)
                throw std::runtime_error("take failed");
            handed.cards += block;
            handed.lastOfBlocks << last;
        });
}

// Gives an empty list for 0, which is what an empty archive, or a failure in the first block, must
// hand over.
QList<qint32> upTo(qint32 last) {
    QList<qint32> numbers;
    for (qint32 n = 1; n <= last; ++n) numbers << n;
    return numbers;
}

}  // namespace

class TestBlockScan : public QObject {
    Q_OBJECT
private slots:
    void everyCardOnceInOrder_data();
    void everyCardOnceInOrder();
    void onlyTheCardsMeetingTheConditions();
    void aFailureStopsEveryThread_data();
    void aFailureStopsEveryThread();
};

void TestBlockScan::everyCardOnceInOrder_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("threads");
    // Far more blocks than may run ahead of the one handed over (two a thread).
    const int many = kMostCards - kBlock + 37;
    for (int threads = 1; threads <= 4; ++threads) {
        QTest::addRow("many blocks, %d threads", threads) << many << threads;
        QTest::addRow("one whole block, %d threads", threads) << kBlock << threads;
    }
    QTest::newRow("one card short of a block") << kBlock - 1 << 2;
    QTest::newRow("one card past a block") << kBlock + 1 << 2;
    QTest::newRow("one card") << 1 << 3;
    QTest::newRow("empty archive") << 0 << 2;
}

void TestBlockScan::everyCardOnceInOrder() {
    QFETCH(int, cards);
    QFETCH(int, threads);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeSampleArchive(path, cards));

    Handed handed;
    scan(handed, path, threads, CardConditions());
    QCOMPARE(handed.counted, cards);
    QCOMPARE(handed.cards, upTo(cards));
    QList<qint32> lasts;
    // One entry for each block, the last cut to the card count. With kBlock + 1 cards the loop
    // gives kBlock, then kBlock + 1; with exactly kBlock cards it gives one entry, and with none
    // it does not run.
    for (qint32 last = kBlock; last < cards + kBlock; last += kBlock) lasts << qMin(last, cards);
    QCOMPARE(handed.lastOfBlocks, lasts);
}

void TestBlockScan::onlyTheCardsMeetingTheConditions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    const TSchedaSondaggio rossiCard = cardWith({{Campo::Cliente, QStringLiteral("Rossi Mario")}});
    const TSchedaSondaggio verdiCard = cardWith({{Campo::Cliente, QStringLiteral("Verdi Anna")}});
    QByteArray bytes;
    QList<qint32> rossi;
    for (int i = 0; i < 3 * kBlock; ++i) {
        // Picks cards 4, 11, 18 and so on, so every block mixes cards that meet the condition with
        // cards that do not.
        const bool isRossi = i % 7 == 3;
        bytes.append(reinterpret_cast<const char*>(isRossi ? &rossiCard : &verdiCard),
                     qsizetype(sizeof(TSchedaSondaggio)));
        if (isRossi) rossi << i + 1;
    }
    QVERIFY(putArchiveBytes(path, bytes));
    CardConditions conditions;
    conditions.addTrimmedEquals(campoLayout(Campo::Cliente), QByteArray("Rossi Mario"));

    struct ClientWork {
        void begin(QList<qint32>& block) { block.clear(); }
        void add(QList<qint32>& block, const TSchedaSondaggio& record, qint32 number) {
            // Checks the name again from the card itself. A card wrongly let through enters as a
            // negative number and one wrongly left out is missing, so either breaks the comparison
            // with `rossi`.
            const bool met = GetField(record, Campo::Cliente) == u"Rossi Mario";
            block << (met ? number : -number);
        }
    };
    QList<qint32> seen;
    BlockScan::run<QList<qint32>>(
        path, 2, conditions, ClientWork{}, [](qint32) {},
        [&](const QList<qint32>& block, qint32) { seen += block; });
    QCOMPARE(seen, rossi);
}

void TestBlockScan::aFailureStopsEveryThread_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failAt");        // a card whose making fails, 0: none
    QTest::addColumn<int>("takeFailsAt");   // a block whose taking fails, -1: none
    QTest::addColumn<int>("blocksHanded");  // before the failure
    QTest::newRow("a card of the first block") << 2 << 5 << -1 << 0;
    // Card 9 * kBlock + 1 opens the tenth block, so exactly nine whole blocks come before the
    // failure.
    QTest::newRow("a card far ahead") << 3 << 9 * kBlock + 1 << -1 << 9;
    // The failing card closes the twelfth block. The other cards of that block are lost with it,
    // and eleven blocks are handed over.
    QTest::newRow("the last card") << 2 << kMostCards << -1 << kMostCards / kBlock - 1;
    QTest::newRow("taking the first block") << 2 << 0 << 0 << 0;
    QTest::newRow("taking a block in the middle") << 4 << 0 << 6 << 6;
}

void TestBlockScan::aFailureStopsEveryThread() {
    QFETCH(int, threads);
    QFETCH(int, failAt);
    QFETCH(int, takeFailsAt);
    QFETCH(int, blocksHanded);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeSampleArchive(path, kMostCards));

    Handed handed;
    QString failure;
    try {
        scan(handed, path, threads, CardConditions(), failAt, takeFailsAt);
    } catch (const std::runtime_error& e) {
        failure = QString::fromLatin1(e.what());
    }
    // If nothing is thrown, `failure` stays empty and matches neither text.
    QCOMPARE(failure, failAt ? QStringLiteral("card failed") : QStringLiteral("take failed"));
    QCOMPARE(handed.lastOfBlocks.size(), blocksHanded);
    // Blocks made ahead of the failing one must not slip through: the cards handed over end
    // exactly at the last block before it.
    QCOMPARE(handed.cards, upTo(blocksHanded * kBlock));

    // The archive is free again: another scan reads every card.
    Handed again;
    scan(again, path, threads, CardConditions());
    QCOMPARE(again.cards, upTo(kMostCards));
}

QTEST_GUILESS_MAIN(TestBlockScan)
#include "tst_blockscan.moc"
