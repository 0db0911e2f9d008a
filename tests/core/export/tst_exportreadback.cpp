// The .xlsx and CSV exports opened by a spreadsheet program (LibreOffice, headless) and read
// back cell by cell against the cards of the archive.
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <cstring>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/export/CardExport.h"
#include "core/export/ExportColumns.h"
#include "core/export/SummaryExport.h"
#include "core/record/DateText.h"
#include "core/settings/ArchiveSettings.h"
#include "core/summary/SummaryBuilder.h"
#include "support/IndexTestCards.h"

using namespace Qt::StringLiterals;

namespace {

// A cell as the spreadsheet program holds it.
struct ReadCell {
    QString type;   // office:value-type: "string", "float", "date", ... or empty
    QString value;  // office:value or office:date-value
    QString text;   // what the cell shows
    // True when the cell carries a table:formula attribute, whatever its result shows, so that a
    // text which was taken as a formula is noticed.
    bool formula = false;
};
using ReadRow = QList<ReadCell>;

// The paragraph text of a cell, with the runs of blanks, tabs and line breaks that the flat
// format writes as elements.
QString paragraphText(QXmlStreamReader& xml) {
    // The reader must stand on the start of the paragraph and is left on its end. Nested elements
    // such as spans are walked through, since only the end of a "p" stops the loop, so their
    // characters are gathered too.
    QString text;
    while (xml.readNext() != QXmlStreamReader::EndElement || xml.name() != u"p") {
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement()) {
            if (xml.name() == u"s") {
                // An element without text:c stands for one blank: toInt() of the missing value
                // gives 0, which is turned into 1. With text:c="2" two blanks are added.
                const int blanks = xml.attributes().value(QLatin1String("text:c")).toInt();
                text += QString(blanks != 0 ? blanks : 1, u' ');
            } else if (xml.name() == u"tab")
                text += u'\t';
            else if (xml.name() == u"line-break")
                text += u'\n';
        } else if (xml.atEnd()) {
            // At the end of the input, or after a parse error, no end of paragraph will come;
            // without this exit the loop would not finish.
            break;
        }
    }
    return text;
}

// Reads one cell. The reader must be on the cell's start element and is left on its end element,
// which lets readSheet go on with the next cell of the row. Attributes are looked up by their
// prefixed name, child elements by their local name.
ReadCell readCell(QXmlStreamReader& xml) {
    ReadCell cell;
    // Taken before the reader moves on: the attributes belong to the current start element, and
    // the loop below leaves it.
    const QXmlStreamAttributes a = xml.attributes();
    cell.type = a.value(QLatin1String("office:value-type")).toString();
    // A date cell keeps its value in office:date-value, a number in office:value. A text cell has
    // neither, so its value stays empty and only `text` counts.
    cell.value = a.hasAttribute(QLatin1String("office:date-value"))
                     ? a.value(QLatin1String("office:date-value")).toString()
                     : a.value(QLatin1String("office:value")).toString();
    cell.formula = a.hasAttribute(QLatin1String("table:formula"));
    QStringList paragraphs;
    // Only direct children are visited. Others than paragraphs are skipped whole, so that
    // paragraphs nested in them do not become part of the cell's text.
    while (xml.readNextStartElement()) {
        if (xml.name() == u"p")
            paragraphs << paragraphText(xml);
        else
            xml.skipCurrentElement();
    }
    // A text of several lines may come as several paragraphs or as line breaks inside one; both
    // give the same "\n", as in "riga uno\nriga due".
    cell.text = paragraphs.join(u'\n');
    return cell;
}

