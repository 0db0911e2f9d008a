// The check of an archive finds every damaged card, and only those.
#include <QtTest>

#include "core/safety/ArchiveCheck.h"
#include "core/safety/MaintenanceError.h"
#include "support/SafetyFixture.h"

namespace {
// Signed like the sizes and indexes of QByteArray, so the offset arithmetic below does not mix
// signed and unsigned values.
constexpr qsizetype kSize = qsizetype(TArchivioSondaggi::kRecordSize);
}

// Tests the check on a single card in memory and on a whole file. Both write at fixed byte
// offsets, so a change to the order or size of the card's fields means new offsets here.
class TestArchiveCheck : public QObject {
    Q_OBJECT

private slots:
    void damage_data();
    void damage();
    void everyDamagedCardOfAnArchive();
    void missingArchive();
};

// One card damaged by writing `bytes` at `offset` inside it.
void TestArchiveCheck::damage_data() {
    // Counted from the start of the card. A field begins with a length byte and its text follows:
    // at 19, \x0a announces the ten characters of a date.
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sound");
    // 0x33 is a length of 51; the text behind it is not touched.
    QTest::newRow("length beyond the field") << 192 << QByteArray("\x33") << false;
    QTest::newRow("length of the last field beyond it") << 878 << QByteArray("\x03") << false;
    // The literal is split because a hex escape takes in every hex digit after it: joined, \x0a31
    // would be read as one escape.
    QTest::newRow("survey date not a day") << 19
                                           << QByteArray(
                                                  "\x0a"
                                                  "31/02/2024")
                                           << false;
    // The explicit size 1 is needed: without it the array would end at the zero and nothing would
    // be written.
    QTest::newRow("survey date empty") << 19 << QByteArray("\x00", 1) << false;
    QTest::newRow("supply date not a date") << 93
                                            << QByteArray(
                                                   "\x03"
                                                   "abc")
                                            << false;
    QTest::newRow("supply date empty") << 93 << QByteArray("\x00", 1) << true;
    QTest::newRow("product score 11") << 104
                                      << QByteArray(
                                             "\x02"
                                             "11")
                                      << false;
    QTest::newRow("employee score a letter") << 189
                                             << QByteArray(
                                                    "\x01"
                                                    "x")
                                             << false;
    QTest::newRow("employee score empty") << 189 << QByteArray("\x00", 1) << false;
    QTest::newRow("score 07 as typed") << 104
                                       << QByteArray(
                                              "\x02"
                                              "07")
                                       << true;
    // Only the length of a free text is checked, not its characters.
    QTest::newRow("customer text of any bytes") << 192 << QByteArray("\x03\x01\xff\x7f") << true;
}

void TestArchiveCheck::damage() {
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sound);
    TSchedaSondaggio card = sampleCard(3);
    // A real date goes in first, so no row depends on what the sample card holds here.
    PutField(card.DataPro, QStringLiteral("01/02/2024"));
    // Offset plus size must stay inside the card; the furthest row writes the single byte at 878.
    std::memcpy(reinterpret_cast<char*>(&card) + offset, bytes.constData(),
                std::size_t(bytes.size()));
    QCOMPARE(ArchiveCheck::isSound(card), sound);
}

void TestArchiveCheck::everyDamagedCardOfAnArchive() {
    SafetyFixture f;
    QByteArray bytes = SafetyFixture::cards(1200);
    // Card numbers start at 1, so card 513 begins at byte 512 * kSize. The first and last cards
    // are among the four.
    for (int number : {1, 513, 700, 1200}) bytes[(number - 1) * kSize + 104] = '\x09';
    // Too short for a card: reported as trailing bytes, not as a damaged card.
    bytes += QByteArray(30, '\0');
    QVERIFY(f.write(f.path, bytes));
    const ArchiveCheck::Report report = ArchiveCheck::check(f.path);
    QCOMPARE(report.cards, 1200);
    QCOMPARE(report.damaged, QList<qint32>({1, 513, 700, 1200}));
    QCOMPARE(report.trailingBytes, 30);
    QVERIFY(!report.whole());

    QVERIFY(f.write(f.path, SafetyFixture::cards(5)));
    QVERIFY(ArchiveCheck::check(f.path).whole());
}

// A missing archive is an error, not an archive of 0 cards.
void TestArchiveCheck::missingArchive() {
    SafetyFixture f;
    QVERIFY_THROWS_EXCEPTION(MaintenanceError, ArchiveCheck::check(f.path));
    QVERIFY(!QFile::exists(f.path));  // not created by the check
}

QTEST_GUILESS_MAIN(TestArchiveCheck)
#include "tst_archivecheck.moc"
