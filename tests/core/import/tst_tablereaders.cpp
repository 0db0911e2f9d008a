/*
 * Checks that CSV and XLSX tables come out as the right cells with the right row numbers. Each
 * test writes a file into a temporary directory, opens it with openTable and collects the rows,
 * either straight through with next or part by part with nextPart. Both ways must agree, including
 * on numbers, which count rows that are left out as empty. Other tests cover files that must be
 * refused with ReadError and how a number format decides between date, time and number. The large
 * files are generated next to their expected rows, so a change to one must be made to the other.
 */
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "HandWorkbook.h"
#include "core/import/TableReader.h"
#include "core/import/XlsxReader.h"

using namespace CardImport;
using HandWorkbook::writeWorkbook;

namespace {

// `rows` and `numbers` run in parallel: the number at an index belongs to the row at that index.
// The remaining fields are filled only by readParts.
struct ReadRows {
    QList<QStringList> rows;
    QList<qint64> numbers;
    int parts = 0;                  // read a part at a time: the parts
    qint64 position = 0, size = 0;  // how far the reader came, of how much
};

// An empty sheet name stands for the first sheet of a workbook. A ReadError passes through to the
// caller, which loses the rows read so far; csvUnclosedQuote therefore drives the reader itself.
ReadRows readAll(const QString& path, const QString& sheet = QString()) {
    ReadRows read;
    const auto reader = openTable(path, sheet);
    TableRow row;
    while (reader->next(row)) {
        read.rows << row.cells;
        read.numbers << row.number;
    }
    return read;
}

// The rows of every part of the table, each part read apart, in order.
ReadRows readParts(const QString& path) {
    ReadRows read;
    const auto reader = openTable(path);
    // A table that cannot be split gives an empty result with zero parts, so a test that expects
    // rows fails on it rather than passing unnoticed.
    if (!reader->splits()) return read;
    TableRow row;
    // A null part marks the end. Parts are read one after another here, each to its end before the
    // next is asked for.
    while (const auto part = reader->nextPart()) {
        ++read.parts;
        while (part->next(row)) {
            read.rows << row.cells;
            read.numbers << row.number;
        }
    }
    // Taken after the last part, when the position should have reached the size.
    read.position = reader->position();
    read.size = reader->size();
    return read;
}

}  // namespace

class TestTableReaders : public QObject {
    Q_OBJECT

private slots:
    void csv_data();
    void csv();
    void csvUnclosedQuote();
    void csvAcrossReads();
    void csvParts();
    void xlsxFirstSheet();
    void xlsxNamedSheet();
    void xlsxDate1904();
    void xlsxParts_data();
    void xlsxParts();
    void refusedFiles_data();
    void refusedFiles();
    void numberFormats_data();
    void numberFormats();
};

