// The check of an archive finds every damaged card, and only those; a score it calls damaged is
// one the summaries cannot read, and the other way round.
#include <QtTest>

#include "core/safety/ArchiveCheck.h"
#include "core/safety/MaintenanceError.h"
#include "core/summary/SummaryBuilder.h"
#include "reliability/UnprivilegedUser.h"
#include "support/SafetyFixture.h"

namespace {
// Signed, so that offsets such as (513 - 1) * kSize + 104 index a QByteArray without mixing signed
// and unsigned values.
constexpr qsizetype kSize = qsizetype(kRecordSize);
}

// Writes chosen bytes into sample cards and compares the verdict of ArchiveCheck with what was
// written. Single cards go to isSound in memory; whole archives go through a file in the fixture's
// folder to check, whose report counts the whole cards, numbers the damaged ones from 1 and tells
// the bytes after the last whole card. The score tests also run Summary over the same bytes, so
// that the two readers cannot drift apart unnoticed. Each test builds its own data and relies on
// no other having run.
class TestArchiveCheck : public QObject {
    Q_OBJECT

private slots:
    void damage_data();
    void damage();
    void everyDamagedCardOfAnArchive();
    void missingArchive();
    void scoreReadAlike_data();
    void scoreReadAlike();
    void readOnlyArchiveIsChecked();
};

// One card damaged by writing `bytes` at `offset` inside it.
void TestArchiveCheck::damage_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("sound");
    QTest::newRow("length beyond the field") << 192 << QByteArray("\x33") << false;
    QTest::newRow("length of the last field beyond it") << 878 << QByteArray("\x03") << false;
    // Length and text are separate literals because a hex escape takes in the hex digits that
    // follow it: written together, the 31 of the day would become part of the escape.
    QTest::newRow("survey date not a day") << 19
                                           << QByteArray(
                                                  "\x0a"
                                                  "31/02/2024")
                                           << false;
    // The size is given because the constructor without it stops at the first zero byte: nothing
    // would be written and the card would stay sound.
    QTest::newRow("survey date empty") << 19 << QByteArray("\x00", 1) << false;
    QTest::newRow("supply date not a date") << 93
                                            << QByteArray(
                                                   "\x03"
                                                   "abc")
                                            << false;
    QTest::newRow("supply date empty") << 93 << QByteArray("\x00", 1) << true;
    QTest::newRow("product score not a number") << 104
                                                << QByteArray(
                                                       "\x02"
                                                       "1.")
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
    // Length 3, then three bytes that are no plain letters: in a free text the length is judged,
    // the characters are not.
    QTest::newRow("customer text of any bytes") << 192 << QByteArray("\x03\x01\xff\x7f") << true;
}

void TestArchiveCheck::damage() {
    QFETCH(int, offset);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, sound);
    TSchedaSondaggio card = sampleCard(3);
    // A filled supply date, so that the row that sets its length to 0 leaves ten old characters
    // behind it: the verdict must go by the length.
    PutField(card.DataPro, QStringLiteral("01/02/2024"));
    // A raw copy sets length and characters independently of each other, as PutField would not.
    // Nothing here holds offset plus size within the card, so a new row must.
    std::memcpy(reinterpret_cast<char*>(&card) + offset, bytes.constData(),
                std::size_t(bytes.size()));
    QCOMPARE(ArchiveCheck::isSound(card), sound);
}

