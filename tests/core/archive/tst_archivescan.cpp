// ScanRange: a scan of part of the archive, for scans shared out among threads. Each card must
// come once, in file order, with its own card number, across the blocks the scan reads; a range
// that leaves the archive fails like any access outside the file.
#include <QTemporaryDir>
#include <QtTest>

#include "core/archive/file/ArchivioSondaggi.h"
#include "support/MarkedCard.h"

namespace {

constexpr int kBlock = TArchivioSondaggi::kScanBlockRecords;

// `count` marked cards (card i marked i - 1) followed by `tail` bytes of a partial card.
bool writeArchive(const QString& path, int count, int tail) {
    QByteArray bytes;
    bytes.reserve(qsizetype(count) * 881 + tail);
    for (int i = 0; i < count; ++i) {
        const TSchedaSondaggio card = markedCard(i);
        bytes.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    bytes += QByteArray(tail, 'p');
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

class TestArchiveScan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init() { m_path = m_dir.filePath(QStringLiteral("Registro_Sondaggi.pro")); }

    void visitsItsCardsInOrder_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("first");  // 0-based
        QTest::addColumn<int>("count");
        const int n = 3 * kBlock + 5;
        QTest::newRow("empty archive, empty range") << 0 << 0 << 0;
        QTest::newRow("whole archive") << n << 0 << n;
        QTest::newRow("empty range inside") << n << 7 << 0;
        QTest::newRow("first card") << n << 0 << 1;
        QTest::newRow("last card") << n << n - 1 << 1;
        QTest::newRow("across a block boundary") << n << kBlock - 2 << 4;
        QTest::newRow("second half, several blocks") << n << n / 2 << n - n / 2;
        QTest::newRow("one block from inside a block") << n << 3 << kBlock;
    }
    void visitsItsCardsInOrder() {
        QFETCH(int, cards);
        QFETCH(int, first);
        QFETCH(int, count);
        // The partial card at the end is no card and never in a range.
        QVERIFY(writeArchive(m_path, cards, 300));
        TArchivioSondaggi archive(m_path);
        archive.OpenOrCreate();
        int visits = 0;
        int wrong = 0;
        archive.ScanRange(first, count, [&](const TSchedaSondaggio& card, qint32 number) {
            if (number != first + visits + 1 || markOf(card) != number - 1) ++wrong;
            ++visits;
            return true;
        });
        QCOMPARE(visits, count);
        QCOMPARE(wrong, 0);
        QVERIFY(archive.isOpen());
    }

    void stopsWhereTheVisitorSaysSo() {
        QVERIFY(writeArchive(m_path, 3 * kBlock, 0));
        TArchivioSondaggi archive(m_path);
        archive.OpenOrCreate();
        qint32 last = 0;
        archive.ScanRange(kBlock - 1, 2 * kBlock, [&](const TSchedaSondaggio&, qint32 number) {
            last = number;
            return number < 2 * kBlock + 1;
        });
        QCOMPARE(last, 2 * kBlock + 1);
        QVERIFY(archive.isOpen());
    }

    void rangeOutsideTheArchiveFails_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("before the first card") << -1 << 2;
        QTest::newRow("negative count") << 2 << -1;
        QTest::newRow("one card too many") << 0 << 11;
        QTest::newRow("the partial card") << 10 << 1;
        QTest::newRow("far beyond") << 2000000000 << 1;
    }
    void rangeOutsideTheArchiveFails() {
        QFETCH(int, first);
        QFETCH(int, count);
        QVERIFY(writeArchive(m_path, 10, 500));
        TArchivioSondaggi archive(m_path);
        archive.OpenOrCreate();
        int visits = 0;
        QVERIFY_THROWS_EXCEPTION(
            ArchiveError, archive.ScanRange(first, count, [&](const TSchedaSondaggio&, qint32) {
                ++visits;
                return true;
            }));
        QCOMPARE(visits, 0);
        QVERIFY(!archive.isOpen());  // a failure ends the access
    }
};

QTEST_GUILESS_MAIN(TestArchiveScan)
#include "tst_archivescan.moc"