void TestTableReaders::csv_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<QStringList>>("rows");
    QTest::addColumn<QList<qint64>>("numbers");

    // The literal is broken after \xBF because a hex escape takes in every hex digit that follows,
    // and the "a" would become part of it.
    QTest::newRow("UTF-8 with its mark, ';'")
        << QByteArray(
               "\xEF\xBB\xBF"
               "a;b\r\n\xC3\xA0;\xE2\x82\xAC\r\n")
        << QList<QStringList>{{"a", "b"}, {"à", "€"}} << QList<qint64>{1, 2};
    // The ";" inside the quoted value must not be taken for the separator.
    QTest::newRow("UTF-8 without mark, ','")
        << QByteArray("a,b\nx,\"y;z,w\"\n") << QList<QStringList>{{"a", "b"}, {"x", "y;z,w"}}
        << QList<qint64>{1, 2};
    // \xE0 followed by ";" is not valid UTF-8, so the bytes have to be read as Windows-1252, where
    // \xE0 is à, \x80 is € and \xAB is «.
    QTest::newRow("Windows-1252") << QByteArray("a;b\r\n\xE0;\x80 \xAB\r\n")
                                  << QList<QStringList>{{"a", "b"}, {"à", "€ «"}}
                                  << QList<qint64>{1, 2};
    // With both characters in the header the ";" separates, and "1,5" stays one value.
    QTest::newRow("commas in a ';' file")
        << QByteArray("a;b;c,d\r\n1,5;2\r\n") << QList<QStringList>{{"a", "b", "c,d"}, {"1,5", "2"}}
        << QList<qint64>{1, 2};
    // The second row spans three lines of the file but counts as one, so "z" is row 3. The empty
    // quoted cell after "z" is dropped from the end of its row.
    QTest::newRow("doubled quotes and line breaks inside")
        << QByteArray("a;b\r\n\"he said \"\"hi\"\"\";\"line1\r\nline2\nline3\"\r\nz;\"\"\r\n")
        << QList<QStringList>{{"a", "b"}, {"he said \"hi\"", "line1\r\nline2\nline3"}, {"z"}}
        << QList<qint64>{1, 2, 3};
    QTest::newRow("a quote inside a plain value")
        << QByteArray("a\r\n5\" pollici\r\n") << QList<QStringList>{{"a"}, {"5\" pollici"}}
        << QList<qint64>{1, 2};
    // The apostrophe goes only where it stands before the "+" or the "="; "'abc" and a lone
    // apostrophe are ordinary text and keep it.
    QTest::newRow("the exports' guard taken off")
        << QByteArray("a\r\n'+39 333\r\n'=1+1\r\n'abc\r\n'\r\n")
        << QList<QStringList>{{"a"}, {"+39 333"}, {"=1+1"}, {"'abc"}, {"'"}}
        << QList<qint64>{1, 2, 3, 4, 5};
    // Rows 2 and 3 have no text and are skipped, yet "x" is still row 4. Empty cells are cut from
    // the end of a row but kept at its start, and the last row counts although no line end follows
    // it.
    QTest::newRow("empty rows left out, counted")
        << QByteArray("a;b\r\n\r\n;\r\nx;\r\n;y")
        << QList<QStringList>{{"a", "b"}, {"x"}, {"", "y"}} << QList<qint64>{1, 4, 5};
    QTest::newRow("old Mac line ends")
        << QByteArray("a;b\rc;d\r") << QList<QStringList>{{"a", "b"}, {"c", "d"}}
        << QList<qint64>{1, 2};
}

void TestTableReaders::csv() {
    QFETCH(QByteArray, bytes);
    QFETCH(QList<QStringList>, rows);
    QFETCH(QList<qint64>, numbers);
    QTemporaryDir dir;
    // The capital ending checks that the file type is recognised whatever its case.
    const QString path = dir.filePath(QStringLiteral("schede.CSV"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    // Closing writes out what QFile still buffers; the reader opens the file on its own and would
    // otherwise miss it.
    file.close();
    const ReadRows read = readAll(path);
    QCOMPARE(read.rows, rows);
    QCOMPARE(read.numbers, numbers);
}

void TestTableReaders::csvUnclosedQuote() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("schede.csv"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("a;b\r\nx;y\r\n\"open;z\r\n");
    file.close();
    const auto reader = openTable(path);
    TableRow row;
    QVERIFY(reader->next(row));
    QVERIFY(reader->next(row));
    try {
        // The error is due only when the faulty row is asked for: the two good rows before it must
        // have been delivered.
        reader->next(row);
        QFAIL("an unclosed quote was read");
    } catch (const ReadError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("riga 3")), qPrintable(e.message()));
    }
}

