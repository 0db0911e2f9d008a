/*
 * Reads one sheet of an .xlsx workbook as rows of text. The constructor follows the workbook's
 * relationships to the sheet's entry in the zip, loads the shared strings and cell styles into a
 * SheetContext and reads the sheet's XML up to its rows. From there cut() inflates the sheet in
 * chunks and slices it after a row's end, wrapping each slice in its head and closing tags so it
 * parses by itself. XlsxRows reads a slice with its own XML reader; the zip handle, buffer and row
 * count stay with XlsxReader, so its cuts must follow one another.
 */
#include "core/import/XlsxReader.h"

#include <unzip.h>

#include <QDate>
#include <QFile>
#include <QXmlStreamReader>
#include <cmath>
#include <utility>

namespace CardImport {

namespace {

constexpr int kChunk = 1 << 16;
// The XML of a part, about: some three hundred rows of an export.
constexpr qsizetype kPart = qsizetype(1) << 18;

ReadError notAWorkbook() {
    return ReadError(
        QStringLiteral("Attenzione: il file non è una cartella di lavoro .xlsx leggibile."));
}

// The built-in number formats that show dates, and those that show times.
XlsxReader::Shown shownByBuiltIn(int id) {
    if ((id >= 14 && id <= 17) || id == 22 || (id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return XlsxReader::Shown::Date;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47)) return XlsxReader::Shown::Time;
    return XlsxReader::Shown::Number;
}

// The 0-based column of a cell reference such as "AB12"; -1 when there is none.
int columnOf(QStringView reference) {
    int column = 0;
    qsizetype i = 0;
    // Letters are digits of base 26 running from 1 to 26, with no zero: "AB12" gives 1 * 26 + 2 =
    // 28, so column 27. The digits of the row end the loop.
    for (; i < reference.size() && reference[i].isLetter(); ++i)
        column = column * 26 + (reference[i].toUpper().unicode() - 'A' + 1);
    return i == 0 ? -1 : column - 1;
}

// Spreadsheet programs write a character XML cannot hold as "_xHHHH_", and an underscore that
// begins such a run as "_x005F_" (see the exports' keepCodesAsText): read back as they meant.
QString withCharacterCodes(QString text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool hex = false;
            const uint code = QStringView(text).sliced(i + 2, 4).toUInt(&hex, 16);
            if (hex) {
                // A decoded character is not looked at again: "_x005F_x000D_" yields an underscore
                // and then the plain "x000D_", so a typed "_x000D_" comes back as text. The 6 here
                // and the loop's own step pass over the seven characters of the run.
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Whole numbers come without decimals, 7.0 as "7"; the limit of 1e15 keeps the cast within qint64.
// Others take a comma and 15 significant digits, which hides binary rounding: 0.30000000000000004
// becomes "0,3".
QString numberText(double value) {
    if (std::abs(value) < 1e15 && value == std::floor(value)) return QString::number(qint64(value));
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

}  // namespace

// What a cell needs from the rest of the workbook: strings and styles by the index it gives. Parts
// hold it as const through a shared pointer, so it lives as long as they do.
struct SheetContext {
    QStringList shared;
    std::vector<XlsxReader::Shown> styles;
    bool date1904 = false;
};

namespace {

// The rows of a stretch of a sheet's XML, read with a reader of its own: the sheet's head (for
// its namespaces), the rows, and what closes the head's elements.
class XlsxRows final : public TablePart {
public:
    XlsxRows(std::shared_ptr<const SheetContext> context, const QByteArray& xml, qint64 rowsBefore)
        : m_context(std::move(context)), m_xml(xml), m_lastRow(rowsBefore) {}
    bool next(TableRow& row) override;

private:
    QXmlStreamReader::TokenType nextToken();
    QString elementText();
    QString cellText(QStringView type, int style);

    std::shared_ptr<const SheetContext> m_context;
    QXmlStreamReader m_xml;
    // The number of the last row met; it starts at the count of rows cut before this part, for
    // rows that state no number.
    qint64 m_lastRow;
};

QXmlStreamReader::TokenType XlsxRows::nextToken() {
    const auto token = m_xml.readNext();
    if (token == QXmlStreamReader::Invalid) throw notAWorkbook();
    return token;
}

// The text of the element just started, up to its end (the runs of a rich text joined).
QString XlsxRows::elementText() {
    QString text;
    // The start tag is already read, hence 1; on return the end tag has been read too. Two runs
    // "a" and "b" give "ab".
    int depth = 1;
    while (depth > 0) {
        const auto token = nextToken();
        if (token == QXmlStreamReader::StartElement) ++depth;
        if (token == QXmlStreamReader::EndElement) --depth;
        if (token == QXmlStreamReader::Characters) text += m_xml.text();
        if (token == QXmlStreamReader::EndDocument) throw notAWorkbook();
    }
    return text;
}

// Reads from just after the cell's start tag through its end tag; a cell without a value gives an
// empty text. The type is tried first, and the style counts for plain numbers alone.
QString XlsxRows::cellText(QStringView type, int style) {
    QString value;
    QString inline_;
    bool hasValue = false;
    int depth = 1;
    while (depth > 0) {
        const auto token = nextToken();
        if (token == QXmlStreamReader::EndDocument) throw notAWorkbook();
        if (token == QXmlStreamReader::EndElement) {
            --depth;
            continue;
        }
        if (token != QXmlStreamReader::StartElement) continue;
        if (m_xml.name() == u"v") {
            value = elementText();
            hasValue = true;
        } else if (m_xml.name() == u"is") {
            inline_ = elementText();
        } else {
            // Other elements, a formula for one, just deepen the count: their text is passed over,
            // and their end tag must not be taken for the cell's.
            ++depth;
        }
    }
    if (type == u"inlineStr") return withCharacterCodes(inline_);
    if (!hasValue) return QString();
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!ok || index < 0 || index >= m_context->shared.size()) throw notAWorkbook();
        // Already decoded by the constructor; decoding again would turn a typed "_x000D_" into a
        // control character.
        return m_context->shared[index];
    }
    if (type == u"str" || type == u"e") return value;
    if (type == u"b") return value == u"1" ? QStringLiteral("Sì") : QStringLiteral("No");
    if (type == u"d") {
        const QDateTime moment = QDateTime::fromString(value, Qt::ISODate);
        if (moment.isValid()) return moment.date().toString(QStringLiteral("dd/MM/yyyy"));
        return value;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok) return value;
    const std::vector<XlsxReader::Shown>& styles = m_context->styles;
    const XlsxReader::Shown shown = style >= 0 && std::size_t(style) < styles.size()
                                        ? styles[std::size_t(style)]
                                        : XlsxReader::Shown::Number;
    if (shown == XlsxReader::Shown::Date) {
        // Day 45356 counted from 30 December 1899 is 05/03/2024; a workbook on the 1904 system
        // stores that day as 43894, and 1462 makes up the difference. floor drops the time of day.
        // An invalid day falls through to the plain number.
        const QDate day =
            QDate(1899, 12, 30)
                .addDays(qint64(std::floor(number)) + (m_context->date1904 ? 1462 : 0));
        if (day.isValid()) return day.toString(QStringLiteral("dd/MM/yyyy"));
    } else if (shown == XlsxReader::Shown::Time) {
        // Whole days are dropped and the fraction is rounded to the minute: 0.75 gives 1080
        // minutes, "18:00". A fraction such as 0.99999 rounds up to 1440, which the remainder
        // turns into "00:00" instead of "24:00".
        const qint64 minutes = qint64(std::llround((number - std::floor(number)) * 1440)) % 1440;
        return QStringLiteral("%1:%2")
            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return numberText(number);
}

// Rows without text are passed over, yet still move the row number.
bool XlsxRows::next(TableRow& row) {
    for (;;) {
        QXmlStreamReader::TokenType token;
        do {
            token = nextToken();
        } while (token != QXmlStreamReader::EndDocument &&
                 !(token == QXmlStreamReader::StartElement && m_xml.name() == u"row"));
        if (token == QXmlStreamReader::EndDocument) return false;
        bool numbered = false;
        const qint64 number = m_xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
        // A stated number wins and the count goes on from it: a row numbered 5 and then one with
        // no number are 5 and 6.
        m_lastRow = numbered ? number : m_lastRow + 1;
        row.number = m_lastRow;
        row.cells.clear();
        bool anyText = false;
        for (;;) {
            token = nextToken();
            if (token == QXmlStreamReader::EndElement && m_xml.name() == u"row") break;
            if (token == QXmlStreamReader::EndDocument) throw notAWorkbook();
            if (token != QXmlStreamReader::StartElement || m_xml.name() != u"c") continue;
            const auto attributes = m_xml.attributes();
            int column = columnOf(attributes.value(QLatin1String("r")));
            if (column < 0) column = int(row.cells.size());
            const QString type = attributes.value(QLatin1String("t")).toString();
            bool styled = false;
            const int style = attributes.value(QLatin1String("s")).toInt(&styled);
            const QString text = cellText(type, styled ? style : 0);
            // An empty cell adds nothing, so styled blanks at the end do not lengthen the row.
            // Gaps before a filled cell are made up below: with text in A and D, cells has four
            // entries, two of them empty.
            if (text.isEmpty()) continue;
            while (row.cells.size() <= column) row.cells << QString();
            row.cells[column] = text;
            anyText = true;
        }
        if (anyText) return true;
    }
}

// How many rows start in `xml`: "<row" (with its prefix) before a blank, "/" or ">".
qint64 rowsIn(QByteArrayView xml, QByteArrayView start) {
    qint64 rows = 0;
    for (qsizetype at = xml.indexOf(start); at >= 0; at = xml.indexOf(start, at + 1)) {
        const qsizetype after = at + start.size();
        if (after >= xml.size()) break;
        const char c = xml[after];
        // The character after the name tells a row from a longer name that begins alike, such as
        // rowBreaks.
        if (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\r' || c == '\n') ++rows;
    }
    return rows;
}

}  // namespace

// Sorts a custom format by its letters, passing over quoted text, escaped characters and brackets:
// "[Red]0" is a number although it has a d. A d or y settles on a date at once, while h or s is
// just noted, since "hh:mm dd/mm" is still a date. An m decides nothing, as it stands for months
// and minutes alike.
XlsxReader::Shown shownByFormat(QStringView code) {
    bool quoted = false, bracket = false, hours = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'[') bracket = true;
        if (c == u']') bracket = false;
        if (bracket) continue;
        const QChar lower = c.toLower();
        if (lower == u'd' || lower == u'y') return XlsxReader::Shown::Date;
        if (lower == u'h' || lower == u's') hours = true;
    }
    return hours ? XlsxReader::Shown::Time : XlsxReader::Shown::Number;
}

XlsxReader::XlsxReader(const QString& path, const QString& sheet) {
    auto context = std::make_shared<SheetContext>();
    m_zip = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip)
        throw ReadError(QStringLiteral("Attenzione: il file ") + path +
                        QStringLiteral(" non può essere letto come cartella di lavoro .xlsx."));

