#include "core/import/CsvReader.h"

#include <QUtf8StringView>
#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include "core/export/CardExport.h"
#include "core/record/Windows1252.h"

namespace CardImport {

namespace {

// A part of about a thousand rows: their cards, some 1 MB, wait in order with the others.
constexpr qint64 kChunk = qint64(1) << 18;

bool isAscii(QByteArrayView bytes) {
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
    // The reading's one thread goes through every byte of the file here: it jumps from one
    // quote or row break to the next rather than looking at each byte.
    const char* data = bytes.data();
    const qsizetype size = bytes.size();
    const auto nextOf = [&](char c, qsizetype from) {
        const void* found = std::memchr(data + from, c, std::size_t(size - from));
        return found ? qsizetype(static_cast<const char*>(found) - data) : size;
    };
    qsizetype quote = nextOf('"', 0), newline = nextOf('\n', 0), ret = nextOf('\r', 0);
    qsizetype end = 0;
    qint64 rows = 0, rowsAtEnd = 0;
    for (;;) {
        const qsizetype at = std::min({quote, newline, ret});
        if (at >= size) break;
        qsizetype after = at + 1;
        if (at == quote) {
            // A value's start is the row's or a separator's: only there a quote opens.
            const char before = at > 0 ? data[at - 1] : '\n';
            if (before == separator || before == '\n' || before == '\r') {
                for (;;) {
                    const qsizetype close = nextOf('"', after);
                    if (close + 1 >= size) return {end, rowsAtEnd};
                    after = close + (data[close + 1] == '"' ? 2 : 1);
                    if (data[close + 1] != '"') break;
                }
            }
            quote = nextOf('"', after);
        } else {
            if (data[at] == '\r') {
                if (at + 1 >= size) break;
                if (data[at + 1] == '\n') after = at + 2;
            }
            end = after;
            rowsAtEnd = ++rows;
        }
        if (newline < after) newline = nextOf('\n', after);
        if (ret < after) ret = nextOf('\r', after);
    }
    return {end, rowsAtEnd};
}

}  // namespace

CsvRows::CsvRows(QByteArray bytes, qint64 rowsBefore, char separator, bool bom)
    : m_bytes(std::move(bytes)), m_row(rowsBefore), m_separator(separator), m_bom(bom) {}

void CsvRows::decode(QByteArrayView bytes, QString& out) const {
    QByteArrayView value(bytes);
    // The exports' guard: a single quote before a value that would run as a formula.
    if (value.size() > 1 && value.front() == '\'' && FileExport::looksLikeFormula(value.sliced(1)))
        value = value.sliced(1);
    if (isAscii(bytes)) {
        // Written over the row before's value, in its room: no allocation for most values.
        out.resize(value.size());
        char16_t* to = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype i = 0; i < value.size(); ++i) to[i] = char16_t(quint8(value[i]));
        return;
    }
    if (m_bom || QUtf8StringView(value).isValidUtf8())
        out = QString::fromUtf8(value);
    else
        out = fromWindows1252(value);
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
std::unique_ptr<TablePart> CsvReader::cut() {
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

bool CsvRows::next(TableRow& row) {
    for (;;) {
        if (peekByte() < 0) return false;
        ++m_row;
        row.number = m_row;
        // The cells of the row before are written over, each in its own room.
        qsizetype cells = 0;
        QByteArray& field = m_field;
        field.resize(0);
        bool quoted = false, wasQuoted = false, anyText = false;
        const auto endField = [&](QByteArrayView value) {
            if (!value.isEmpty()) anyText = true;
            if (cells == row.cells.size()) row.cells.append(QString());
            decode(value, row.cells[cells++]);
            field.resize(0);  // keeps its room for the next value
            wasQuoted = false;
        };
        // A plain value, the common case, is read where it lies, without a copy.
        std::optional<QByteArrayView> lastPlain;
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
            const bool plain =
                !quoted && !wasQuoted && field.isEmpty() && (end == size || data[end] != '"');
            const QByteArrayView run(data + start, end - start);
            if (!plain) field.append(run);
            m_pos = end;
            const int c = peekByte();
            if (c < 0) {
                if (plain) lastPlain = run;
                break;
            }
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
                endField(plain ? run : QByteArrayView(field));
            } else {
                if (c == '\r' && peekByte() == '\n') ++m_pos;
                if (plain) lastPlain = run;
                break;
            }
        }
        if (quoted)
            throw ReadError(QStringLiteral("Attenzione: alla riga %1 del file un valore tra "
                                           "virgolette non è chiuso.")
                                .arg(m_row));
        endField(lastPlain ? *lastPlain : QByteArrayView(field));
        if (anyText) {
            while (cells > 0 && row.cells[cells - 1].isEmpty()) --cells;
            row.cells.resize(cells);
            return true;
        }
    }
}

}  // namespace CardImport