// The rows of a sheet (the first: 0) of a flat OpenDocument spreadsheet, with its name; empty
// cells and rows left out at the ends, empty rows also between others.
QList<ReadRow> readSheet(const QString& path, QString* sheetName, int sheet = 0) {
    QFile file(path);
    // On a missing file the list is empty and *sheetName is left as it was. The tests notice
    // through their check of the row count.
    if (!file.open(QIODevice::ReadOnly)) return {};
    QXmlStreamReader xml(&file);
    QList<ReadRow> rows;
    // One pass for each table start to reach: with `sheet` 0 the counter runs from -1 and makes
    // one pass, with 1 it makes two. When the file has fewer sheets the reader ends at the end of
    // the file and no rows are returned.
    for (int skipped = -1; skipped < sheet; ++skipped) {
        while (!xml.atEnd() && !(xml.readNext() == QXmlStreamReader::StartElement &&
                                 xml.qualifiedName() == u"table:table")) {
        }
    }
    *sheetName = xml.attributes().value(QLatin1String("table:name")).toString();
    while (!xml.atEnd()) {
        xml.readNext();
        // Stops at the end of the wanted sheet; otherwise the rows of the next one would be added
        // to it.
        if (xml.isEndElement() && xml.qualifiedName() == u"table:table") break;
        if (!xml.isStartElement() || xml.qualifiedName() != u"table:table-row") continue;
        // Equal rows in succession are written once with a count. Without the attribute toInt()
        // gives 0, which qMax turns into 1.
        const int repeatRows =
            qMax(1, xml.attributes().value(QLatin1String("table:number-rows-repeated")).toInt());
        ReadRow row;
        while (xml.readNextStartElement()) {
            // The suffix also accepts covered-table-cell, the cells hidden under a merged one, so
            // that the later cells keep their column index.
            if (!xml.name().endsWith(u"table-cell")) {
                xml.skipCurrentElement();
                continue;
            }
            // Must be read before readCell, which moves the reader to the end of the cell.
            const int repeat = qMax(
                1, xml.attributes().value(QLatin1String("table:number-columns-repeated")).toInt());
            // Read once and copied for each repetition, up to 64 copies, enough for the columns
            // compared here without filling the memory with the empty tail.
            const ReadCell cell = readCell(xml);
            // The row's tail of empty cells is written as one cell repeated to the last column.
            for (int i = 0; i < repeat && i < 64; ++i) row << cell;
        }
        // Trailing cells with neither type nor text are dropped, so a row can be shorter than the
        // number of columns. The tests therefore take a missing cell as an empty ReadCell.
        while (!row.isEmpty() && row.last().type.isEmpty() && row.last().text.isEmpty())
            row.removeLast();
        // A row without content is not added, so an index in the result counts filled rows and is
        // not the row number of the sheet.
        for (int i = 0; i < repeatRows && !row.isEmpty(); ++i) rows << row;
        if (row.isEmpty() && repeatRows > 1000) break;  // the empty rows up to the sheet's end
    }
    while (!rows.isEmpty() && rows.last().isEmpty()) rows.removeLast();
    return rows;
}

// Puts bytes straight into a field, without passing through PutField. There is no length check:
// the bytes must fit in `data`, and their count in the one byte of `len`.
template <int N>
void setRaw(ShortString<N>& field, const QByteArray& bytes) {
    std::memcpy(field.data, bytes.constData(), std::size_t(bytes.size()));
    field.len = quint8(bytes.size());
}

