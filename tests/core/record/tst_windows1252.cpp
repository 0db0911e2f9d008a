/*
 * Checks the conversion between Windows-1252 bytes and QString in both directions. Round trips
 * cover all 256 byte values, a table of the code points for 0x80 to 0x9F and an Italian sentence.
 * The substitution rows run one way, from text to bytes, because a replaced character cannot be
 * recovered. Each _data slot fills the rows that the slot of the same name fetches by column name,
 * so the names in addColumn and QFETCH must agree.
 */
#include <QtTest>

#include "core/record/Windows1252.h"

class TestWindows1252 : public QObject {
    Q_OBJECT

private slots:
    void everyByteRoundTrips();
    void highHalf_data();
    void highHalf();
    void italianText();
    void substitutes_data();
    void substitutes();
};

void TestWindows1252::everyByteRoundTrips() {
    QByteArray all;
    for (int b = 0; b < 256; ++b) all += char(b);
    const QString text = fromWindows1252(all);
    QCOMPARE(text.size(), 256);
    for (int b = 0; b < 256; ++b) {
        // Outside 0x80 to 0x9F a byte equals its code point, for example 0xE0 and U+00E0. Inside
        // that range it is enough here that nothing lands in ASCII; highHalf checks the exact
        // values.
        if (b < 0x80 || b >= 0xA0)
            QCOMPARE(int(text[b].unicode()), b);
        else
            QVERIFY(text[b].unicode() >= 0x80);
    }
    QCOMPARE(toWindows1252(text), all);
    QCOMPARE(fromWindows1252(QByteArray()), QString());
    QCOMPARE(toWindows1252(QString()), QByteArray());
}

void TestWindows1252::highHalf_data() {
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("codePoint");
    const struct {
        int byte;
        int codePoint;
    } table[] = {
        {0x80, 0x20AC}, {0x81, 0x0081}, {0x82, 0x201A}, {0x83, 0x0192}, {0x84, 0x201E},
        {0x85, 0x2026}, {0x86, 0x2020}, {0x87, 0x2021}, {0x88, 0x02C6}, {0x89, 0x2030},
        {0x8A, 0x0160}, {0x8B, 0x2039}, {0x8C, 0x0152}, {0x8D, 0x008D}, {0x8E, 0x017D},
        {0x8F, 0x008F}, {0x90, 0x0090}, {0x91, 0x2018}, {0x92, 0x2019}, {0x93, 0x201C},
        {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013}, {0x97, 0x2014}, {0x98, 0x02DC},
        {0x99, 0x2122}, {0x9A, 0x0161}, {0x9B, 0x203A}, {0x9C, 0x0153}, {0x9D, 0x009D},
        {0x9E, 0x017E}, {0x9F, 0x0178},
    };
    for (const auto& row : table) {
        // The row is named after its byte in hex, such as "8A", so a failure names the byte.
        QTest::newRow(qPrintable(QString::asprintf("%02X", row.byte))) << row.byte << row.codePoint;
    }
}

void TestWindows1252::highHalf() {
    QFETCH(int, byte);
    QFETCH(int, codePoint);
    const QByteArray bytes(1, char(byte));
    const QString text{QChar(char16_t(codePoint))};
    QCOMPARE(fromWindows1252(bytes), text);
    QCOMPARE(toWindows1252(text), bytes);
}

void TestWindows1252::italianText() {
    const QString text = QStringLiteral("àèéìíòóùú ÀÈÉÌÒÙ € 20°C «Sì» “così” – perché…");
    // The literal is broken before "C" and "cos" because a hex escape takes in every hex digit
    // that follows it: "\xB0C" would be one number too large for a char.
    const QByteArray bytes(
        "\xE0\xE8\xE9\xEC\xED\xF2\xF3\xF9\xFA \xC0\xC8\xC9\xCC\xD2\xD9 \x80 20\xB0"
        "C \xABS\xEC\xBB \x93"
        "cos\xEC\x94 \x96 perch\xE9\x85");
    QCOMPARE(toWindows1252(text), bytes);
    QCOMPARE(fromWindows1252(bytes), text);
}

void TestWindows1252::substitutes_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("a with macron") << QStringLiteral("ā") << QByteArray("a");
    QTest::newRow("capital O with macron") << QStringLiteral("Ōsaka") << QByteArray("Osaka");
    QTest::newRow("c with caron") << QStringLiteral("Čapek") << QByteArray("Capek");
    // ǖ is ü plus macron, and Windows-1252 has ü.
    QTest::newRow("u with diaeresis and macron") << QStringLiteral("ǖ") << QByteArray("\xFC");
    QTest::newRow("fullwidth A") << QStringLiteral("Ａ") << QByteArray("A");
    QTest::newRow("Greek letters") << QStringLiteral("αβγ") << QByteArray("???");
    QTest::newRow("l with stroke has no decomposition") << QStringLiteral("ł") << QByteArray("?");
    QTest::newRow("Chinese") << QStringLiteral("中文") << QByteArray("??");
    QTest::newRow("emoji is one character") << QStringLiteral("a😀b") << QByteArray("a?b");
    QTest::newRow("two emoji") << QStringLiteral("😀😀") << QByteArray("??");
    // A half without its partner becomes one "?" and must not swallow its neighbour, while a
    // proper pair, two UTF-16 units, also gives a single "?".
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) + u'x' << QByteArray("?x");
    QTest::newRow("lone low surrogate") << u'x' + QString(QChar(0xDE00)) << QByteArray("x?");
    // Byte 0x80 is the euro sign, which leaves U+0080 without a byte, whereas U+0081 does go to
    // 0x81.
    QTest::newRow("C1 control without a byte of its own")
        << QString(QChar(0x0080)) << QByteArray("?");
    QTest::newRow("combining mark alone") << QString(QChar(0x0300)) << QByteArray("?");
}

void TestWindows1252::substitutes() {
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(toWindows1252(text), bytes);
}

QTEST_APPLESS_MAIN(TestWindows1252)
#include "tst_windows1252.moc"
