// The archive read on several threads (ArchiveScan), gathered both ways.
// In parts joined at the end: stopping at a card, in any part, keeps every card before it and
// that card, in order, and drops every part after it, as one scan from the first card would;
// a part that fails drops the parts after it too, and its failure reaches the caller. The
// number of parts: one per processor the process may use, none below the least part.
// In blocks handed over in order: each card once and as stored, however many blocks run
// ahead; a failure on either side stops every thread and reaches the caller after the blocks
// before it.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <stdexcept>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include "core/archive/ArchiveScan.h"
#include "core/record/SampleCards.h"
#include "support/FindTestCards.h"

namespace {

constexpr int kBlock = ArchiveScan::kBlockCards;

constexpr int kMostCards = 12 * kBlock;

// Enough cards for several parts of more than one of the file's read blocks each.
constexpr int kPartedCards = 4 * kFileScanBlockRecords + 37;

// The sample cards the archives of these tests hold, in the file's layout.
const QByteArray& sampleBytes() {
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
    return putArchiveBytes(path, sampleBytes().first(cards * qsizetype(sizeof(TSchedaSondaggio))));
}

// Whether `record` is the card stored at `number`.
bool isStored(const TSchedaSondaggio& record, qint32 number) {
    const char* stored = sampleBytes().constData() + (number - 1) * qsizetype(sizeof record);
    return std::memcmp(&record, stored, sizeof record) == 0;
}

QList<qint32> upTo(qint32 last) {
    QList<qint32> numbers;
    for (qint32 n = 1; n <= last; ++n) numbers << n;
    return numbers;
}

// Each part notes its cards' numbers, negated when the card handed over is not the one stored
// there; stops at card `stopAt`, throws at card `failAt`.
ArchiveScan::Outcome<QList<qint32>> numbersInParts(const QString& path, int parts,
                                                   qint32 stopAt = 0, qint32 failAt = 0) {
    return ArchiveScan::inParts<QList<qint32>>(
        path, parts, [] { return QList<qint32>(); },
        [=](QList<qint32>& seen, const TSchedaSondaggio& record, qint32 number) {
            if (number == failAt) throw std::runtime_error("card failed");
            seen << (isStored(record, number) ? number : -number);
            return number != stopAt;
        });
}

QList<qint32> joined(const ArchiveScan::Outcome<QList<qint32>>& outcome) {
    QList<qint32> all;
    for (const QList<qint32>& part : outcome.states) all += part;
    return all;
}

// Notes each card's number, negated when the card handed over is not the one stored there;
// throws at card `failAt`.
struct NumberWork {
    qint32 failAt = 0;
    void begin(QList<qint32>& block) { block.clear(); }
    void add(QList<qint32>& block, const TSchedaSondaggio& record, qint32 number) {
        if (number == failAt) throw std::runtime_error("card failed");
        block << (isStored(record, number) ? number : -number);
    }
};

struct Handed {
    qint32 counted = -1;
    QList<qint32> cards;
    QList<qint32> lastOfBlocks;
};

void scanBlocks(Handed& handed, const QString& path, int threads, const CardConditions& conditions,
                qint32 failAt = 0, int takeFailsAtBlock = -1) {
    ArchiveScan::inBlocks<QList<qint32>>(
        path, threads, conditions, NumberWork{failAt}, [&](qint32 n) { handed.counted = n; },
        [&](const QList<qint32>& block, qint32 last) {
            if (handed.lastOfBlocks.size() == takeFailsAtBlock)
                throw std::runtime_error("take failed");
            handed.cards += block;
            handed.lastOfBlocks << last;
        });
}

}  // namespace

class TestThreadedScan : public QObject {
    Q_OBJECT
private slots:
    void partsStopAsOneScanWould_data();
    void partsStopAsOneScanWould();
    void aFailedPartEndsTheScan_data();
    void aFailedPartEndsTheScan();
    void missingArchiveIsCreatedEmpty();
    void partsFollowProcessorsAndSize_data();
    void partsFollowProcessorsAndSize();
    void processorsAreThoseOfTheAffinity();

    void blocksHandEveryCardOnceInOrder_data();
    void blocksHandEveryCardOnceInOrder();
    void blocksHoldOnlyTheCardsMeetingTheConditions();
    void aFailedBlockStopsEveryThread_data();
    void aFailedBlockStopsEveryThread();
};