// A file of several megabytes, read a part at a time: values, quoted ones and line ends cut at
// every kind of place by the end of a part.
void TestTableReaders::csvAcrossReads() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grande.csv"));
    QByteArray bytes = "a;b;c\r\n";
    QList<QStringList> expected{{"a", "b", "c"}};
    for (int n = 0; n < 9000; ++n) {
        // Lengths run from 1 to 700 and, for the quoted value, in a cycle of 300, so cell and row
        // ends keep shifting against any fixed read size.
        const QByteArray plain = QByteArray(n % 700 + 1, char('a' + n % 26));
        const QByteArray quoted = "x;\"" + QByteArray(n % 300, 'q') + "\"\"\r\n";
        // `quoted` is the value as it should be read, with separator, quotes and line end in it;
        // doubling its quotes makes the written form. The euro sign takes three bytes, so a read
        // may also end in the middle of a character.
        bytes += plain + ";\"" + QByteArray(quoted).replace("\"", "\"\"") + "\";\xE2\x82\xAC" +
                 QByteArray::number(n) + (n % 2 ? "\r\n" : "\n");
        expected << QStringList{QString::fromLatin1(plain), QString::fromLatin1(quoted),
                                QStringLiteral("€") + QString::number(n)};
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Keeps the test meaningful: with less data the file might fit in a single read.
    QVERIFY(bytes.size() > 3 * (1 << 20));
    const ReadRows read = readAll(path);
    QCOMPARE(read.rows.size(), expected.size());
    QCOMPARE(read.rows, expected);
}

// The parts a CSV file is cut into, each read apart, give the rows of the whole and their
// numbers: blank rows and every kind of line end counted, line breaks inside quotes not, a
// quote inside a plain value kept as text, a "\r" and its "\n" never parted.
void TestTableReaders::csvParts() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parti.csv"));
    QByteArray bytes = "a;b\n";
    QList<QStringList> expected{{"a", "b"}};
    QList<qint64> numbers{1};
    qint64 number = 1;
    const QList<QByteArray> ends{"\n", "\r\n", "\r"};
    // Line ends repeat every 3 rows, cell shapes every 4 and blank rows every 7. These share no
    // factor, so each combination occurs within 84 rows. For n = 0 the blank row is number 2 and
    // the row with values number 3; n = 1 gives row 4.
    for (int n = 0; n < 40000; ++n) {
        const QByteArray end = ends[n % 3];
        if (n % 7 == 0) {     // a blank row, counted but not read
            bytes += "\r\n";  // after a "\r", a "\n" alone would end the same row
            ++number;
        }
        const QByteArray filler(n % 61, char('a' + n % 26));
        switch (n % 4) {
            case 0:
                // The quoted value holds "\r\n", a bare "\n", a doubled quote and a ";". A cut at
                // any of these line breaks would split the row and put the later numbers out.
                bytes += filler + ";\"x\r\ny\"\"\n;\"" + end;
                expected << QStringList{QString::fromLatin1(filler), QStringLiteral("x\r\ny\"\n;")};
                break;
            case 1:
                // The quote comes after a "v", so it opens nothing, and the ";" behind it still
                // separates.
                bytes += "v" + filler + "\"w;x" + end;
                expected << QStringList{u'v' + QString::fromLatin1(filler) + u'"' + u'w',
                                        QStringLiteral("x")};
                break;
            case 2:
                // An empty quoted cell comes first, then a value whose last character is a quote:
                // three quotes in a row, two for the character and one to close.
                bytes += "\"\";\"" + filler + "\"\"\"" + end;
                expected << QStringList{QString(), QString::fromLatin1(filler) + u'"'};
                break;
            default:
                // Four quotes are a value of one quote character.
                bytes += QByteArray::number(n) + ";\"\"\"\"" + end;
                expected << QStringList{QString::number(n), QStringLiteral("\"")};
                break;
        }
        numbers << ++number;
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // More than 1 MiB, so that the reader has reason to make the several parts checked below.
    QVERIFY(bytes.size() > 4 * (1 << 18));

    // The whole read comes first: if it fails, the fault lies in the reading of rows rather than
    // in the cutting.
    const ReadRows whole = readAll(path);
    QCOMPARE(whole.rows, expected);
    QCOMPARE(whole.numbers, numbers);

    const ReadRows parted = readParts(path);
    QVERIFY(parted.parts > 4);
    QCOMPARE(parted.position, parted.size);
    QCOMPARE(parted.rows, expected);
    QCOMPARE(parted.numbers, numbers);
}

