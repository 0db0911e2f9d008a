// A scan shared out in parts against one scan from the first card: stopping at a card, in any
// part, keeps every card before it and that card, in order, and drops every part after it.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "core/archive/PartedScan.h"
#include "core/record/SampleCards.h"

namespace {

// Scans an archive of sample cards in one to PartedScan::kMaxParts parts and joins the lists the
// parts return. The joined list must equal the numbers from 1 to the stopping card, just as a
// single scan would give them. The visitor compares each card with the sample made afresh for its
// number and negates the number on a difference, so wrong content fails the same comparison as
// wrong order.
constexpr int kBlock = TArchivioSondaggi::kScanBlockRecords;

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
};

void TestPartedScan::stopsAsOneScanWould_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<int>("parts");
    QTest::addColumn<int>("stopAt");  // card number, 0: never

    // The 37 extra cards leave the last block incomplete, so the archive is no whole number of
    // blocks.
    const int large = 4 * kBlock + 37;
    for (int parts = 1; parts <= PartedScan::kMaxParts; ++parts) {
        const QByteArray p = QByteArray::number(parts);
        QTest::newRow(QByteArray("whole, " + p + " parts")) << large << parts << 0;
        QTest::newRow(QByteArray("stop at the first card, " + p + " parts")) << large << parts << 1;
        // Half of 4 * kBlock + 37 is 2 * kBlock + 18 in whole numbers, so the scan stops at card 2
        // * kBlock + 21, inside a block and not at its edge.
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
            seen << (std::memcmp(&record, &stored, sizeof record) == 0 ? number : -number);
            // The stopping card is noted before false is returned, so it belongs to the result.
            // Numbers start at 1, so a stopAt of 0 never stops the scan.
            return number != stopAt;
        });
    QVERIFY(!outcome.failure);

    QList<qint32> joined;
    // The states are joined in the order they are returned, without sorting, so parts out of order
    // or cards kept from after the stop show up here.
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
    // Even with four parts asked for, an empty archive gives a single state. It still has its
    // starting value 0, since the visitor would have raised it for any card.
    QCOMPARE(outcome.states.size(), std::size_t(1));
    QCOMPARE(outcome.states[0], 0);
    QVERIFY(QFileInfo::exists(path));
}

QTEST_GUILESS_MAIN(TestPartedScan)
#include "tst_partedscan.moc"