void TestThreadedScan::partsStopAsOneScanWould_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("stopAt");  // card number, 0: never

    const int large = kPartedCards;
    for (const int parts : {1, 2, 3, 4, 15}) {
        const QByteArray p = QByteArray::number(parts);
        QTest::newRow(QByteArray("whole, " + p + " parts")) << large << parts << 0;
        QTest::newRow(QByteArray("stop at the first card, " + p + " parts")) << large << parts << 1;
        QTest::newRow(QByteArray("stop in the middle, " + p + " parts"))
            << large << parts << large / 2 + 3;
        QTest::newRow(QByteArray("stop at the last card, " + p + " parts"))
            << large << parts << large;
    }
    QTest::newRow("fewer cards than parts") << 2 << 4 << 0;
    QTest::newRow("empty archive") << 0 << 4 << 0;
}

void TestThreadedScan::partsStopAsOneScanWould() {
    QFETCH(int, cards);
    QFETCH(int, parts);
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeSampleArchive(path, cards));

    const auto outcome = numbersInParts(path, parts, stopAt);
    QVERIFY(!outcome.failure);
    QCOMPARE(joined(outcome), upTo(stopAt ? stopAt : cards));
}

void TestThreadedScan::aFailedPartEndsTheScan_data() {
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("stopAt");  // card number, 0: never
    QTest::addColumn<int>("failAt");  // card number, 0: never
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("last");  // the last card of the joined parts

    const int lastPart = kPartedCards - 5;  // a card of the last of four parts
    QTest::newRow("the first of four parts") << 4 << 0 << 7 << true << 6;
    QTest::newRow("the last of four parts") << 4 << 0 << lastPart << true << lastPart - 1;
    QTest::newRow("one part") << 1 << 0 << kPartedCards / 2 << true << kPartedCards / 2 - 1;
    // What ends an earlier part decides: the later part is not needed.
    QTest::newRow("a stop before a failure") << 4 << 7 << lastPart << false << 7;
    QTest::newRow("a failure before a stop") << 4 << lastPart << 7 << true << 6;
}

void TestThreadedScan::aFailedPartEndsTheScan() {
    QFETCH(int, parts);
    QFETCH(int, stopAt);
    QFETCH(int, failAt);
    QFETCH(bool, failed);
    QFETCH(int, last);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeSampleArchive(path, kPartedCards));

    const auto outcome = numbersInParts(path, parts, stopAt, failAt);
    QCOMPARE(bool(outcome.failure), failed);
    if (failed)
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, std::rethrow_exception(outcome.failure));
    QCOMPARE(joined(outcome), upTo(last));

    // The archive is free again: another scan reads every card.
    const auto again = numbersInParts(path, parts);
    QVERIFY(!again.failure);
    QCOMPARE(joined(again), upTo(kPartedCards));
}

void TestThreadedScan::missingArchiveIsCreatedEmpty() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    const auto outcome = ArchiveScan::inParts<int>(
        path, 4, [] { return 0; }, [](int& n, const TSchedaSondaggio&, qint32) { return ++n; });
    QVERIFY(!outcome.failure);
    QCOMPARE(outcome.states.size(), std::size_t(1));
    QCOMPARE(outcome.states[0], 0);
    QVERIFY(QFileInfo::exists(path));
}

void TestThreadedScan::partsFollowProcessorsAndSize_data() {
    QTest::addColumn<int>("processors");
    QTest::addColumn<qint64>("cards");
    QTest::addColumn<int>("parts");

    constexpr qint64 least = ArchiveScan::kSmallestPart;
    constexpr qint64 million = 1000000;
    for (const qint64 cards : {million, 10 * million}) {
        const QByteArray n = QByteArray::number(cards);
        QTest::newRow(QByteArray(n + " cards, 1 processor")) << 1 << cards << 1;
        QTest::newRow(QByteArray(n + " cards, 2 processors")) << 2 << cards << 2;
        QTest::newRow(QByteArray(n + " cards, 15 processors")) << 15 << cards << 15;
        QTest::newRow(QByteArray(n + " cards, 64 processors")) << 64 << cards << 64;
    }
    QTest::newRow("empty archive") << 15 << qint64(0) << 1;
    QTest::newRow("tiny archive") << 15 << qint64(10) << 1;
    QTest::newRow("just under two parts") << 15 << 2 * least - 1 << 1;
    QTest::newRow("exactly two parts") << 15 << 2 * least << 2;
    QTest::newRow("parts of the least size") << 15 << 7 * least << 7;
    QTest::newRow("just under fifteen parts") << 15 << 15 * least - 1 << 14;
    QTest::newRow("no processor counted") << 0 << million << 1;
}

