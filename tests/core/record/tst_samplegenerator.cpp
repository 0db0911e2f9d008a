/*
 * Runs the sample generator program as a child process and checks the register file it writes,
 * then checks the cards that sampleCard builds in memory. The two halves meet in
 * sameCountGivesSameBytes, which compares 881-byte slices of a generated file with the same cards
 * built directly. The tests that run the generator use file names inside a temporary directory
 * that is renewed before each test function.
 */
#include <QtTest>
#include <memory>
#include <set>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"
#include "support/FileBytes.h"

namespace {

struct Run {
    int exitCode;
    QByteArray errors;
};

// Blocks until the generator ends, up to 120 seconds. A timeout, a failed start or a crash gives
// exit code -1, so a test expecting 0 or 1 fails with a value of its own.
Run generate(const QStringList& args) {
    QProcess gen;
    gen.start(QStringLiteral(GEN_PATH), args);
    if (!gen.waitForFinished(120000) || gen.exitStatus() != QProcess::NormalExit)
        return {-1, "did not finish"};
    return {gen.exitCode(), gen.readAllStandardError()};
}

// The pattern alone would let 11 to 99 through, hence the numeric limit. "7", "07" and "10" pass;
// an empty text, "11" and "-1" do not.
bool isScore(const QString& text) {
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,2}$"));
    return digits.match(text).hasMatch() && text.toInt() <= 10;
}

}  // namespace

class TestSampleGenerator : public QObject {
    Q_OBJECT

private slots:
    void init();
    void sameCountGivesSameBytes();
    void refusesToOverwrite();
    void badArguments_data();
    void badArguments();
    void cardsAreWhatTheRegisterWrites();
    void cardsAreVaried();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSampleGenerator::init() {
    // Assigning the new directory destroys the previous one together with its files, so no test or
    // data row sees output left by another.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestSampleGenerator::sameCountGivesSameBytes() {
    const QString a = m_dir->filePath(QStringLiteral("a.pro"));
    const QString b = m_dir->filePath(QStringLiteral("b.pro"));
    const int n = 5000;  // more than one write chunk
    QCOMPARE(generate({a, QString::number(n)}).exitCode, 0);
    QCOMPARE(generate({b, QString::number(n)}).exitCode, 0);
    const QByteArray bytes = readFile(a);
    // 5000 cards of 881 bytes make 4405000 bytes, with no header, separator or trailer between or
    // around them.
    QCOMPARE(bytes.size(), n * 881);
    QVERIFY(bytes == readFile(b));
    // Card i of the file is sampleCard(i), so tests can rebuild any card on its own.
    for (int i : {0, 1, 4095, 4096, n - 1})
        QCOMPARE(bytes.mid(qsizetype(i) * 881, 881), bytesOf(sampleCard(quint64(i))));

    const QString empty = m_dir->filePath(QStringLiteral("empty.pro"));
    QCOMPARE(generate({empty, QStringLiteral("0")}).exitCode, 0);
    QCOMPARE(QFileInfo(empty).size(), 0);
}

void TestSampleGenerator::refusesToOverwrite() {
    const QString path = m_dir->filePath(QStringLiteral("Registro_Sondaggi.pro"));
    {
        // The inner scope closes the file, which flushes the text to disk before the generator
        // looks at the path.
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("the user's archive");
    }
    const Run run = generate({path, QStringLiteral("10")});
    QCOMPARE(run.exitCode, 1);
    QVERIFY(run.errors.contains("already exists"));
    QCOMPARE(readFile(path), QByteArray("the user's archive"));
}

void TestSampleGenerator::badArguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no arguments") << QStringList();
    QTest::newRow("no count") << QStringList{QStringLiteral("x.pro")};
    QTest::newRow("count not a number") << QStringList{QStringLiteral("x.pro"), "tanti"};
    QTest::newRow("negative count") << QStringList{QStringLiteral("x.pro"), "-1"};
    QTest::newRow("extra argument") << QStringList{QStringLiteral("x.pro"), "1", "2"};
}