    // A constructor that throws runs no destructor: the workbook is closed here then.
    try {
        // The sheets by name, in order, and the file of each.
        QXmlStreamReader book(wholeEntry(QStringLiteral("xl/workbook.xml"), true));
        QString relation;
        QString first;
        while (!book.atEnd()) {
            if (book.readNext() != QXmlStreamReader::StartElement) continue;
            if (book.name() == u"workbookPr")
                context->date1904 = book.attributes().value(QLatin1String("date1904")) == u"1" ||
                                    book.attributes().value(QLatin1String("date1904")) == u"true";
            if (book.name() != u"sheet") continue;
            const QString id =
                book.attributes()
                    .value(
                        QLatin1String(
                            "http://schemas.openxmlformats.org/officeDocument/2006/relationships"),
                        QLatin1String("id"))
                    .toString();
            if (first.isEmpty()) first = id;
            if (!sheet.isEmpty() && book.attributes().value(QLatin1String("name")) == sheet)
                relation = id;
        }
        if (sheet.isEmpty()) relation = first;
        if (relation.isEmpty()) {
            if (!sheet.isEmpty())
                throw ReadError(QStringLiteral("Attenzione: il foglio «") + sheet +
                                QStringLiteral("» non è nella cartella di lavoro."));
            throw notAWorkbook();
        }
        QString target;
        QXmlStreamReader rels(wholeEntry(QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        while (!rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement &&
                rels.name() == u"Relationship" &&
                rels.attributes().value(QLatin1String("Id")) == relation)
                target = rels.attributes().value(QLatin1String("Target")).toString();
        }
        if (target.isEmpty()) throw notAWorkbook();
        // Entries in the zip have no leading slash, and a relative target counts from xl/:
        // "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;

        // The strings that cells name by number.
        QXmlStreamReader strings(wholeEntry(QStringLiteral("xl/sharedStrings.xml"), false));
        QString current;
        bool inPhonetic = false;
        while (!strings.atEnd()) {
            const auto token = strings.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (strings.name() == u"si") current.clear();
                // Phonetic runs hold a reading aid, not the string itself, and are kept out; the
                // other runs are joined.
                if (strings.name() == u"rPh") inPhonetic = true;
                if (strings.name() == u"t" && !inPhonetic) current += strings.readElementText();
            } else if (token == QXmlStreamReader::EndElement) {
                if (strings.name() == u"rPh") inPhonetic = false;
                // An empty string is added too: cells count the entries by position, and leaving
                // one out would shift those after it.
                if (strings.name() == u"si") context->shared << withCharacterCodes(current);
            }
        }

        // What each cell style shows.
        QXmlStreamReader styles(wholeEntry(QStringLiteral("xl/styles.xml"), false));
        QHash<int, Shown> custom;
        bool inCellXfs = false;
        while (!styles.atEnd()) {
            const auto token = styles.readNext();
            if (token == QXmlStreamReader::StartElement) {
                const auto attributes = styles.attributes();
                if (styles.name() == u"numFmt")
                    custom.insert(attributes.value(QLatin1String("numFmtId")).toInt(),
                                  shownByFormat(attributes.value(QLatin1String("formatCode"))));
                if (styles.name() == u"cellXfs") inCellXfs = true;
                // A cell's style index counts the xf elements inside cellXfs; those of
                // cellStyleXfs must stay out or the indexes would shift. The single pass relies on
                // the custom formats standing before cellXfs.
                if (styles.name() == u"xf" && inCellXfs) {
                    const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                    context->styles.push_back(custom.contains(id) ? custom.value(id)
                                                                  : shownByBuiltIn(id));
                }
            } else if (token == QXmlStreamReader::EndElement && styles.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        m_context = std::move(context);
        // Opened after the last wholeEntry, since the zip handle serves one entry at a time and
        // this one stays open for readMore.
        openSheetEntry(target);
        readUpToRows();
    } catch (...) {
        if (m_entryOpen) unzCloseCurrentFile(m_zip);
        unzClose(m_zip);
        throw;
    }
}

XlsxReader::~XlsxReader() {
    if (m_entryOpen) unzCloseCurrentFile(m_zip);
    if (m_zip) unzClose(m_zip);
}

// Inflates an entry to its end. An optional one that is missing comes back empty, so its loop in
// the constructor gathers nothing and the workbook is read without shared strings or styles.
QByteArray XlsxReader::wholeEntry(const QString& name, bool required) {
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) {
        if (required) throw notAWorkbook();
        return QByteArray();
    }
    if (unzOpenCurrentFile(m_zip) != UNZ_OK) throw notAWorkbook();
    QByteArray bytes;
    char chunk[kChunk];
    int n;
    while ((n = unzReadCurrentFile(m_zip, chunk, kChunk)) > 0) bytes.append(chunk, n);
    unzCloseCurrentFile(m_zip);
    if (n < 0) throw notAWorkbook();
    return bytes;
}

void XlsxReader::openSheetEntry(const QString& name) {
    if (unzLocateFile(m_zip, name.toUtf8().constData(), 1) != UNZ_OK) throw notAWorkbook();
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(m_zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        unzOpenCurrentFile(m_zip) != UNZ_OK)
        throw notAWorkbook();
    m_sheetSize = qint64(info.uncompressed_size);
    m_entryOpen = true;
}

// Adds one chunk to the buffer. At the end it closes the entry and returns false; m_entryOpen then
// tells cut() that the buffer holds the rest of the sheet.
bool XlsxReader::readMore() {
    if (!m_entryOpen) return false;
    char chunk[kChunk];
    const int n = unzReadCurrentFile(m_zip, chunk, kChunk);
    if (n < 0) throw notAWorkbook();
    if (n == 0) {
        unzCloseCurrentFile(m_zip);
        m_entryOpen = false;
        return false;
    }
    m_read += n;
    m_buffer.append(chunk, n);
    return true;
}

// The sheet's XML up to where its rows begin (the start tag of sheetData), kept as the head of
// every part, and the names that close it and end a row, with the sheet's own prefix.
void XlsxReader::readUpToRows() {
    QByteArray root;
    QByteArray rows;
    QByteArray prefix;
    for (bool found = false; !found;) {
        // Each round parses the buffer from its start with a new reader; when the buffer ends
        // inside the head, a chunk is added and the round begins again.
        QXmlStreamReader head(m_buffer);
        while (!found) {
            const auto token = head.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (root.isEmpty()) root = head.qualifiedName().toUtf8();
                if (head.name() == u"sheetData") {
                    rows = head.qualifiedName().toUtf8();
                    prefix = head.prefix().toUtf8();
                    found = true;
                }
            } else if (token == QXmlStreamReader::EndDocument) {
                // m_rowEnd stays empty, by which cut() knows that there are no rows.
                return;  // a sheet without rows
            } else if (token == QXmlStreamReader::Invalid) {
                if (head.error() != QXmlStreamReader::PrematureEndOfDocumentError || !readMore())
                    throw notAWorkbook();
                break;
            }
        }
    }
    const qsizetype tag = m_buffer.indexOf(QByteArray("<" + rows));
    const qsizetype end = tag < 0 ? -1 : m_buffer.indexOf('>', tag);
    if (end < 0) throw notAWorkbook();
    const bool empty = m_buffer[end - 1] == '/';
    m_head = m_buffer.left(end + 1);
    m_buffer.remove(0, end + 1);
    if (empty) {
        // <sheetData/>: no rows, and nothing of the rest is read.
        m_buffer.clear();
        unzCloseCurrentFile(m_zip);
        m_entryOpen = false;
        return;
    }
    // Closes the two elements the head leaves open, in a plain sheet sheetData and then worksheet.
    m_tail = "</" + rows + "></" + root + ">";
    const QByteArray row = prefix.isEmpty() ? QByteArray("row") : prefix + ":row";
    m_rowEnd = "</" + row + ">";
    m_rowStart = "<" + row;
}

// The next part: the rows that end in about 256 KB of the sheet's XML.
std::unique_ptr<TablePart> XlsxReader::cut() {
    if (m_rowEnd.isEmpty()) return nullptr;
    for (;;) {
        // Waits until kPart bytes are there or the sheet has been read through, then cuts after
        // the last whole row; the start of an unfinished row stays in the buffer for the next
        // part. A row longer than kPart finds no end yet and makes the buffer grow.
        const qsizetype end =
            m_buffer.size() >= kPart || !m_entryOpen ? m_buffer.lastIndexOf(m_rowEnd) : -1;
        if (end >= 0) {
            const qsizetype cutAt = end + m_rowEnd.size();
            const QByteArrayView rows = QByteArrayView(m_buffer).first(cutAt);
            QByteArray xml;
            xml.reserve(m_head.size() + cutAt + m_tail.size());
            xml += m_head;
            xml += rows;
            xml += m_tail;
            auto part = std::make_unique<XlsxRows>(m_context, xml, m_rowsBefore);
            m_rowsBefore += rowsIn(rows, m_rowStart);
            // rows is a view into m_buffer, so the removal comes after its last use.
            m_buffer.remove(0, cutAt);
            return part;
        }
        // What is left after the last row's end closes the sheet.
        if (!m_entryOpen) return nullptr;
        // The result can be ignored: at the end m_entryOpen is false, and the next round cuts what
        // is left or returns null.
        readMore();
    }
}

}  // namespace CardImport
