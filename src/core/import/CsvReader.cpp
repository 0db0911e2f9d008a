#include "core/import/CsvReader.h"

#include <QUtf8StringView>
#include <cstring>
#include <utility>

#include "core/export/CardExport.h"
#include "core/record/Windows1252.h"

namespace CardImport {

namespace {

// A part of about a thousand rows: their cards, some 1 MB, wait in order with the others.
constexpr qint64 kChunk = qint64(1) << 18;

bool isAscii(const QByteArray& bytes) {
    for (const char c : bytes) {
        if (quint8(c) >= 0x80) return false;
    }
    return true;
}

// ";" unless the first line, outside quotes, holds more commas than semicolons.
char separatorOf(QByteArrayView head) {
    qsizetype semicolons = 0, commas = 0;
    bool quoted = false;
    for (const char c : head) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\n' || c == '\r') break;
        if (c == ';') ++semicolons;
        if (c == ',') ++commas;
    }
    return commas > semicolons ? ',' : ';';
}

// Where the last row that `bytes` holds whole ends (0: none does) and how many rows end
// there, by the same reading of quotes as CsvRows: a quote opens a quoted value only at the
// value's start, and inside one only a quote that is not doubled closes it. A row break is
// "\n", "\r\n" or "\r" outside quotes; a last "\r" may be the first half of "\r\n".
std::pair<qsizetype, qint64> lastRowEnd(QByteArrayView bytes, char separator) {
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    bool quoted = false, fresh = true;
    qsizetype end = 0;
    qint64 rows = 0, rowsAtEnd = 0;
    for (qsizetype i = 0; i < size;) {
        if (quoted) {
            const void* quote = std::memchr(data + i, '"', std::size_t(size - i));
            if (!quote) break;
            i = static_cast<const char*>(quote) - data;
            if (i + 1 >= size) break;
            if (data[i + 1] == '"') {
                i += 2;
            } else {
                quoted = false;
                ++i;
            }
            continue;
        }
        const char c = data[i];
        if (c == '\n' || c == '\r') {
            if (c == '\r') {
                if (i + 1 >= size) break;
                if (data[i + 1] == '\n') ++i;
            }
            ++i;
            end = i;
            rowsAtEnd = ++rows;
            fresh = true;
        } else if (c == separator) {
            fresh = true;
            ++i;
        } else {
            if (c == '"' && fresh) quoted = true;
            fresh = false;
            ++i;
        }
    }
    return {end, rowsAtEnd};
}

}  // namespace

CsvRows::CsvRows(QByteArray bytes, qint64 rowsBefore, char separator, bool bom)
    : m_bytes(std::move(bytes)), m_row(rowsBefore), m_separator(separator), m_bom(bom) {}

QString CsvRows::decode(const QByteArray& bytes) const {
    QByteArrayView value(bytes);
    // The exports' guard: a single quote before a value that would run as a formula.
    if (value.size() > 1 && value.front() == '\'' && FileExport::looksLikeFormula(value.sliced(1)))
        value = value.sliced(1);
    if (isAscii(bytes)) return QString::fromLatin1(value);
    if (m_bom || QUtf8StringView(value).isValidUtf8()) return QString::fromUtf8(value);
    return fromWindows1252(value);
}

CsvReader::CsvReader(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Attenzione: il file ") + path +
                        QStringLiteral(" non può essere letto."));
    m_size = m_file.size();
    while (!m_end && m_buffer.size() < kChunk) fill();
    if (m_buffer.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        m_buffer.remove(0, 3);
        m_consumed = 3;
    }
    m_separator = separatorOf(m_buffer);
}

// More of the file at the end of the buffer; m_end once there is no more.
bool CsvReader::fill() {
    const QByteArray more = m_file.read(kChunk);
    if (more.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            throw ReadError(
                QStringLiteral("Attenzione: il file non può essere letto fino in fondo."));
        m_end = true;
        return false;
    }
    m_buffer += more;
    return true;
}

// The next part: the rows that end in a block of the file, the rest of it at its end.
std::unique_ptr<CsvRows> CsvReader::cut() {
    while (!m_end && m_buffer.size() < kChunk) fill();
    for (;;) {
        if (m_end) {
            if (m_buffer.isEmpty()) return nullptr;
            m_consumed += m_buffer.size();
            return std::make_unique<CsvRows>(std::exchange(m_buffer, {}), m_rowsBefore, m_separator,
                                             m_bom);
        }
        const auto [end, rows] = lastRowEnd(m_buffer, m_separator);
        if (end > 0) {
            // The part takes the buffer; only the start of the next row is copied.
            QByteArray rest = m_buffer.sliced(end);
            m_buffer.truncate(end);
            auto part = std::make_unique<CsvRows>(std::exchange(m_buffer, std::move(rest)),
                                                  m_rowsBefore, m_separator, m_bom);
            m_consumed += end;
            m_rowsBefore += rows;
            return part;
        }
        // A value between quotes longer than the block: the part takes more of the file.
        fill();
    }
}

bool CsvReader::next(TableRow& row) {
    for (;;) {
        if (m_rows && m_rows->next(row)) return true;
        m_rows = cut();
        if (!m_rows) return false;
    }
}

std::unique_ptr<TablePart> CsvReader::nextPart() {
    if (m_rows) return std::move(m_rows);
    return cut();
}

bool CsvRows::next(TableRow& row) {
    for (;;) {
        if (peekByte() < 0) return false;
        ++m_row;
        row.number = m_row;
        row.cells.clear();
        QByteArray& field = m_field;
        field.resize(0);
        bool quoted = false, wasQuoted = false, anyText = false;
        const auto endField = [&] {
            if (!field.isEmpty()) anyText = true;
            row.cells << decode(field);
            field.resize(0);  // keeps its room for the next value
            wasQuoted = false;
        };
        for (;;) {
            // The plain run up to the next byte that means something, copied at once.
            const qsizetype start = m_pos;
            qsizetype end = start;
            const char* data = m_bytes.constData();
            const qsizetype size = m_bytes.size();
            if (quoted) {
                while (end < size && data[end] != '"') ++end;
            } else {
                while (end < size && data[end] != m_separator && data[end] != '"' &&
                       data[end] != '\n' && data[end] != '\r')
                    ++end;
            }
            field.append(data + start, end - start);
            m_pos = end;
            const int c = peekByte();
            if (c < 0) break;
            ++m_pos;
            if (quoted) {
                // Inside quotes only a quote means something: doubled it is one quote.
                if (peekByte() == '"') {
                    field += '"';
                    ++m_pos;
                } else {
                    quoted = false;
                }
                continue;
            }
            if (c == '"') {
                // A quote opens a quoted value at its start; inside a plain value it is text.
                if (field.isEmpty() && !wasQuoted) {
                    quoted = wasQuoted = true;
                } else {
                    field += '"';
                }
            } else if (c == m_separator) {
                endField();
            } else {
                if (c == '\r' && peekByte() == '\n') ++m_pos;
                break;
            }
        }
        if (quoted)
            throw ReadError(QStringLiteral("Attenzione: alla riga %1 del file un valore tra "
                                           "virgolette non è chiuso.")
                                .arg(m_row));
        endField();
        if (anyText) {
            while (!row.cells.isEmpty() && row.cells.back().isEmpty()) row.cells.removeLast();
            return true;
        }
    }
}

}  // namespace CardImport