// Rows 2 and 4 are missing from the result but not from the numbering. The empty cell before "x"
// holds its place, so that later cells stay under their headers.
void TestTableReaders::xlsxFirstSheet() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    QVERIFY(writeWorkbook(path));
    const ReadRows read = readAll(path);
    const QList<QStringList> expected = {
        {"Data", "Nome & \"cognome\"", "abcd"},
        {"01/01/2024", " Città € à ", "Sì", "7,5", "13:30", "", "x"},
        {"31/12/1899", "No", "10", "3331234567", "riga1\nriga2"},
    };
    QCOMPARE(read.rows, expected);
    // The parentheses are needed because the macro would otherwise split its arguments at the
    // commas inside the braces.
    QCOMPARE(read.numbers, (QList<qint64>{1, 3, 5}));
}

void TestTableReaders::xlsxNamedSheet() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    QVERIFY(writeWorkbook(path));
    QCOMPARE(readAll(path, QStringLiteral("Secondo")).rows, QList<QStringList>{{"Solo"}});
    QCOMPARE(readAll(path, QStringLiteral("Primo")).rows.size(), 3);
    try {
        readAll(path, QStringLiteral("Terzo"));
        QFAIL("a sheet that is not there was read");
    } catch (const ReadError& e) {
        // The message must name the sheet that was asked for.
        QVERIFY(e.message().contains(QStringLiteral("«Terzo»")));
    }
}

// The same cell reads 01/01/2024 in xlsxFirstSheet. Counting days from 1904 instead of 1900 moves
// a date on by 1462 days, four years and one day, which gives 02/01/2028.
void TestTableReaders::xlsxDate1904() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("libro.xlsx"));
    QVERIFY(writeWorkbook(path, true));
    QCOMPARE(readAll(path).rows[1][0], QStringLiteral("02/01/2028"));
}

// A sheet cut into parts where its rows end, each read apart, gives the rows of the whole and
// their numbers, whether its names have a prefix, its rows a number or its data no row at all.
void TestTableReaders::xlsxParts_data() {
    QTest::addColumn<QByteArray>("prefix");  // of every name of the sheet: "" or "x:"
    QTest::addColumn<bool>("numbered");      // each row says its number
    QTest::addColumn<int>("rows");
    QTest::newRow("plain names, numbered") << QByteArray() << true << 3000;
    QTest::newRow("prefixed names") << QByteArray("x:") << true << 3000;
    QTest::newRow("rows without their number") << QByteArray() << false << 3000;
    QTest::newRow("no row at all") << QByteArray("x:") << true << 0;
}

