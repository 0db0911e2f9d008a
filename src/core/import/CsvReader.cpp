#include "core/import/CsvReader.h"

#include <QUtf8StringView>

#include "core/export/CardExport.h"
#include "core/record/Windows1252.h"

namespace CardImport {

namespace {

constexpr qint64 kChunk = qint64(1) << 20;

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

}  // namespace

CsvReader::CsvReader(const QString& path) : m_file(path) {
    if (!m_file.open(QIODevice::ReadOnly))
        throw ReadError(QStringLiteral("Attenzione: il file ") + path +
                        QStringLiteral(" non può essere letto."));
    m_size = m_file.size();
    fill();
    if (m_buffer.startsWith("\xEF\xBB\xBF")) {
        m_bom = true;
        m_pos = 3;
    }
    m_separator = separatorOf(QByteArrayView(m_buffer).sliced(m_pos));
}

// More of the file after what is left of the buffer; false at its end.
bool CsvReader::fill() {
    if (m_pos > 0) {
        m_buffer.remove(0, m_pos);
        m_consumed += m_pos;
        m_pos = 0;
    }
    const QByteArray more = m_file.read(kChunk);
    if (more.isEmpty()) {
        if (m_file.error() != QFileDevice::NoError)
            throw ReadError(
                QStringLiteral("Attenzione: il file non può essere letto fino in fondo."));
        return false;
    }
    m_buffer += more;
    return true;
}

int CsvReader::peekByte() {
    if (m_pos >= m_buffer.size() && !fill()) return -1;
    return quint8(m_buffer[m_pos]);
}

QString CsvReader::decode(const QByteArray& bytes) const {
    QByteArrayView value(bytes);
    // The exports' guard: a single quote before a value that would run as a formula.
    if (value.size() > 1 && value.front() == '\'' && FileExport::looksLikeFormula(value.sliced(1)))
        value = value.sliced(1);
    if (isAscii(bytes)) return QString::fromLatin1(value);
    if (m_bom || QUtf8StringView(value).isValidUtf8()) return QString::fromUtf8(value);
    return fromWindows1252(value);
}

bool CsvReader::next(TableRow& row) {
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
            const char* data = m_buffer.constData();
            const qsizetype size = m_buffer.size();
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
            // The run may have stopped only at the end of what had been read.
            const bool special =
                quoted ? c == '"' : c == m_separator || c == '"' || c == '\n' || c == '\r';
            if (!special) continue;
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