// Cards whose values a spreadsheet program could take for something else.
QList<TSchedaSondaggio> awkwardCards() {
    // Builds a card from emptyRecord(), so fields that are not listed stay as that function leaves
    // them.
    const auto card = [](std::initializer_list<std::pair<Campo, const char16_t*>> fields) {
        TSchedaSondaggio c = emptyRecord();
        for (const auto& [field, text] : fields) PutField(c, field, QString::fromUtf16(text));
        return c;
    };
    QList<TSchedaSondaggio> cards;
    // Values that are easily altered: 29/02/2024 exists only because the year is a leap one,
    // "00123" and "0039 ..." lose their zeros when read as numbers, runs of blanks may collapse,
    // and "&", "<" and quotes need escaping. "=1+1" and "+39 ..." begin like formulas.
    cards << card({{Campo::DataRit, u"15/06/2023"},
                   {Campo::OraRit, u"10:30"},
                   {Campo::Prodotto, u"Revisione caldaia à è ì ò ù, 120 €"},
                   {Campo::DataPro, u"29/02/2024"},
                   {Campo::GradPro, u"7"},
                   {Campo::Dipendente, u"Rossi  Mario   Junior"},
                   {Campo::CelDip, u"0039 333 1234567"},
                   {Campo::GradDip, u"10"},
                   {Campo::Cliente, u"=1+1"},
                   {Campo::TelCel, u"+39 333 7654321"},
                   {Campo::Email, u"a & b"},
                   {Campo::Feedback, u"<b>x</b> \"ottimo\"; tornerò"},
                   {Campo::Ricontatta, u"Sì"},
                   {Campo::Note, u"prima\tdopo il tab"},
                   {Campo::Operatore, u"00123"}});
    // The harder cases: 31/02/2023 is not a day of the calendar, "1e5" and "50%" look like
    // numbers, "2023-06-15" like a date, and "_x0041_" has the form in which .xlsx files escape a
    // character. Email is not set, which leaves an empty cell between filled ones.
    cards << card({{Campo::DataRit, u"31/02/2023"},
                   {Campo::OraRit, u"9.05"},
                   {Campo::Prodotto, u"@SOMMA(1;2)"},
                   {Campo::DataPro, u"28/02/1900"},
                   {Campo::GradPro, u"x1"},
                   {Campo::Dipendente, u"-5"},
                   {Campo::CelDip, u"1e5"},
                   {Campo::GradDip, u"-3"},
                   {Campo::Cliente, u"_x0041_ codice"},
                   {Campo::TelCel, u"2023-06-15"},
                   {Campo::Feedback, u"riga uno\nriga due"},
                   {Campo::Ricontatta, u"No"},
                   {Campo::Note, u"'apostrofo"},
                   {Campo::Operatore, u"50%"}});
    // Without a survey date: not exported.
    cards << card({{Campo::Cliente, u"Senza data"}});
    // Blanks around the stored bytes, as an older program could leave them.
    TSchedaSondaggio padded = card({{Campo::DataRit, u"01/03/1900"}, {Campo::GradPro, u"5"}});
    // Set after the card is built, so that the outer blanks and the inner run of three reach the
    // archive as they are. The tests expect what GetField gives back for these bytes.
    setRaw(padded.Cliente, QByteArray("   Verdi   Anna   "));
    setRaw(padded.GradDip, QByteArray(" 8"));
    cards << padded;
    return cards;
}

// The row of `rows` whose first cell shows `text`; empty when there is none.
ReadRow rowStarting(const QList<ReadRow>& rows, const QString& text) {
    // The text must match exactly and the first match wins. The empty row returned otherwise makes
    // the comparison of its values fail.
    for (const ReadRow& row : rows) {
        if (!row.isEmpty() && row[0].text == text) return row;
    }
    return {};
}

// A stored value (trimmed) that a CSV file writes after a single quote.
bool guardedAsFormula(const QString& stored) {
    // The empty text is excluded first because front() needs at least one character. A leading
    // single quote is not in the set, so "'apostrofo" is expected unchanged.
    return !stored.isEmpty() && QStringLiteral("=+-@").contains(stored.front());
}

// Looks at the presence of a text, not at its validity: "31/02/2023" counts as a survey date, and
// only the card "Senza data" is left out.
bool hasSurveyDateText(const TSchedaSondaggio& card) {
    return !GetField(card, Campo::DataRit).isEmpty();
}

}  // namespace

// initTestCase writes the awkward cards to an archive and keeps the expected ones in m_exported.
// Each test then exports to a file, has readBack convert it with LibreOffice, and compares the
// cells with the stored fields, or with figures worked out by hand for the summary. When
// LibreOffice is missing, the skip in initTestCase keeps the tests from running.
class TestExportReadBack : public QObject {
    Q_OBJECT

private:
    // Holds the archives, the exported and converted files and the LibreOffice profile; it is
    // removed with the test object.
    QTemporaryDir m_dir;
    QString m_soffice;
    // The cards expected in the exports, in archive order: card r is row r + 1 of the rows read
    // back, after the header.
    QList<TSchedaSondaggio> m_exported;

    QString archivePath() const {
        return m_dir.filePath(QLatin1String(ArchiveSettings::kFileName));
    }