void TestTableReaders::xlsxParts() {
    QFETCH(QByteArray, prefix);
    QFETCH(bool, numbered);
    QFETCH(int, rows);
    const QByteArray p = prefix;
    // The prefix carries its colon, so chopped(1) turns "x:" into the "x" of xmlns:x. The
    // dimension says A1:B9 whatever is written below, so the expected rows come out only if the
    // reader does not limit itself to it.
    QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<" + p + "worksheet xmlns" +
                       (p.isEmpty() ? QByteArray() : ":" + p.chopped(1)) +
                       "=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><" + p +
                       "dimension ref=\"A1:B9\"/>";
    // Without rows the element closes itself, and its end tag is left out further down.
    sheet += "<" + p + (rows == 0 ? "sheetData/>" : "sheetData>");
    QList<QStringList> expected;
    QList<qint64> numbers;
    qint64 number = 0;
    for (int n = 0; n < rows; ++n) {
        // In a numbered sheet n = 0 is row 2 and the empty row after it row 3, then n = 1 to 4 are
        // rows 4 to 7 and n = 5 jumps to 9. Without numbers nothing may be skipped, since position
        // alone gives the number.
        number += n % 5 == 0 && numbered ? 2 : 1;  // a numbered sheet leaves rows out
        const QByteArray text = QByteArray(50 + n % 200, char('a' + n % 26));
        const QByteArray r =
            numbered ? QByteArray(" r=\"" + QByteArray::number(number) + "\"") : QByteArray();
        // The cells carry no reference, so their column follows from their order. The entities
        // must come back as "&" and "<".
        sheet += "<" + p + "row" + r + "><" + p + "c t=\"inlineStr\"><" + p + "is><" + p + "t>" +
                 text + " &amp; &lt;</" + p + "t></" + p + "is></" + p + "c><" + p + "c><" + p +
                 "v>" + QByteArray::number(n) + "</" + p + "v></" + p + "c></" + p + "row>\n";
        expected << QStringList{QString::fromLatin1(text) + QStringLiteral(" & <"),
                                QString::number(n)};
        numbers << number;
        // In an unnumbered sheet a part can only number its rows rightly if the empty ones before
        // it were counted as well.
        if (n % 7 == 0) {  // an empty row: counted, not read
            ++number;
            const QByteArray emptyR =
                numbered ? QByteArray(" r=\"" + QByteArray::number(number) + "\"") : QByteArray();
            sheet += "<" + p + "row" + emptyR + "/>\n";
        }
    }
    if (rows > 0) sheet += "</" + p + "sheetData>";
    sheet += "<" + p + "pageMargins left=\"0.7\"/></" + p + "worksheet>";
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("parti.xlsx"));
    QVERIFY(writeWorkbook(path, false, sheet));

    const ReadRows parted = readParts(path);
    QCOMPARE(parted.rows, expected);
    QCOMPARE(parted.numbers, numbers);
    QCOMPARE(readAll(path).rows, expected);
    // A sheet without rows only has to give none; how many parts it makes is left open.
    if (rows > 0) QVERIFY(parted.parts > 2);
}

void TestTableReaders::refusedFiles_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // The ending picks the kind of reader, then the content fails as a workbook. In the next case
    // the content would do as CSV, but the ending is not accepted.
    QTest::newRow("not a zip") << "libro.xlsx" << QByteArray("a;b\r\n");
    QTest::newRow("another ending") << "schede.txt" << QByteArray("a;b\r\n");
}

void TestTableReaders::refusedFiles() {
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    QFile file(dir.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Unlike an unclosed quote, these files must fail on opening, before any row is asked for.
    QVERIFY_THROWS_EXCEPTION(ReadError, openTable(file.fileName()));
}

void TestTableReaders::numberFormats_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("shown");
    using S = XlsxReader::Shown;
    QTest::newRow("date") << "dd/mm/yyyy" << int(S::Date);
    QTest::newRow("LibreOffice's date") << "DD/MM/YY" << int(S::Date);
    // A format with both a date and a time counts as a date.
    QTest::newRow("date and time") << "d/m/yyyy h:mm" << int(S::Date);
    QTest::newRow("time") << "hh:mm" << int(S::Time);
    // The brackets around the hours must not hide them, whereas "[Red]" below holds a "d" that
    // must not make a date.
    QTest::newRow("elapsed time") << "[h]:mm:ss" << int(S::Time);
    QTest::newRow("number") << "0.00" << int(S::Number);
    // Quoted text is shown as it stands, so its "d" and "y" are not date codes. The backslash in
    // the next case does the same for a single letter.
    QTest::newRow("quoted letters") << "\"day\" 0" << int(S::Number);
    QTest::newRow("escaped letter") << "0\\d" << int(S::Number);
    QTest::newRow("colour and currency") << "[Red][$€-410] #,##0.00" << int(S::Number);
}

void TestTableReaders::numberFormats() {
    QFETCH(QString, code);
    QFETCH(int, shown);
    QCOMPARE(int(shownByFormat(code)), shown);
}

QTEST_GUILESS_MAIN(TestTableReaders)
#include "tst_tablereaders.moc"