void TestArchiveCheck::everyDamagedCardOfAnArchive() {
    SafetyFixture f;
    QByteArray bytes = SafetyFixture::cards(1200);
    // Card 700 starts at 699 * kSize; 104 bytes further is the length of its product score, and 9
    // is more than the two characters that fit. The first and last cards are included to catch a
    // loop that misses an end.
    for (int number : {1, 513, 700, 1200}) bytes[(number - 1) * kSize + 104] = '\x09';
    // Less than a card: these bytes are reported apart and leave the count at 1200.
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

void TestArchiveCheck::missingArchive() {
    SafetyFixture f;
    QVERIFY_THROWS_EXCEPTION(MaintenanceError, ArchiveCheck::check(f.path));
    QVERIFY(!QFile::exists(f.path));  // not created by the check
}

// Score texts as a field may hold them (`fits`: within its two bytes), read by the one rule:
// the check calls the card damaged exactly when the summary of its interval cannot read the
// score, and the summary averages what the check lets pass.
void TestArchiveCheck::scoreReadAlike_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("average");  // the summary's, of the one card
    QTest::newRow("\" 7\"") << QByteArray(" 7") << true << QStringLiteral("7,00");
    QTest::newRow("\"7 \"") << QByteArray("7 ") << true << QStringLiteral("7,00");
    QTest::newRow("tab 7") << QByteArray("\t7") << true << QStringLiteral("7,00");
    QTest::newRow("07") << QByteArray("07") << true << QStringLiteral("7,00");
    QTest::newRow("0") << QByteArray("0") << true << QStringLiteral("0,00");
    QTest::newRow("10") << QByteArray("10") << true << QStringLiteral("10,00");
    // Reading a score does not hold it to an upper limit of 10.
    QTest::newRow("11") << QByteArray("11") << true << QStringLiteral("11,00");
    QTest::newRow("7,") << QByteArray("7,") << true << QStringLiteral("7,00");
    QTest::newRow(",5") << QByteArray(",5") << true << QStringLiteral("0,50");
    QTest::newRow("+9") << QByteArray("+9") << true << QStringLiteral("9,00");
    QTest::newRow("x") << QByteArray("x") << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    QTest::newRow("blanks") << QByteArray("  ") << false << QString();
    QTest::newRow("7.") << QByteArray("7.") << false << QString();
    // In Latin-1 this byte is a superscript 2, which must not pass for the digit.
    QTest::newRow("superscript two") << QByteArray("\xb2") << false << QString();
    QTest::newRow("7.5") << QByteArray("7.5") << false << QString();
    QTest::newRow("7,5") << QByteArray("7,5") << true << QStringLiteral("7,50");
    QTest::newRow("1 0") << QByteArray("1 0") << false << QString();
}

void TestArchiveCheck::scoreReadAlike() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, readable);
    QFETCH(QString, average);
    if (stored.size() > 2) {
        // No field holds it; what the summaries read from an export's cell is the same rule.
        QCOMPARE(Summary::parseScore(QString::fromLatin1(stored)).has_value(), readable);
        return;
    }
    for (const IndexKind kind : {IndexKind::ProdottiServizi, IndexKind::Dipendenti}) {
        TSchedaSondaggio card = sampleCard(3);
        // Inside the interval asked of the summary below, so that the card is one it has to read.
        PutField(card.DataRit, QStringLiteral("15/03/2025"));
        const qsizetype offset = kind == IndexKind::ProdottiServizi ? 104 : 189;
        char* field = reinterpret_cast<char*>(&card) + offset;
        field[0] = char(stored.size());
        // A shorter text leaves the sample's old characters after it, and an empty one leaves
        // both: the readers must stop at the length byte.
        std::memcpy(field + 1, stored.constData(), std::size_t(stored.size()));
        QCOMPARE(ArchiveCheck::isSound(card), readable);

        SafetyFixture f;
        QVERIFY(f.write(f.path, SafetyFixture::bytesOf(card)));
        const ArchiveCheck::Report report = ArchiveCheck::check(f.path);
        QCOMPARE(report.damaged.isEmpty(), readable);
        const Summary::Result summary = Summary::build(
            kind, f.path, {QString(), QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")});
        QCOMPARE(summary.complete, readable);
        // The card keeps its line in the summary even when its score cannot be read; complete is
        // what tells the difference.
        QCOMPARE(summary.lines.size(), 1);
        if (readable) QCOMPARE(summary.averageText, average);
    }
}

// An auditor's copy: a file that may be read but not written is checked all the same.
void TestArchiveCheck::readOnlyArchiveIsChecked() {
    SafetyFixture f;
    QByteArray bytes = SafetyFixture::cards(4);
    // Index 2 is card 3, as the report numbers it.
    bytes[2 * kSize + 104] = '\x09';
    QVERIFY(f.write(f.path, bytes));
    ReadOnlyFile readOnly(f.path, f.dir.path());
    if (!readOnly.usable()) QSKIP("cannot act as an unprivileged user");
    const ArchiveCheck::Report report = ArchiveCheck::check(f.path);
    QCOMPARE(report.cards, 4);
    QCOMPARE(report.damaged, QList<qint32>({3}));
    QCOMPARE(SafetyFixture::read(f.path), bytes);
}

QTEST_GUILESS_MAIN(TestArchiveCheck)
#include "tst_archivecheck.moc"
