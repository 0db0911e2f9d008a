// The card exports for other programs: the CSV text, how workbook cells are typed, and the
// temporary file that takes the target's name only when the export is whole.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <limits>

#include "core/Progress.h"
#include "core/export/CardExport.h"
#include "core/export/XlsxBook.h"
#include "core/record/SampleCards.h"
#include "support/FindTestCards.h"

using namespace Qt::StringLiterals;

namespace {

// A source of `count` cards with `text` in every cell, which fails after `failAfter`.
class PlainCards : public CardSource {
public:
    // The default failAfter of -1 equals no index, so the source never fails. The text is held as
    // a view, so its bytes must outlive the source; the literals used in these tests do.
    explicit PlainCards(qint64 count, qint64 failAfter = -1, QByteArrayView text = "x")
        : m_count(count), m_failAfter(failAfter), m_text(text) {}
    // Announces the count first, then hands over the same cells for every card under the numbers
    // 1, 2, 3 and so on. Nothing is built per card, which keeps even a full sheet or an endless
    // source cheap to produce. When the sink answers false the visit simply returns, without an
    // exception.
    void visit(CardSink& sink) const override {
        sink.expect(m_count);
        ExportCells cells;
        cells.fill(ExportCell{m_text, nullptr});
        for (qint64 i = 0; i < m_count; ++i) {
            // Thrown before card i + 1 is handed over, so the sink has taken exactly failAfter
            // cards: with 2500, cards 1 to 2500.
            if (i == m_failAfter) throw FileExport::Failed{};
            if (!sink.take(cells, i + 1)) return;
        }
    }

private:
    qint64 m_count;
    qint64 m_failAfter;
    QByteArrayView m_text;
};

// No end: only a cancel stops an export of these.
constexpr qint64 kEndless = std::numeric_limits<qint64>::max();

// Cancels at the first question after the writer has started.
class CancellingProgress : public Progress {
public:
    // The first call raises m_asked to 1 and lets the export go on; the second raises it to 2 and
    // answers false, as does each call after it.
    bool advance(qint64, qint64) override { return ++m_asked < 2; }

private:
    int m_asked = 0;
};

// A file that cannot be opened gives a text no export produces, so it is not mistaken for an empty
// file.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// The data tables carry these values as int, and the tests turn them back with Source(...), which
// spares declaring a metatype.
enum class Source { Stored, Edited, Archive };

// The three bytes are the UTF-8 byte order mark. They stand in a literal of their own because a
// hex escape takes every hex digit that follows: joined to "Data", the last one would swallow the
// D and the a.
const QByteArray kCsvHeader =
    "\xEF\xBB\xBF"
    "Data sondaggio;Ora sondaggio;Prodotto o servizio;Data fornitura;Voto;"
    "Dipendente fornitore del servizio;Tel. cellulare;Voto;Cognome e nome cliente;"
    "Tel. cellulare;E-mail;Feedback;Da ricontattare;Note;Operatore sondaggio\r\n";

}  // namespace

class TestCardExport : public QObject {
    Q_OBJECT

private:
    // Shared by all the tests of the class, which is why init() has to empty it.
    QTemporaryDir m_dir;

    // Exports grid rows and returns the path of the file, or an empty string if the export was not
    // written. Callers check for the empty string before they read the file.
    QString csvOf(const SurveyRows& rows, const QString& name) {
        const QString path = m_dir.filePath(name);
        const FileExport::Result r =
            FileExport::writeCards(path, FileExport::Format::Csv, QString(), GridCards(rows));
        return r.outcome == FileExport::Outcome::Written ? path : QString();
    }

