// A scan shared out in parts against one scan from the first card: stopping at a card, in any
// part, keeps every card before it and that card, in order, and drops every part after it.
// The number of parts: one per processor the process may use, none below the least part.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#ifdef Q_OS_LINUX
#include <sched.h>
#endif

#include "core/archive/PartedScan.h"
#include "core/record/SampleCards.h"

namespace {

constexpr int kBlock = kFileScanBlockRecords;

// Lays the records back to back with no header, so card n, counted from 1, is sampleCard(n - 1).
// Zero cards still leave a file, of zero bytes. The file closes on return, which flushes it before
// a scan opens the path.
bool writeArchive(const QString& path, int cards) {
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) {
        const TSchedaSondaggio card = sampleCard(quint64(i));
        bytes.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

}  // namespace

class TestPartedScan : public QObject {
    Q_OBJECT
private slots:
    void stopsAsOneScanWould_data();
    void stopsAsOneScanWould();
    void missingArchiveIsCreatedEmpty();
    void partsFollowProcessorsAndSize_data();
    void partsFollowProcessorsAndSize();
    void processorsAreThoseOfTheAffinity();
};

void TestPartedScan::stopsAsOneScanWould_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("stopAt");  // card number, 0: never

    // Four blocks and 37 cards over, so a scan has block ends to cross. The middle stop below is
    // then card 2 * kBlock + 21: half of this rounds down to 2 * kBlock + 18, and 3 is added.
    const int large = 4 * kBlock + 37;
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

void TestPartedScan::stopsAsOneScanWould() {
    QFETCH(int, cards);
    QFETCH(int, parts);
    QFETCH(int, stopAt);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    QVERIFY(writeArchive(path, cards));

    const PartedScan::Outcome<QList<qint32>> outcome = PartedScan::run<QList<qint32>>(
        path, parts, [] { return QList<qint32>(); },
        [&](QList<qint32>& seen, const TSchedaSondaggio& record, qint32 number) {
            // The card handed over is the one stored at that number.
            const TSchedaSondaggio stored = sampleCard(quint64(number - 1));
            // A card with the wrong bytes goes in as a negative number, which makes the final
            // comparison fail at that card. QVERIFY cannot stand here: it returns without a value,
            // and this callback must return a bool.
            seen << (std::memcmp(&record, &stored, sizeof record) == 0 ? number : -number);
            // The card is in the list before false is returned, so the stopping card is kept.
            // Numbers begin at 1, so a stopAt of 0 matches none and the scan runs to the end.
            return number != stopAt;
        });
    QVERIFY(!outcome.failure);

    QList<qint32> joined;
    // Joined as they come, without sorting, so a part out of place or cards left over from a part
    // after the stop would show. Stopping at card 1 must give just 1, for 15 parts too.
    for (const QList<qint32>& part : outcome.states) joined += part;
    const int last = stopAt ? stopAt : cards;
    QList<qint32> expected;
    for (qint32 n = 1; n <= last; ++n) expected << n;
    QCOMPARE(joined, expected);
}

void TestPartedScan::missingArchiveIsCreatedEmpty() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("archive.pro"));
    const auto outcome = PartedScan::run<int>(
        path, 4, [] { return 0; }, [](int& n, const TSchedaSondaggio&, qint32) { return ++n; });
    QVERIFY(!outcome.failure);
    // Four parts were asked for, but an empty archive yields a single state, still as the factory
    // made it.
    QCOMPARE(outcome.states.size(), std::size_t(1));
    QCOMPARE(outcome.states[0], 0);
    QVERIFY(QFileInfo::exists(path));
}

void TestPartedScan::partsFollowProcessorsAndSize_data() {
    QTest::addColumn<int>("processors");
    QTest::addColumn<qint64>("cards");
    QTest::addColumn<int>("parts");

    constexpr qint64 least = PartedScan::kSmallestPart;
    // The row of a million cards on 64 processors gives parts of 15625 cards, so it holds while
    // kSmallestPart is no greater than that.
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
    // Whole parts of the least size are counted, rounding down: 2 * least - 1 cards fill one, so
    // 15 processors still get 1 part.
    QTest::newRow("just under two parts") << 15 << 2 * least - 1 << 1;
    QTest::newRow("exactly two parts") << 15 << 2 * least << 2;
    QTest::newRow("parts of the least size") << 15 << 7 * least << 7;
    QTest::newRow("just under fifteen parts") << 15 << 15 * least - 1 << 14;
    QTest::newRow("no processor counted") << 0 << million << 1;
}

void TestPartedScan::partsFollowProcessorsAndSize() {
    QFETCH(int, processors);
    QFETCH(qint64, cards);
    QFETCH(int, parts);
    const int chosen = PartedScan::partsFor(processors, cards);
    QCOMPARE(chosen, parts);
    // No part is ever smaller than the least worth a thread.
    QVERIFY(chosen == 1 || cards / chosen >= PartedScan::kSmallestPart);
}

void TestPartedScan::processorsAreThoseOfTheAffinity() {
#ifdef Q_OS_LINUX
    // The count is read on the calling thread, whose affinity is narrowed to one processor
    // and then given back.
    cpu_set_t all;
    CPU_ZERO(&all);
    QVERIFY(sched_getaffinity(0, sizeof all, &all) == 0);
    // With one processor the narrowing would change nothing, and a count of 1 would prove nothing.
    if (CPU_COUNT(&all) < 2) QSKIP("this machine lets the test run on one processor only");
    std::size_t first = 0;
    while (!CPU_ISSET(first, &all)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    QVERIFY(sched_setaffinity(0, sizeof one, &one) == 0);
    // Kept in a variable until the affinity is back: a failed QCOMPARE returns at once and would
    // leave the thread on one processor.
    const int narrowed = PartedScan::processors();
    QVERIFY(sched_setaffinity(0, sizeof all, &all) == 0);
    QCOMPARE(narrowed, 1);
    // Asked again once the mask is restored, so a count remembered from the narrowed call would
    // fail here.
    QCOMPARE(PartedScan::processors(), CPU_COUNT(&all));
#else
    QSKIP("the affinity is set here through Linux's calls");
#endif
}

QTEST_GUILESS_MAIN(TestPartedScan)
#include "tst_partedscan.moc"