    // The file converted by LibreOffice to a flat OpenDocument spreadsheet, read back: the
    // sheet numbered `sheet` from 0.
    QList<ReadRow> readBack(const QString& file, const QStringList& importOptions,
                            QString* sheetName, int sheet = 0) {
        const QString out = m_dir.filePath(QStringLiteral("converted"));
        QProcess soffice;
        soffice.setProgram(m_soffice);
        // A profile inside the temporary directory keeps this run apart from the user's settings
        // and from a LibreOffice already open, which could otherwise take over the request. The
        // import options stand before the conversion and apply to reading `file`.
        soffice.setArguments(
            QStringList{
                QStringLiteral("--headless"), QStringLiteral("--norestore"),
                QStringLiteral("-env:UserInstallation=") +
                    QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString()} +
            importOptions +
            QStringList{QStringLiteral("--convert-to"), QStringLiteral("fods"),
                        QStringLiteral("--outdir"), out, file});
        // Errors and normal output come in one stream, so the warning below shows both.
        soffice.setProcessChannelMode(QProcess::MergedChannels);
        soffice.start();
        // Waits up to five minutes. A program that does not start also gives false here, and the
        // empty result fails the caller's row count.
        if (!soffice.waitForFinished(300000)) return {};
        // Only the last suffix is replaced: "Registro.xlsx" becomes "converted/Registro.fods".
        const QString converted = out + u'/' + QFileInfo(file).completeBaseName() + u".fods";
        // Only a warning, to show what the program said; if the converted file is absent readSheet
        // returns no rows and the test fails there.
        if (soffice.exitCode() != 0 || !QFile::exists(converted))
            qWarning("soffice: %s", soffice.readAll().constData());
        return readSheet(converted, sheetName, sheet);
    }