    // Only the target and what the test left there: no temporary file stays behind.
    void onlyFiles(const QStringList& names) {
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        // The list comes sorted by name, so `names` must be in that order. A mismatch returns only
        // from this helper: the test is marked as failed but runs on.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name), names);
    }

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() {
        // Qt Test calls init() before each data row as well as each test, so no row sees files
        // left by the one before.
        for (const QString& f : QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(m_dir.filePath(f));
    }

    void csvValue_data() {
        QTest::addColumn<QString>("note");
        // Where the value comes from: typed over in the grid, stored in a card of the grid, or
        // stored in a card of the archive.
        QTest::addColumn<int>("source");
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QByteArray>("leftover");  // stored past the value's length
        for (const Source source : {Source::Stored, Source::Edited, Source::Archive}) {
            const char* const how = source == Source::Edited   ? " (edited)"
                                    : source == Source::Stored ? " (stored)"
                                                               : " (archive)";
            QTest::addRow("plain%s", how)
                << QStringLiteral("bene") << int(source) << QByteArray("bene") << QByteArray();
            QTest::addRow("empty%s", how)
                << QString() << int(source) << QByteArray() << QByteArray();
            QTest::addRow("separator%s", how)
                << QStringLiteral("a;b") << int(source) << QByteArray("\"a;b\"") << QByteArray();
            QTest::addRow("quotes%s", how) << QStringLiteral("dice \"sì\"") << int(source)
                                           << QByteArray("\"dice \"\"sì\"\"\"") << QByteArray();
            QTest::addRow("only a quote%s", how)
                << QStringLiteral("\"") << int(source) << QByteArray("\"\"\"\"") << QByteArray();
            QTest::addRow("line feed%s", how) << QStringLiteral("uno\ndue") << int(source)
                                              << QByteArray("\"uno\ndue\"") << QByteArray();
            QTest::addRow("carriage return%s", how) << QStringLiteral("uno\rdue") << int(source)
                                                    << QByteArray("\"uno\rdue\"") << QByteArray();
            QTest::addRow("tab and blanks kept%s", how) << QStringLiteral("a\tb   c") << int(source)
                                                        << QByteArray("a\tb   c") << QByteArray();
            QTest::addRow("trimmed%s", how) << QStringLiteral("  Verdi  ") << int(source)
                                            << QByteArray("Verdi") << QByteArray();
            QTest::addRow("euro and accents%s", how)
                << QStringLiteral("120 € più") << int(source)
                << QByteArray("120 \xE2\x82\xAC pi\xC3\xB9") << QByteArray();
            QTest::addRow("formula guarded, zeros as stored%s", how)
                << QStringLiteral("=1+1 0039") << int(source) << QByteArray("'=1+1 0039")
                << QByteArray();
            // Long values, whose plain start is copied in blocks before the rest is looked at.
            QTest::addRow("long plain%s", how)
                << QStringLiteral("Cliente molto soddisfatto del servizio ricevuto") << int(source)
                << QByteArray("Cliente molto soddisfatto del servizio ricevuto") << QByteArray();
            QTest::addRow("separator after the blocks%s", how)
                << QStringLiteral("Richiamare dopo le diciotto; chiede sconto") << int(source)
                << QByteArray("\"Richiamare dopo le diciotto; chiede sconto\"") << QByteArray();
            QTest::addRow("quotes after the blocks%s", how)
                << QStringLiteral("Cliente contento del lavoro, dice \"bravi\"") << int(source)
                << QByteArray("\"Cliente contento del lavoro, dice \"\"bravi\"\"\"")
                << QByteArray();
            QTest::addRow("line feed after an accent%s", how)
                << QStringLiteral("Soddisfatto però\nda richiamare") << int(source)
                << QByteArray("\"Soddisfatto per\xC3\xB2\nda richiamare\"") << QByteArray();
            QTest::addRow("accent after the blocks%s", how)
                << QStringLiteral("Cliente molto soddisfatto, però caro") << int(source)
                << QByteArray("Cliente molto soddisfatto, per\xC3\xB2 caro") << QByteArray();
            QTest::addRow("accent in the first block%s", how)
                << QStringLiteral("Revisione è fatta") << int(source)
                << QByteArray("Revisione \xC3\xA8 fatta") << QByteArray();
        }
        // A card keeps the bytes of a longer value it held before past the length of the new
        // one: none of them is written, nor changes how the value is written.
        for (const Source source : {Source::Stored, Source::Archive}) {
            const char* const how = source == Source::Stored ? " (stored)" : " (archive)";
            QTest::addRow("leftover separator and quote%s", how)
                << QStringLiteral("Ro") << int(source) << QByteArray("Ro")
                << QByteArray(";\"\r\n;\"\r\n;\"\r\n;\"\r\n;\"");
            QTest::addRow("leftover accents%s", how)
                << QStringLiteral("Soddisfatto") << int(source) << QByteArray("Soddisfatto")
                << QByteArray("\xE8\xE9\xF2\x80\xE8\xE9\xF2\x80\xE8\xE9\xF2\x80\xE8\xE9\xF2\x80");
            QTest::addRow("leftover after a quoted value%s", how)
                << QStringLiteral("a;b") << int(source) << QByteArray("\"a;b\"")
                << QByteArray("\"\"\"\"\"\"\"\"\xE9\xE9\xE9\xE9");
            QTest::addRow("empty, leftover%s", how)
                << QString() << int(source) << QByteArray() << QByteArray("x;y\"z\xE9\n");
        }
    }
    void csvValue() {
        QFETCH(QString, note);
        QFETCH(int, source);
        QFETCH(QByteArray, field);
        QFETCH(QByteArray, leftover);
        const bool edited = Source(source) == Source::Edited;
        TSchedaSondaggio card = sampleCard(3);
        PutField(card, Campo::Note, edited ? QStringLiteral("prima") : note);
        char* const stored = reinterpret_cast<char*>(&card) + campoLayout(Campo::Note).offset;
        QVERIFY(quint8(stored[0]) + leftover.size() <= campoLayout(Campo::Note).capacity);
        std::memcpy(stored + 1 + quint8(stored[0]), leftover.constData(),
                    std::size_t(leftover.size()));
        QString path;
        if (Source(source) == Source::Archive) {
            const QString archive = m_dir.filePath(QStringLiteral("archivio.pro"));
            QVERIFY(putArchiveBytes(
                archive, QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card))));
            path = m_dir.filePath(QStringLiteral("note.csv"));
            const FileExport::Result r = FileExport::writeCards(
                path, FileExport::Format::Csv, QString(), ArchiveCards(archive, CardConditions()));
            QCOMPARE(int(r.outcome), int(FileExport::Outcome::Written));
        } else {
            SurveyRows rows;
            rows.append(card);
            if (edited) rows.setText(0, colNote, note);
            path = csvOf(rows, QStringLiteral("note.csv"));
        }
        QVERIFY(!path.isEmpty());
        const QByteArray bytes = readAll(path);
        QVERIFY(bytes.startsWith(kCsvHeader));
        QVERIFY(bytes.endsWith("\r\n"));
        const QByteArray line = bytes.sliced(kCsvHeader.size()).chopped(2);
        // The note is the last but one value, before the operator's name.
        const QByteArray tail = ";" + field + ";" + GetField(card, Campo::Operatore).toUtf8();
        QVERIFY2(line.endsWith(tail), line.constData());
        QCOMPARE(line.count(';') - field.count(';'), kExportColumnCount - 1);
    }

    // A value that a spreadsheet program would run as a formula is written after a single
    // quote, whatever it comes from; with CsvValues::Exact as stored.
    void csvGuardsFormulas_data() {
        QTest::addColumn<QByteArray>("stored");  // Windows-1252
        QTest::addColumn<QByteArray>("guarded");
        QTest::addColumn<QByteArray>("exact");
        QTest::newRow("equals") << QByteArray("=HYPERLINK(\"http://x.it\")")
                                << QByteArray("\"'=HYPERLINK(\"\"http://x.it\"\")\"")
                                << QByteArray("\"=HYPERLINK(\"\"http://x.it\"\")\"");
        QTest::newRow("plus, a telephone")
            << QByteArray("+39 333 1234567") << QByteArray("'+39 333 1234567")
            << QByteArray("+39 333 1234567");
        QTest::newRow("minus") << QByteArray("-5") << QByteArray("'-5") << QByteArray("-5");
        QTest::newRow("at, with a separator")
            << QByteArray("@SOMMA(1;2)") << QByteArray("\"'@SOMMA(1;2)\"")
            << QByteArray("\"@SOMMA(1;2)\"");
        // Trimmed, as every value: the character under them is the one looked at.
        QTest::newRow("tab before an equals")
            << QByteArray("\t=1+1") << QByteArray("'=1+1") << QByteArray("=1+1");
        QTest::newRow("carriage return before a minus")
            << QByteArray("\r\n-1") << QByteArray("'-1") << QByteArray("-1");
        QTest::newRow("equals, accent after")
            << QByteArray("=caff\xE8") << QByteArray("'=caff\xC3\xA8")
            << QByteArray("=caff\xC3\xA8");
        QTest::newRow("long, blocks after")
            << QByteArray("-Cliente molto soddisfatto del servizio")
            << QByteArray("'-Cliente molto soddisfatto del servizio")
            << QByteArray("-Cliente molto soddisfatto del servizio");
        // Not leading: written as they are.
        QTest::newRow("equals inside")
            << QByteArray("1+1=2") << QByteArray("1+1=2") << QByteArray("1+1=2");
        QTest::newRow("e-mail") << QByteArray("mario@rossi.it") << QByteArray("mario@rossi.it")
                                << QByteArray("mario@rossi.it");
        QTest::newRow("date with minus")
            << QByteArray("2023-06-15") << QByteArray("2023-06-15") << QByteArray("2023-06-15");
        QTest::newRow("tab inside")
            << QByteArray("a\t=b") << QByteArray("a\t=b") << QByteArray("a\t=b");
        QTest::newRow("apostrophe first")
            << QByteArray("'=1") << QByteArray("'=1") << QByteArray("'=1");
    }
    void csvGuardsFormulas() {
        QFETCH(QByteArray, stored);
        QFETCH(QByteArray, guarded);
        QFETCH(QByteArray, exact);
        TSchedaSondaggio card = sampleCard(3);
        setRaw(card, Campo::Note, stored);
        const QString archive = m_dir.filePath(QStringLiteral("archivio.pro"));
        QVERIFY(putArchiveBytes(
            archive, QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card))));
        // The card's line up to its note: the line of the card with no note.
        const QString path = m_dir.filePath(QStringLiteral("note.csv"));
        TSchedaSondaggio noNote = card;
        setRaw(noNote, Campo::Note, QByteArray());
        SurveyRows plain;
        plain.append(noNote);
        QCOMPARE(FileExport::writeCards(path, FileExport::Format::Csv, QString(), GridCards(plain))
                     .outcome,
                 FileExport::Outcome::Written);
        const QByteArray tail = ";" + GetField(card, Campo::Operatore).toUtf8() + "\r\n";
        const QByteArray before = readAll(path).chopped(tail.size());
        const auto note = [&](const QString& file) {
            const QByteArray bytes = readAll(file);
            if (!bytes.startsWith(before) || !bytes.endsWith(tail)) return QByteArray("<no line>");
            return bytes.sliced(before.size()).chopped(tail.size());
        };
        for (const FileExport::CsvValues values :
             {FileExport::CsvValues::Guarded, FileExport::CsvValues::Exact}) {
            const QByteArray& expected = values == FileExport::CsvValues::Guarded ? guarded : exact;
            QCOMPARE(
                FileExport::writeCards(path, FileExport::Format::Csv, QString(),
                                       ArchiveCards(archive, CardConditions()), nullptr, values)
                    .outcome,
                FileExport::Outcome::Written);
            QCOMPARE(note(path), expected);
            SurveyRows rows;
            rows.append(card);
            QCOMPARE(FileExport::writeCards(path, FileExport::Format::Csv, QString(),
                                            GridCards(rows), nullptr, values)
                         .outcome,
                     FileExport::Outcome::Written);
            QCOMPARE(note(path), expected);
            rows.setText(0, colNote, QString::fromLatin1(stored));
            QCOMPARE(FileExport::writeCards(path, FileExport::Format::Csv, QString(),
                                            GridCards(rows), nullptr, values)
                         .outcome,
                     FileExport::Outcome::Written);
            QCOMPARE(note(path), expected);
        }
        QVERIFY(FileExport::looksLikeFormula(stored) == (guarded != exact));
    }

    void csvHoldsEveryRowInOrder_data() {
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("every");  // only every n-th card is chosen (from the archive)
        QTest::newRow("grid") << int(Source::Stored) << 1;
        QTest::newRow("archive") << int(Source::Archive) << 1;
        QTest::newRow("archive, every third card") << int(Source::Archive) << 3;
    }
    void csvHoldsEveryRowInOrder() {
        // More than one chunk of output and many blocks of cards, so the rows cross the
        // chunks' edges and the blocks made on different threads.
        QFETCH(int, source);
        QFETCH(int, every);
        SurveyRows rows;
        QByteArray archiveBytes;
        const int count = 80000;
        QByteArray expected = kCsvHeader;
        for (int i = 0; i < count; ++i) {
            TSchedaSondaggio card = sampleCard(quint64(i));
            // The card's number, to choose by.
            PutField(card, Campo::Operatore, QString::number(i));
            archiveBytes.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
            rows.append(card);
            if (i % every != 0) continue;
            QStringList values;
            for (const ExportColumn& c : kExportColumns) {
                QString v = GetField(card, campoOfColumn(c.column));
                // A telephone "+39 ..." among them: guarded as a formula would be.
                if (!v.isEmpty() && u"=+-@"_s.contains(v.front())) v.prepend(u'\'');
                values << (v.contains(u';') || v.contains(u'"')
                               ? u'"' + QString(v).replace(u'"', QStringLiteral("\"\"")) + u'"'
                               : v);
            }
            expected += values.join(u';').toUtf8() + "\r\n";
        }
        QVERIFY(expected.size() > 2 * (4 << 20) / every);
        QString path;
        if (Source(source) == Source::Archive) {
            const QString archive = m_dir.filePath(QStringLiteral("archivio.pro"));
            QVERIFY(putArchiveBytes(archive, archiveBytes));
            path = m_dir.filePath(QStringLiteral("many.csv"));
            const ArchiveCards cards(archive, chooseWhere([every](const TSchedaSondaggio& card) {
                                         return GetField(card, Campo::Operatore).toInt() % every ==
                                                0;
                                     }));
            const FileExport::Result r =
                FileExport::writeCards(path, FileExport::Format::Csv, QString(), cards);
            QCOMPARE(int(r.outcome), int(FileExport::Outcome::Written));
            QCOMPARE(r.cards, qint64((count + every - 1) / every));
        } else {
            path = csvOf(rows, QStringLiteral("many.csv"));
        }
        QVERIFY(!path.isEmpty());
        QVERIFY(readAll(path) == expected);
    }

    void spreadsheetDays_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("day");  // -1: no date cell, the text stays
        QTest::newRow("a day") << QStringLiteral("15/06/2023") << 45092.0;
        QTest::newRow("leap day") << QStringLiteral("29/02/2024") << 45351.0;
        // Spreadsheets count a 29 February 1900 that never existed as day 60, so 1 March 1900 is
        // day 61, and from there on their numbers agree with the calendar.
        QTest::newRow("first agreed day") << QStringLiteral("01/03/1900") << 61.0;
        QTest::newRow("last day") << QStringLiteral("31/12/9999") << 2958465.0;
        // Before March 1900 the spreadsheet's number and the real calendar differ by a day, so the
        // date stays text.
        QTest::newRow("before March 1900") << QStringLiteral("28/02/1900") << -1.0;
        QTest::newRow("impossible day") << QStringLiteral("31/02/2023") << -1.0;
        QTest::newRow("no leap day") << QStringLiteral("29/02/2023") << -1.0;
        // Only two-digit days and months with a four-digit year count as a date. A shorter form,
        // another order or a blank in front is left as the text it is.
        QTest::newRow("short form") << QStringLiteral("1/6/2023") << -1.0;
        QTest::newRow("other order") << QStringLiteral("2023/06/15") << -1.0;
        QTest::newRow("blank around") << QStringLiteral(" 15/06/2023") << -1.0;
        QTest::newRow("empty") << QString() << -1.0;
    }
    void spreadsheetDays() {
        QFETCH(QString, text);
        QFETCH(double, day);
        // Turns the -1 of the table into an empty optional. No valid row has a negative day, so
        // the mark cannot hide a real result.
        const std::optional<double> expected = day < 0 ? std::nullopt : std::optional<double>(day);
        QCOMPARE(spreadsheetDay(QStringView(text)), expected);
        // The overload for bytes must agree with the one for UTF-16 text on every row, accepted or
        // refused.
        QCOMPARE(spreadsheetDay(QByteArrayView(text.toLatin1())), expected);
    }

    void anExportTakesTheTargetsNameOnlyWhenWhole_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<qint64>("cards");
        QTest::addColumn<qint64>("failAfter");  // -1: never
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("outcome");
        using FileExport::Outcome;
        for (const QString& format : {QStringLiteral("csv"), QStringLiteral("xlsx")}) {
            const QByteArray f = format.toLatin1();
            QTest::addRow("%s written", f.constData())
                << format << qint64(5000) << qint64(-1) << false << int(Outcome::Written);
            // Fails after half of the cards, when the writer has already taken 2500 of them.
            QTest::addRow("%s failing", f.constData())
                << format << qint64(5000) << qint64(2500) << false << int(Outcome::Failed);
            // The source has practically no end, so this row finishes only if the cancel really
            // reaches the visit and stops it.
            QTest::addRow("%s cancelled", f.constData())
                << format << kEndless << qint64(-1) << true << int(Outcome::Cancelled);
        }
    }
    void anExportTakesTheTargetsNameOnlyWhenWhole() {
        QFETCH(QString, format);
        QFETCH(qint64, cards);
        QFETCH(qint64, failAfter);
        QFETCH(bool, cancel);
        QFETCH(int, outcome);
        const QString target = m_dir.filePath(QStringLiteral("Registro.") + format);
        {
            // The inner block closes the older file before the export starts, so its text is on
            // disk and no open handle stands in the way of replacing it.
            QFile old(target);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the older file");
        }
        CancellingProgress progress;
        const FileExport::Result result =
            FileExport::writeCards(target, *FileExport::formatOf(target), QStringLiteral("Foglio"),
                                   PlainCards(cards, failAfter), cancel ? &progress : nullptr);
        QCOMPARE(int(result.outcome), outcome);
        // Checked for all three outcomes: written, failed or cancelled, the folder holds the
        // target alone.
        onlyFiles({QFileInfo(target).fileName()});
        if (result.outcome == FileExport::Outcome::Written) {
            QCOMPARE(result.cards, cards);
            // At least one byte for each of the 5000 cards, far more than the older text, so the
            // target has really been replaced.
            QVERIFY(readAll(target).size() > 5000);
        } else {
            // An export that did not finish must leave the earlier file byte for byte as it was.
            QCOMPARE(readAll(target), QByteArray("the older file"));
        }
    }

    void aSheetHoldsAsManyCardsAsItHasRows_data() {
        QTest::addColumn<qint64>("cards");
        QTest::addColumn<int>("outcome");
        // One row of the sheet is not available to cards, so the fullest sheet holds kMaxRows - 1
        // of them and one card more is refused.
        QTest::newRow("every row") << XlsxBook::kMaxRows - 1 << int(FileExport::Outcome::Written);
        QTest::newRow("one too many")
            << XlsxBook::kMaxRows << int(FileExport::Outcome::TooManyCards);
    }
    void aSheetHoldsAsManyCardsAsItHasRows() {
        QFETCH(qint64, cards);
        QFETCH(int, outcome);
        const QString target = m_dir.filePath(QStringLiteral("Pieno.xlsx"));
        // Empty cells keep the work small although the number of cards is at its limit.
        const FileExport::Result result = FileExport::writeCards(
            target, FileExport::Format::Xlsx, QStringLiteral("Foglio"), PlainCards(cards, -1, ""));
        QCOMPARE(int(result.outcome), outcome);
        // A refused export must not leave even a partial workbook under the target's name.
        QCOMPARE(QFile::exists(target), result.outcome == FileExport::Outcome::Written);
        onlyFiles(QFile::exists(target) ? QStringList{QStringLiteral("Pieno.xlsx")}
                                        : QStringList{});
    }

    void aTargetThatCannotBeWrittenFails_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder") << QString();
        QTest::newRow("missing folder") << QStringLiteral("manca/Registro.csv");
    }
    void aTargetThatCannotBeWrittenFails() {
        QFETCH(QString, target);
        // An empty target stands for the test folder itself, a path that exists but cannot be
        // replaced by a file. The other row names a file in a folder that was never made.
        const QString path = target.isEmpty() ? m_dir.path() : m_dir.filePath(target);
        const FileExport::Result result =
            FileExport::writeCards(path, FileExport::Format::Csv, QString(), PlainCards(3));
        QCOMPARE(result.outcome, FileExport::Outcome::Failed);
        // No temporary file may remain either, whichever step of the export failed.
        onlyFiles({});
    }

    void formatFromTheEnding_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("format");  // -1: none
        QTest::newRow("xlsx") << QStringLiteral("a.xlsx") << int(FileExport::Format::Xlsx);
        // Capital letters in the ending make no difference.
        QTest::newRow("XLSX") << QStringLiteral("A.XLSX") << int(FileExport::Format::Xlsx);
        // The dot in the folder's name must not be taken for the start of the ending.
        QTest::newRow("csv") << QStringLiteral("dir.x/a.csv") << int(FileExport::Format::Csv);
        QTest::newRow("xls") << QStringLiteral("a.xls") << -1;
        // The name is the bare word without a dot, so it has no ending and no format.
        QTest::newRow("no ending") << QStringLiteral("csv") << -1;
    }
    void formatFromTheEnding() {
        QFETCH(QString, name);
        QFETCH(int, format);
        const std::optional<FileExport::Format> f = FileExport::formatOf(name);
        QCOMPARE(f ? int(*f) : -1, format);
    }
};

QTEST_GUILESS_MAIN(TestCardExport)
#include "tst_cardexport.moc"