void TestThreadedScan::partsFollowProcessorsAndSize() {
    QFETCH(int, processors);
    QFETCH(qint64, cards);
    QFETCH(int, parts);
    const int chosen = ArchiveScan::partsFor(processors, cards);
    QCOMPARE(chosen, parts);
    // No part is ever smaller than the least worth a thread.
    QVERIFY(chosen == 1 || cards / chosen >= ArchiveScan::kSmallestPart);
}

void TestThreadedScan::processorsAreThoseOfTheAffinity() {
#ifdef Q_OS_LINUX
    // The count is read on the calling thread, whose affinity is narrowed to one processor
    // and then given back.
    cpu_set_t all;
    CPU_ZERO(&all);
    QVERIFY(sched_getaffinity(0, sizeof all, &all) == 0);
    if (CPU_COUNT(&all) < 2) QSKIP("this machine lets the test run on one processor only");
    std::size_t first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QVERIFY(sched_setaffinity(0, sizeof one, &one) == 0);
    const int narrowed = ArchiveScan::processors();
    QVERIFY(sched_setaffinity(0, sizeof all, &all) == 0);
    QCOMPARE(narrowed, 1);
    QCOMPARE(ArchiveScan::processors(), CPU_COUNT(&all));
#else
    QSKIP("the affinity is set here through Linux's calls");
#endif
}

void TestThreadedScan::blocksHandEveryCardOnceInOrder_data() {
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

void TestThreadedScan::blocksHandEveryCardOnceInOrder() {
    QFETCH(int, cards);
    QFETCH(int, threads);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeSampleArchive(path, cards));

    Handed handed;
    scanBlocks(handed, path, threads, CardConditions());
    QCOMPARE(handed.counted, cards);
    QCOMPARE(handed.cards, upTo(cards));
    QList<qint32> lasts;
    for (qint32 last = kBlock; last < cards + kBlock; last += kBlock) lasts << qMin(last, cards);
    QCOMPARE(handed.lastOfBlocks, lasts);
}

void TestThreadedScan::blocksHoldOnlyTheCardsMeetingTheConditions() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    const TSchedaSondaggio rossiCard = cardWith({{Campo::Cliente, QStringLiteral("Rossi Mario")}});
    const TSchedaSondaggio verdiCard = cardWith({{Campo::Cliente, QStringLiteral("Verdi Anna")}});
    QByteArray bytes;
    QList<qint32> rossi;
    for (int i = 0; i < 3 * kBlock; ++i) {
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
            const bool met = GetField(record, Campo::Cliente) == u"Rossi Mario";
            block << (met ? number : -number);
        }
    };
    QList<qint32> seen;
    ArchiveScan::inBlocks<QList<qint32>>(
        path, 2, conditions, ClientWork{}, [](qint32) {},
        [&](const QList<qint32>& block, qint32) { seen += block; });
    QCOMPARE(seen, rossi);
}

void TestThreadedScan::aFailedBlockStopsEveryThread_data() {
    QTest::addColumn<int>("threads");
    QTest::addColumn<int>("failAt");        // a card whose making fails, 0: none
    QTest::addColumn<int>("takeFailsAt");   // a block whose taking fails, -1: none
    QTest::addColumn<int>("blocksHanded");  // before the failure
    QTest::newRow("a card of the first block") << 2 << 5 << -1 << 0;
    QTest::newRow("a card far ahead") << 3 << 9 * kBlock + 1 << -1 << 9;
    QTest::newRow("the last card") << 2 << kMostCards << -1 << kMostCards / kBlock - 1;
    QTest::newRow("taking the first block") << 2 << 0 << 0 << 0;
    QTest::newRow("taking a block in the middle") << 4 << 0 << 6 << 6;
}

void TestThreadedScan::aFailedBlockStopsEveryThread() {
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
        scanBlocks(handed, path, threads, CardConditions(), failAt, takeFailsAt);
    } catch (const std::runtime_error& e) {
        failure = QString::fromLatin1(e.what());
    }
    QCOMPARE(failure, failAt ? QStringLiteral("card failed") : QStringLiteral("take failed"));
    QCOMPARE(handed.lastOfBlocks.size(), blocksHanded);
    QCOMPARE(handed.cards, upTo(blocksHanded * kBlock));

    // The archive is free again: another scan reads every card.
    Handed again;
    scanBlocks(again, path, threads, CardConditions());
    QCOMPARE(again.cards, upTo(kMostCards));
}

QTEST_GUILESS_MAIN(TestThreadedScan)
#include "tst_threadedscan.moc"
