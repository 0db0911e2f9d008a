#include "core/import/XlsxReader.h"

#include <unzip.h>

#include <QDate>
#include <QFile>
#include <cmath>

namespace CardImport {

namespace {

constexpr int kChunk = 1 << 16;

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
                out += QChar(char16_t(code));
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QString numberText(double value) {
    if (std::abs(value) < 1e15 && value == std::floor(value)) return QString::number(qint64(value));
    return QString::number(value, 'g', 15).replace(u'.', u',');
}

}  // namespace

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
                m_date1904 = book.attributes().value(QLatin1String("date1904")) == u"1" ||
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
        target = target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;

        // The strings that cells name by number.
        QXmlStreamReader strings(wholeEntry(QStringLiteral("xl/sharedStrings.xml"), false));
        QString current;
        bool inPhonetic = false;
        while (!strings.atEnd()) {
            const auto token = strings.readNext();
            if (token == QXmlStreamReader::StartElement) {
                if (strings.name() == u"si") current.clear();
                if (strings.name() == u"rPh") inPhonetic = true;
                if (strings.name() == u"t" && !inPhonetic) current += strings.readElementText();
            } else if (token == QXmlStreamReader::EndElement) {
                if (strings.name() == u"rPh") inPhonetic = false;
                if (strings.name() == u"si") m_shared << withCharacterCodes(current);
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
                if (styles.name() == u"xf" && inCellXfs) {
                    const int id = attributes.value(QLatin1String("numFmtId")).toInt();
                    m_styles.push_back(custom.contains(id) ? custom.value(id) : shownByBuiltIn(id));
                }
            } else if (token == QXmlStreamReader::EndElement && styles.name() == u"cellXfs") {
                inCellXfs = false;
            }
        }
        openSheetEntry(target);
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
    m_xml.addData(QByteArray(chunk, n));
    return true;
}

// The next token of the sheet, reading more of it as the XML reader runs out.
QXmlStreamReader::TokenType XlsxReader::nextToken() {
    for (;;) {
        const auto token = m_xml.readNext();
        if (token != QXmlStreamReader::Invalid) return token;
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError || !readMore()) {
            if (m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_entryOpen &&
                m_xml.atEnd())
                return QXmlStreamReader::EndDocument;
            throw notAWorkbook();
        }
    }
}

// The text of the element just started, up to its end (the runs of a rich text joined).
QString XlsxReader::elementText() {
    QString text;
    const QString element = m_xml.name().toString();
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

QString XlsxReader::cellText(const QString& type, int style) {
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
            ++depth;
        }
    }
    if (type == u"inlineStr") return withCharacterCodes(inline_);
    if (!hasValue) return QString();
    if (type == u"s") {
        bool ok = false;
        const qsizetype index = value.toLongLong(&ok);
        if (!ok || index < 0 || index >= m_shared.size()) throw notAWorkbook();
        return m_shared[index];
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
    const Shown shown = style >= 0 && std::size_t(style) < m_styles.size()
                            ? m_styles[std::size_t(style)]
                            : Shown::Number;
    if (shown == Shown::Date) {
        const QDate day =
            QDate(1899, 12, 30).addDays(qint64(std::floor(number)) + (m_date1904 ? 1462 : 0));
        if (day.isValid()) return day.toString(QStringLiteral("dd/MM/yyyy"));
    } else if (shown == Shown::Time) {
        const qint64 minutes = qint64(std::llround((number - std::floor(number)) * 1440)) % 1440;
        return QStringLiteral("%1:%2")
            .arg(minutes / 60, 2, 10, QLatin1Char('0'))
            .arg(minutes % 60, 2, 10, QLatin1Char('0'));
    }
    return numberText(number);
}

bool XlsxReader::next(TableRow& row) {
    for (;;) {
        QXmlStreamReader::TokenType token;
        do {
            token = nextToken();
        } while (token != QXmlStreamReader::EndDocument &&
                 !(token == QXmlStreamReader::StartElement && m_xml.name() == u"row"));
        if (token == QXmlStreamReader::EndDocument) return false;
        bool numbered = false;
        const qint64 number = m_xml.attributes().value(QLatin1String("r")).toLongLong(&numbered);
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
            if (text.isEmpty()) continue;
            while (row.cells.size() <= column) row.cells << QString();
            row.cells[column] = text;
            anyText = true;
        }
        if (anyText) return true;
    }
}

}  // namespace CardImport