    void compareHeader(const ReadRow& header) {
        // Checked first because a failed QCOMPARE leaves the function, so header[c] below stays
        // within the row.
        QCOMPARE(header.size(), kExportColumnCount);
        for (int c = 0; c < kExportColumnCount; ++c) {
            const std::string_view caption = kExportColumns[std::size_t(c)].header;
            QCOMPARE(header[c].type, QStringLiteral("string"));
            // A string_view need not end in a null, hence the explicit size.
            QCOMPARE(header[c].text, QString::fromUtf8(caption.data(), qsizetype(caption.size())));
        }
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (m_soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: scripts/deps.sh test installs it");
        const QList<TSchedaSondaggio> cards = awkwardCards();
        TArchivioSondaggi archive(archivePath());
        archive.OpenOrCreate();
        // All four cards go into the archive but three into m_exported, so the exports have to
        // leave out the one without a date by themselves.
        for (const TSchedaSondaggio& card : cards) {
            archive.Append(card);
            if (hasSurveyDateText(card)) m_exported << card;
        }
        // Closed before the tests, which open the same file again by its path.
        archive.Close();
    }

    void workbookCellsAreTheCards() {
        const QString file = m_dir.filePath(QStringLiteral("Registro.xlsx"));
        const ArchiveCards source(archivePath(), chooseWhere(hasSurveyDate));
        const FileExport::Result result = FileExport::writeCards(
            file, FileExport::Format::Xlsx, QStringLiteral("Registro Sondaggi"), source);
        QCOMPARE(result.outcome, FileExport::Outcome::Written);
        QCOMPARE(result.cards, qint64(m_exported.size()));

        QString sheet;
        const QList<ReadRow> rows = readBack(file, {}, &sheet);
        QCOMPARE(sheet, QStringLiteral("Registro Sondaggi"));
        // Three cards and the header give 4 rows. This must precede the accesses to rows[0] and
        // rows[r + 1], which need the rows to be there.
        QCOMPARE(rows.size(), m_exported.size() + 1);
        compareHeader(rows[0]);
        for (int r = 0; r < m_exported.size(); ++r) {
            const ReadRow& row = rows[r + 1];
            for (int c = 0; c < kExportColumnCount; ++c) {
                const ExportColumn& column = kExportColumns[std::size_t(c)];
                const QString stored = GetField(m_exported[r], campoOfColumn(column.column));
                // Cells trimmed from the end of the row are taken as empty ones.
                const ReadCell cell = c < row.size() ? row[c] : ReadCell{};
                // Names the place as the spreadsheet numbers it, from 1 and with the header as row
                // 1: r = 0 and c = 0 give "row 2, column 1".
                const QByteArray where = QByteArray("row ") + QByteArray::number(r + 2) +
                                         ", column " + QByteArray::number(c + 1) + ": " +
                                         stored.toUtf8();
                QVERIFY2(!cell.formula, where.constData());
                // Both are tried on every value, but they count only where the column's kind
                // agrees; a text that looks like a date or number in another column must stay a
                // text.
                const std::optional<QDate> day = DateText::parse(stored);
                const std::optional<double> score = Summary::parseScore(QStringView(stored));
                if (stored.isEmpty()) {
                    QVERIFY2(cell.type.isEmpty() && cell.text.isEmpty(), where.constData());
                } else if (column.kind == CellKind::Date && day && *day >= QDate(1900, 3, 1)) {
                    // The date system of .xlsx counts a 29 February 1900 that never was, so day
                    // numbers before 1 March 1900 are ambiguous. In a date column 01/03/1900 is
                    // expected as a date and 28/02/1900 as text.
                    QVERIFY2(cell.type == u"date", where.constData());
                    // The value may carry a time after the day; the first ten characters are
                    // yyyy-mm-dd.
                    QCOMPARE(QDate::fromString(cell.value.left(10), Qt::ISODate), *day);
                    QCOMPARE(cell.text, stored);  // shown dd/mm/yyyy
                } else if (column.kind == CellKind::Score && score) {
                    QVERIFY2(cell.type == u"float", where.constData());
                    QCOMPARE(cell.value.toDouble(), *score);
                } else {
                    // What is neither a date nor a score in its column must come back as text,
                    // character for character, such as "=1+1" or "00123".
                    QVERIFY2(cell.type == u"string", where.constData());
                    QCOMPARE(cell.text, stored);
                }
            }
        }
    }

    void csvCellsAreTheCards() {
        const QString file = m_dir.filePath(QStringLiteral("Registro.csv"));
        const ArchiveCards source(archivePath(), chooseWhere(hasSurveyDate));
        const FileExport::Result result =
            FileExport::writeCards(file, FileExport::Format::Csv, QString(), source);
        QCOMPARE(result.outcome, FileExport::Outcome::Written);
        QCOMPARE(result.cards, qint64(m_exported.size()));

        // ";" between values, '"' around them, UTF-8, from the first line, every column read
        // as text, blanks kept, nothing evaluated: what another program reading the file sees,
        // a value that looks like a formula after the single quote that guards it.
        QStringList columnsAsText;
        // Pairs of column number and type, joined with "/" below: "1/2/2/2/3/2" and so on. Every
        // exported column needs its pair, or its type would be guessed.
        for (int c = 1; c <= kExportColumnCount; ++c)
            columnsAsText << QStringLiteral("%1/2").arg(c);
        const QString filter = QStringLiteral("--infilter=CSV:59,34,76,1,") +
                               columnsAsText.join(u'/') +
                               QStringLiteral(",1040,false,false,false,false,false,-1,false");
        QString sheet;
        const QList<ReadRow> rows = readBack(file, {filter}, &sheet);
        QCOMPARE(rows.size(), m_exported.size() + 1);
        compareHeader(rows[0]);
        for (int r = 0; r < m_exported.size(); ++r) {
            const ReadRow& row = rows[r + 1];
            for (int c = 0; c < kExportColumnCount; ++c) {
                const QString stored =
                    GetField(m_exported[r], campoOfColumn(kExportColumns[std::size_t(c)].column));
                const ReadCell cell = c < row.size() ? row[c] : ReadCell{};
                QVERIFY(!cell.formula);
                // "-5" is expected as "'-5", while "riga uno\nriga due" is expected as stored.
                const QString written = guardedAsFormula(stored) ? u'\'' + stored : stored;
                QCOMPARE(cell.text, written);
                QCOMPARE(cell.type, stored.isEmpty() ? QString() : QStringLiteral("string"));
            }
        }
    }

    // Opened as a spreadsheet user opens it, with the columns' types guessed and formulas
    // evaluated: a value that looks like a formula ("=1+1", "@SOMMA(1;2)", "-5", a telephone
    // "+39 ...") stays a text, shown with the single quote that guards it, and nothing is run.
    void csvOpenedInASpreadsheetRunsNothing() {
        const QString file = m_dir.filePath(QStringLiteral("Aperto.csv"));
        const ArchiveCards source(archivePath(), chooseWhere(hasSurveyDate));
        QCOMPARE(FileExport::writeCards(file, FileExport::Format::Csv, QString(), source).outcome,
                 FileExport::Outcome::Written);
        // The same separators and character set, but no list of column types, so that the program
        // guesses them.
        const QString filter =
            QStringLiteral("--infilter=CSV:59,34,76,1,,1040,false,true,false,false,false,-1,true");
        QString sheet;
        const QList<ReadRow> rows = readBack(file, {filter}, &sheet);
        QCOMPARE(rows.size(), m_exported.size() + 1);
        int guarded = 0;
        for (int r = 0; r < m_exported.size(); ++r) {
            const ReadRow& row = rows[r + 1];
            for (int c = 0; c < kExportColumnCount; ++c) {
                const QString stored =
                    GetField(m_exported[r], campoOfColumn(kExportColumns[std::size_t(c)].column));
                const ReadCell cell = c < row.size() ? row[c] : ReadCell{};
                const QByteArray where = QByteArray::number(r) + ", " + QByteArray::number(c);
                QVERIFY2(!cell.formula, where.constData());
                // The formula check above covers every cell. The text is compared only for guarded
                // values, since a guessed type may show others differently, "1e5" for example as a
                // number.
                if (!guardedAsFormula(stored)) continue;
                ++guarded;
                QVERIFY2(cell.type == u"string", where.constData());
                QCOMPARE(cell.text, u'\'' + stored);
            }
        }
        // "=1+1" and "+39 333 7654321" from the first card, "@SOMMA(1;2)", "-5" and "-3" from the
        // second. Without this count the loop would also pass if no guarded value were met.
        QCOMPARE(guarded, 5);
    }

    // The workbook of a summary of every product in March 2025: the listed cards, then the
    // figures as numbers: count, average, segments, distribution, trend and ranking.
    void summaryWorkbookHoldsCardsAndFigures() {
        // An archive of its own, so that the cards of initTestCase do not enter the figures.
        const QString archive = m_dir.filePath(QStringLiteral("riepilogo.dat"));
        {
            TArchivioSondaggi a(archive);
            a.OpenOrCreate();
            a.Append(indexCard(u"03/03/2025"_s, u"Caldaia"_s, u"9"_s, u"Neri"_s, u"1"_s, u"A"_s));
            // Dated in April, outside the requested month: customer X must be missing from the
            // list and the score 2 from every figure.
            a.Append(indexCard(u"05/04/2025"_s, u"Caldaia"_s, u"2"_s, u"Neri"_s, u"1"_s, u"X"_s));
            // Small initial and trailing blank on purpose: it has to be counted together with
            // "Caldaia".
            a.Append(indexCard(u"10/03/2025"_s, u"caldaia "_s, u"10"_s, u"Neri"_s, u"1"_s, u"B"_s));
            a.Append(indexCard(u"15/03/2025"_s, u"Stufa"_s, u"6"_s, u"Neri"_s, u"1"_s, u"C"_s));
            a.Append(indexCard(u"15/03/2025"_s, u"Stufa"_s, u"8"_s, u"Neri"_s, u"1"_s, u"D"_s));
            a.Close();
        }
        const Summary::Request request{QString(), u"01/03/2025"_s, u"31/03/2025"_s};
        const IndexKind kind = IndexKind::ProdottiServizi;
        const Summary::Result summary = Summary::build(kind, archive, request);
        QVERIFY(summary.complete);
        const QString file = m_dir.filePath(QStringLiteral("Riepilogo.xlsx"));
        const ArchiveCards listed = SummaryExport::listed(archive, kind, request);
        const FileExport::Result result = SummaryExport::write(
            file, FileExport::Format::Xlsx, kind, SummaryExport::figuresOf(summary), listed);
        QCOMPARE(result.outcome, FileExport::Outcome::Written);
        QCOMPARE(result.cards, qint64(4));

        QString sheet;
        const QList<ReadRow> cards = readBack(file, {}, &sheet, 0);
        QCOMPARE(sheet, SummaryExport::kCardsSheet);
        QCOMPARE(cards.size(), 5);
        compareHeader(cards[0]);
        QStringList customers;
        // Index 8 is the customer's column; value() gives an empty cell if a row is shorter.
        for (int r = 1; r < cards.size(); ++r) customers << cards[r].value(8).text;
        QCOMPARE(customers, (QStringList{u"A"_s, u"B"_s, u"C"_s, u"D"_s}));

        // Converts the same workbook again to read its second sheet, as readBack returns one sheet
        // at a time.
        const QList<ReadRow> figures = readBack(file, {}, &sheet, 1);
        QCOMPARE(sheet, SummaryExport::kFiguresSheet);
        // The first cell's text, then the values of the others (numbers as numbers).
        const auto values = [&](const QString& caption) {
            // The type is put before each number, so a figure written as text would not match:
            // "float 4" is not "4". An unknown caption gives an empty list.
            QStringList out;
            const ReadRow row = rowStarting(figures, caption);
            for (int c = 1; c < row.size(); ++c)
                out << (row[c].type == u"float" || row[c].type == u"percentage"
                            ? row[c].type + u' ' + row[c].value
                            : row[c].text);
            return out;
        };
        QCOMPARE(values(u"Schede in elenco"_s), QStringList{u"float 4"_s});
        // (9 + 10 + 6 + 8) / 4 = 33 / 4 = 8.25.
        QCOMPARE(values(u"Media"_s), QStringList{u"float 8.25"_s});
        // Compared with the text of the summary itself, so this checks that it is carried over,
        // not how it is computed.
        QCOMPARE(values(u"Intervallo"_s), QStringList{summary.intervalText});
        // 9 and 10 are two cards of four, 0.5; the 8 and the 6 make one each, 0.25, in the two
        // rows below.
        QCOMPARE(values(u"Soddisfatti (9-10)"_s), (QStringList{u"float 2"_s, u"percentage 0.5"_s}));
        QCOMPARE(values(u"Neutrali (7-8)"_s), (QStringList{u"float 1"_s, u"percentage 0.25"_s}));
        QCOMPARE(values(u"Insoddisfatti (0-6)"_s),
                 (QStringList{u"float 1"_s, u"percentage 0.25"_s}));
        // The distribution: a row per whole score, its first cell the score.
        QStringList distribution;
        // Rows of exactly two numbers are taken as the distribution; rows that begin with a
        // caption have a text in the first cell and are passed over.
        for (const ReadRow& row : figures) {
            if (row.size() == 2 && row[0].type == u"float" && row[1].type == u"float")
                distribution << row[0].value + u':' + row[1].value;
        }
        QCOMPARE(distribution,
                 (QStringList{u"0:0"_s, u"1:0"_s, u"2:0"_s, u"3:0"_s, u"4:0"_s, u"5:0"_s, u"6:1"_s,
                              u"7:0"_s, u"8:1"_s, u"9:1"_s, u"10:1"_s}));
        // A day of the trend with a score, and one without.
        QCOMPARE(values(u"15/03"_s), (QStringList{u"float 2"_s, u"float 7"_s}));
        // Only the count is left, as the empty average at the end of the row is trimmed by
        // readSheet.
        QCOMPARE(values(u"16/03"_s), QStringList{u"float 0"_s});
        // The ranking, highest average first, the spellings of one product as one.
        QCOMPARE(values(u"Prodotto o servizio"_s),
                 (QStringList{u"Schede"_s, u"Media"_s, u"Campione"_s, u"NPS"_s}));
        // Average (9 + 10) / 2 = 9.5; both scores are promoters, so the NPS is 100.
        QCOMPARE(values(u"Caldaia"_s),
                 (QStringList{u"float 2"_s, u"float 9.5"_s, u"ridotto"_s, u"float 100"_s}));
        // Average (6 + 8) / 2 = 7; one detractor, no promoter and two cards give (0 - 1) / 2, that
        // is -50.
        QCOMPARE(values(u"Stufa"_s),
                 (QStringList{u"float 2"_s, u"float 7"_s, u"ridotto"_s, u"float -50"_s}));
        // The NPS of 9, 10, 6 and 8: (2 - 1) / 4; sqrt((0,75 - 0,0625) / 4) x 196 = 81,3.
        QCOMPARE(values(u"NPS"_s), (QStringList{u"float 25"_s, u"± 81 punti"_s}));
        QCOMPARE(values(u"Promotori (9-10)"_s), (QStringList{u"float 2"_s, u"percentage 0.5"_s}));
        // values() finds a row wherever it stands, so the order is checked here by collecting the
        // two names as they come in the sheet.
        QStringList ranking;
        for (const ReadRow& row : figures) {
            if (!row.isEmpty() && (row[0].text == u"Caldaia" || row[0].text == u"Stufa"))
                ranking << row[0].text;
        }
        QCOMPARE(ranking, (QStringList{u"Caldaia"_s, u"Stufa"_s}));
    }
};

// Runs with a QCoreApplication, without a display. The class is defined in this .cpp, so the moc
// output for its Q_OBJECT has to be included after it.
QTEST_GUILESS_MAIN(TestExportReadBack)
#include "tst_exportreadback.moc"