void TestSampleGenerator::badArguments() {
    QFETCH(QStringList, args);
    // Moves the file name into the temporary directory, so a file created in spite of the bad
    // arguments is caught by the emptiness check below.
    if (!args.isEmpty()) args[0] = m_dir->filePath(args[0]);
    const Run run = generate(args);
    QVERIFY(run.exitCode != 0);
    QVERIFY(!run.errors.isEmpty());
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

// Each card is one that the register could have saved.
void TestSampleGenerator::cardsAreWhatTheRegisterWrites() {
    for (quint64 i = 0; i < 3000; ++i) {
        const TSchedaSondaggio card = sampleCard(i);
        // Building the same index twice must give the same bytes, with no dependence on earlier
        // calls.
        QCOMPARE(bytesOf(card), bytesOf(sampleCard(i)));
        const QString where = QStringLiteral("card %1").arg(i);
        const QString dataRit = GetField(card.DataRit);
        const QDate date = QDate::fromString(dataRit, QStringLiteral("dd/MM/yyyy"));
        QVERIFY2(date.isValid(), qPrintable(where));
        QVERIFY2(date.year() >= 2019 && date.year() <= 2026, qPrintable(where));
        // The date is stored twice, whole and in parts, and both must agree: "07", "Marzo" and
        // "2024" go with "07/03/2024".
        QCOMPARE(dataRit, buildDataRit(GetField(card.GiornoRit), GetField(card.MeseRit),
                                       GetField(card.AnnoRit)));
        // Needed besides the date check, because buildDataRit also accepts "MARZO" while this
        // lookup is case-sensitive.
        QVERIFY2(MonthTable::names().contains(GetField(card.MeseRit)), qPrintable(where));
        const QTime time = QTime::fromString(GetField(card.OraRit), QStringLiteral("HH:mm"));
        QVERIFY2(time.isValid(), qPrintable(where));
        QCOMPARE(GetField(card.OraRit),
                 buildOraRit(GetField(card.OreRit), GetField(card.MinutiRit)));
        QVERIFY2(isScore(GetField(card.GradPro)), qPrintable(where));
        QVERIFY2(isScore(GetField(card.GradDip)), qPrintable(where));
        const QString dataPro = GetField(card.DataPro);
        // An empty DataPro is allowed; a filled one must be a real date no later than DataRit.
        if (!dataPro.isEmpty()) {
            const QDate supplied = QDate::fromString(dataPro, QStringLiteral("dd/MM/yyyy"));
            QVERIFY2(supplied.isValid() && supplied <= date, qPrintable(where));
        }
        QVERIFY2(!GetField(card.Prodotto).isEmpty(), qPrintable(where));
        QVERIFY2(!GetField(card.Dipendente).isEmpty(), qPrintable(where));
        QVERIFY2(!GetField(card.Cliente).isEmpty(), qPrintable(where));
        const QByteArrayView flag = rawField(card.Ricontatta);
        QVERIFY2(flag == QByteArrayView("S\xEC") || flag == QByteArrayView("No"),
                 qPrintable(where));
        // Stored as the register stores it: trimmed, and the length byte within capacity.
        for (Campo c : kCampi) {
            const QByteArray raw = rawField(card, c).toByteArray();
            QVERIFY2(raw == raw.trimmed() || raw.isEmpty(), qPrintable(where));
            // rawField cuts an excessive length down to the capacity, so equality with the length
            // byte shows that it was within bounds. The cast to quint8 keeps lengths above 127,
            // possible in Feedback and Note, from turning negative where char is signed.
            QCOMPARE(int(quint8(bytesOf(card)[campoLayout(c).offset])), int(raw.size()));
        }
    }
}

void TestSampleGenerator::cardsAreVaried() {
    std::set<int> years;
    std::set<QByteArray> flags;
    // A field may land in both sets: each card adds it to one or the other, depending on whether
    // it is empty there.
    std::set<Campo> sometimesEmpty, sometimesFilled;
    bool accented = false, euro = false, fullFeedback = false;
    for (quint64 i = 0; i < 3000; ++i) {
        const TSchedaSondaggio card = sampleCard(i);
        years.insert(GetField(card.AnnoRit).toInt());
        flags.insert(rawField(card.Ricontatta).toByteArray());
        for (Campo c : kCampi)
            (rawField(card, c).isEmpty() ? sometimesEmpty : sometimesFilled).insert(c);
        for (Campo c : {Campo::Prodotto, Campo::Cliente, Campo::Dipendente}) {
            for (char b : rawField(card, c)) {
                // In Windows-1252 the accented letters lie at 0xC0 and above, apart from a few
                // such as 0x8A, and the euro sign is 0x80.
                if (quint8(b) >= 0xC0) accented = true;
                if (quint8(b) == 0x80) euro = true;
            }
        }
        // Feedback holds 250 bytes, so 240 counts as nearly full.
        if (rawField(card.Feedback).size() >= 240) fullFeedback = true;
    }
    QCOMPARE(years, (std::set<int>{2019, 2020, 2021, 2022, 2023, 2024, 2025, 2026}));
    QCOMPARE(flags.size(), std::size_t(2));
    // These fields must be empty on at least one card. The count after the loop then requires each
    // field of the record to be filled at least once.
    for (Campo c : {Campo::DataPro, Campo::CelDip, Campo::TelCel, Campo::Email, Campo::Feedback,
                    Campo::Note, Campo::Operatore})
        QVERIFY2(sometimesEmpty.count(c), campoLayout(c).name);
    QCOMPARE(int(sometimesFilled.size()), kCampoCount);
    QVERIFY(accented);
    QVERIFY(euro);
    QVERIFY(fullFeedback);
    QVERIFY(bytesOf(sampleCard(1)) != bytesOf(sampleCard(2)));
}

QTEST_APPLESS_MAIN(TestSampleGenerator)
#include "tst_samplegenerator.moc"
