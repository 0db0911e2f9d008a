#include <QRegularExpression>
#include <QtTest>

#include "core/password/Crypt.h"

using Crypt::DecodePassword;
using Crypt::EncodePassword;

namespace {

// A text whose i-th character has the code (first + i * step) mod 256.
QString codes(int length, int first, int step = 1) {
    QString text;
    for (int i = 0; i < length; ++i) text += QChar(char16_t((first + i * step) % 256));
    return text;
}

bool isUpperHex(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^[0-9A-F]*$"));
    return re.match(text).hasMatch();
}

}  // namespace

class TestCrypt : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void knownValues_data();
    void knownValues();
    void decodeIgnoresOddLastDigit_data();
    void decodeIgnoresOddLastDigit();
    void decodeRejectsNonHexPair_data();
    void decodeRejectsNonHexPair();
    void runningKeyMovesOn();
    void beyondLimitsLosesCharacters_data();
    void beyondLimitsLosesCharacters();
    void decodeCountsPairsModulo256();
};

void TestCrypt::roundTrip_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    QTest::newRow("one NUL") << codes(1, 0);
    QTest::newRow("one 255") << codes(1, 255);
    QTest::newRow("one space") << QStringLiteral(" ");
    QTest::newRow("password") << QStringLiteral("VALUTIVA");
    QTest::newRow("accented") << QStringLiteral("CITTà È ÿ");
    QTest::newRow("254 rising from 0") << codes(254, 0);
    QTest::newRow("255 rising from 1") << codes(255, 1);
    QTest::newRow("255 falling from 255") << codes(255, 255, 255);
    QTest::newRow("255 NULs") << codes(255, 0, 0);
    QTest::newRow("255 of 255") << codes(255, 255, 0);
    QTest::newRow("255 scattered") << codes(255, 7, 101);
}

void TestCrypt::roundTrip() {
    QFETCH(QString, text);
    const QString encoded = EncodePassword(text);
    QCOMPARE(encoded.size(), 2 * text.size());
    QVERIFY2(isUpperHex(encoded), qPrintable(encoded));
    QCOMPARE(DecodePassword(encoded), text);
    // A file edited to small letters still gives the same password.
    QCOMPARE(DecodePassword(encoded.toLower()), text);
}

// Pins the key step and its three constants: the delivered password file depends on both,
// and a decoder that fed the produced character into the key would still round-trip.
void TestCrypt::knownValues_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("encoded");
    QTest::newRow("password") << QStringLiteral("VALUTIVA") << QStringLiteral("C8E1BB6D0237D071");
    QTest::newRow("0 and 255") << (codes(1, 0) + codes(1, 255) + codes(1, 0) + codes(1, 255))
                               << QStringLiteral("9EA24ADB");
}

void TestCrypt::knownValues() {
    QFETCH(QString, text);
    QFETCH(QString, encoded);
    QCOMPARE(EncodePassword(text), encoded);
    QCOMPARE(DecodePassword(encoded), text);
}

void TestCrypt::decodeIgnoresOddLastDigit_data() {
    QTest::addColumn<QString>("lastDigit");
    QTest::newRow("hex digit") << QStringLiteral("7");
    QTest::newRow("small hex digit") << QStringLiteral("c");
    QTest::newRow("not a hex digit") << QStringLiteral("Z");
}

void TestCrypt::decodeIgnoresOddLastDigit() {
    QFETCH(QString, lastDigit);
    QCOMPARE(DecodePassword(lastDigit), QString());
    const QString encoded = EncodePassword(QStringLiteral("VALUTIVA"));
    QCOMPARE(DecodePassword(encoded + lastDigit), QStringLiteral("VALUTIVA"));
}

void TestCrypt::decodeRejectsNonHexPair_data() {
    QTest::addColumn<QString>("scrambled");
    QTest::newRow("G") << QStringLiteral("G0");
    QTest::newRow("second digit") << QStringLiteral("0g");
    QTest::newRow("blanks") << QStringLiteral("  ");
    QTest::newRow("digit and blank") << QStringLiteral("4 ");
    QTest::newRow("sign") << QStringLiteral("+1");
    QTest::newRow("later pair") << QStringLiteral("C8E1B-6D");
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0661\u0662");
    QTest::newRow("full-width letters") << QStringLiteral("\uFF21\uFF22");
}

void TestCrypt::decodeRejectsNonHexPair() {
    QFETCH(QString, scrambled);
    QVERIFY_THROWS_EXCEPTION(Crypt::CryptError, DecodePassword(scrambled));
}

void TestCrypt::runningKeyMovesOn() {
    // The same character at two positions scrambles to two different bytes.
    const QString twice = EncodePassword(QStringLiteral("AA"));
    QVERIFY(twice.left(2) != twice.mid(2, 2));
    const QString run = EncodePassword(QString(8, u'S'));
    QSet<QString> bytes;
    for (int i = 0; i < run.size(); i += 2) bytes.insert(run.mid(i, 2));
    QVERIFY2(bytes.size() > 1, qPrintable(run));

    // Passwords with the same first characters share the first digits, and only those.
    const QString a = EncodePassword(QStringLiteral("VALUTIVA"));
    const QString b = EncodePassword(QStringLiteral("VALU1234"));
    QCOMPARE(a.left(8), b.left(8));
    QVERIFY(a.mid(8, 2) != b.mid(8, 2));
}

// Why the store refuses passwords over 255 characters or with codes above 255: they do not
// come back as they were set.
void TestCrypt::beyondLimitsLosesCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("encodedLength");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("256 characters") << codes(256, 65, 0) << 0 << QString();
    QTest::newRow("257 characters") << codes(257, 65, 0) << 2 << codes(1, 65);
    QTest::newRow("code above 255") << QStringLiteral("\u0141ODZ") << 8 << QStringLiteral("AODZ");
    QTest::newRow("euro sign") << QStringLiteral("\u20AC") << 2 << QStringLiteral("\u00AC");
}

void TestCrypt::beyondLimitsLosesCharacters() {
    QFETCH(QString, text);
    QFETCH(int, encodedLength);
    QFETCH(QString, decoded);
    const QString encoded = EncodePassword(text);
    QCOMPARE(encoded.size(), encodedLength);
    const QString back = DecodePassword(encoded);
    QCOMPARE(back, decoded);
    QVERIFY(back != text);
}

// The count is one byte in this direction too: only the first (pairs mod 256) pairs are read.
void TestCrypt::decodeCountsPairsModulo256() {
    const QString pairs256 = QString(512, u'0');
    QCOMPARE(DecodePassword(pairs256), QString());
    const QString one = DecodePassword(pairs256 + QStringLiteral("00"));
    QCOMPARE(one.size(), 1);
    QCOMPARE(one, DecodePassword(QStringLiteral("00")));
    // Pairs past the count are not read, so they cannot fail.
    QCOMPARE(DecodePassword(QStringLiteral("00ZZ") + QString(510, u'0')), one);
}

QTEST_APPLESS_MAIN(TestCrypt)
#include "tst_crypt.moc"
