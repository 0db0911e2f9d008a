#include "core/export/CardExport.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)
#include <emmintrin.h>
#define VALUTIVA_CSV_SSE2
#endif

#include "core/export/ExportFile.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace FileExport {

namespace {

// Most room a value of `size` source bytes (or UTF-16 units) takes in the CSV file: every
// byte a quote doubled or a three-byte character, and the two quotes around it.
qsizetype csvRoom(qsizetype size) {
    return size * 2 * kMaxUtf8PerWindows1252Byte + 2;
}

bool needsQuotes(QByteArrayView value) {
    for (const char c : value) {
        if (c == ';' || c == '"' || c == '\r' || c == '\n') return true;
    }
    return false;
}

// Writes `value` at `out` through `convert` (which writes a run of it and returns the end),
// quoted as the CSV rules say; returns the end.
template <class Convert>
char* putCsvValue(QByteArrayView value, char* out, Convert convert) {
    if (!needsQuotes(value)) return convert(value, out);
    *out++ = '"';
    qsizetype from = 0;
    for (qsizetype quote; (quote = value.indexOf('"', from)) >= 0; from = quote + 1) {
        out = convert(value.sliced(from, quote - from), out);
        *out++ = '"';
        *out++ = '"';
    }
    out = convert(value.sliced(from), out);
    *out++ = '"';
    return out;
}

char* copyBytes(QByteArrayView bytes, char* out) {
    if (!bytes.isEmpty()) std::memcpy(out, bytes.data(), std::size_t(bytes.size()));
    return out + bytes.size();
}

// Bytes a CSV value takes as they are: ASCII other than ";", the quote, CR and LF.
constexpr std::array<bool, 256> kPlainBytes = [] {
    std::array<bool, 256> plain{};
    for (int b = 0; b < 0x80; ++b)
        plain[std::size_t(b)] = b != ';' && b != '"' && b != '\r' && b != '\n';
    return plain;
}();

#ifdef VALUTIVA_CSV_SSE2
// A mask with a bit set for each of the bytes of `v` that is not plain.
inline int notPlain(__m128i v) {
    const __m128i special = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(';')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
        _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                     _mm_cmpeq_epi8(v, _mm_set1_epi8('\n'))));
    return _mm_movemask_epi8(_mm_or_si128(special, v));  // the high bit marks a byte from 0x80
}
#endif

// Writes the CSV form of a stored value at `out`, which has room for csvRoom(value.size())
// bytes and sixteen more, and returns the end. Most of a value is plain ASCII, copied sixteen
// bytes at a time where the processor allows: the last sixteen too, whole, when the memory
// holding the value goes on at least that far (up to `readable`), the bytes past the value
// left for what comes next to overwrite. A byte from 0x80 is converted on the way, and a value
// that needs quotes is written again whole the general way.
char* putStoredCsvValue(QByteArrayView value, const char* readable, char* out) {
    char* const start = out;
    const char* p = value.data();
    const char* const end = p + value.size();
    for (;;) {
#ifdef VALUTIVA_CSV_SSE2
        const char* const limit = readable ? std::max(end, readable) : end;
        while (p != end && limit - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const int n = int(std::min<qsizetype>(end - p, 16));
            const int special = notPlain(v) & int((1u << n) - 1);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out), v);
            const int plain = special != 0 ? std::countr_zero(unsigned(special)) : n;
            p += plain;
            out += plain;
            if (plain < n) break;
        }
        if (end - p >= 8) {
            const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
            if (notPlain(v) == 0) {
                _mm_storel_epi64(reinterpret_cast<__m128i*>(out), v);
                p += 8;
                out += 8;
            }
        }
#endif
        for (; p != end && kPlainBytes[quint8(*p)]; ++p) *out++ = *p;
        if (p == end) return out;
        if (quint8(*p) < 0x80) return putCsvValue(value, start, windows1252ToUtf8);
        out = windows1252ToUtf8(QByteArrayView(p, 1), out);
        ++p;
    }
}

// Most room the CSV line of `cells` takes, its separators, the guarding quotes and the line end
// included.
qsizetype csvLineRoom(const ExportCells& cells) {
    qsizetype room = 2 * kExportColumnCount + 1 + 16;  // 16: see putStoredCsvValue
    for (const ExportCell& cell : cells)
        room += csvRoom(cell.edited ? cell.edited->size() : cell.stored.size());
    return room;
}

QByteArray guarded(QByteArrayView value) {
    return '\'' + value.toByteArray();
}

// Writes the CSV line of `cells` at `out`, which has room for csvLineRoom(cells) bytes, and
// returns the end.
char* putCsvLine(const ExportCells& cells, CsvValues values, char* out) {
    const bool guard = values == CsvValues::Guarded;
    for (int i = 0; i < kExportColumnCount; ++i) {
        if (i > 0) *out++ = ';';
        const ExportCell& cell = cells[std::size_t(i)];
        if (cell.edited) {
            QByteArray utf8 = TextRules::trimmedView(*cell.edited).toUtf8();
            if (guard && looksLikeFormula(utf8)) utf8 = guarded(utf8);
            out = putCsvValue(utf8, out, copyBytes);
        } else if (guard && looksLikeFormula(cell.stored)) {
            out = putCsvValue(guarded(cell.stored), out, windows1252ToUtf8);
        } else {
            out = putStoredCsvValue(cell.stored, cell.readable, out);
        }
    }
    *out++ = '\r';
    *out++ = '\n';
    return out;
}

// Writes each block straight to the file: the blocks are made on other threads, so this one
// is free to do the kernel's copying into the file while they make the next ones.
class CsvBlocks : public BlockSink {
public:
    CsvBlocks(ExportFile::Output& out, Ticker& ticker, CsvValues values)
        : m_out(out), m_ticker(ticker), m_values(values) {}

    void expect(qint64 cards) override { m_ticker.expect(cards); }

    void make(const ExportCells& cells, MadeCards& made) const override {
        char* const start = made.room(csvLineRoom(cells));
        made.added(putCsvLine(cells, m_values, start) - start);
    }

    void take(const MadeCards& made, qint64 looked) override {
        if (m_ticker.cancelled()) throw Cancelled{};
        m_out.write(made.bytes());
        m_written += made.cards;
        m_ticker.advance(looked, m_written);
    }

    bool cancelled() const override { return m_ticker.cancelled(); }

private:
    ExportFile::Output& m_out;
    Ticker& m_ticker;
    const CsvValues m_values;
    qint64 m_written = 0;
};

class SheetSink : public CardSink {
public:
    SheetSink(XlsxBook::Sheet& sheet, Ticker& ticker) : m_sheet(sheet), m_ticker(ticker) {}

    void expect(qint64 cards) override { m_ticker.expect(cards); }

    bool take(const ExportCells& cells, qint64 looked) override {
        if (m_ticker.cancelled()) throw Cancelled{};
        const qint64 row = m_written + 1;  // after the header
        if (row >= XlsxBook::kMaxRows) throw TooManyCards{};
        for (int i = 0; i < kExportColumnCount; ++i)
            m_sheet.cardCell(row, i, cells[std::size_t(i)], kExportColumns[std::size_t(i)].kind);
        m_ticker.advance(looked, ++m_written);
        return true;
    }

    qint64 written() const { return m_written; }

private:
    XlsxBook::Sheet& m_sheet;
    Ticker& m_ticker;
    qint64 m_written = 0;
};

}  // namespace

bool looksLikeFormula(QByteArrayView value) {
    if (value.isEmpty()) return false;
    switch (value.front()) {
        case '=':
        case '+':
        case '-':
        case '@':
        case '\t':
        case '\r':
            return true;
        default:
            return false;
    }
}

void writeCsv(const QString& path, const CardSource& source, Ticker& ticker, CsvValues values) {
    ExportFile::Output file(path);
    QByteArray header("\xEF\xBB\xBF");
    for (int i = 0; i < kExportColumnCount; ++i) {
        if (i > 0) header += ';';
        const std::string_view caption = kExportColumns[std::size_t(i)].header;
        header.append(caption.data(), qsizetype(caption.size()));
    }
    header += "\r\n";
    file.write(header);
    CsvBlocks blocks(file, ticker, values);
    source.visitBlocks(blocks);
    file.finish();
}

void writeCardSheet(XlsxBook& book, const QString& sheetName, const CardSource& source,
                    Ticker& ticker) {
    XlsxBook::Sheet sheet = book.addSheet(sheetName);
    QStringList captions;
    for (int i = 0; i < kExportColumnCount; ++i) {
        const ExportColumn& column = kExportColumns[std::size_t(i)];
        sheet.setColumnWidth(i, column.width);
        captions << QString::fromUtf8(column.header.data(), qsizetype(column.header.size()));
    }
    sheet.headerRow(captions);
    SheetSink sink(sheet, ticker);
    source.visit(sink);
    sheet.finishTable(sink.written(), kExportColumnCount);
}

Result writeCards(const QString& target, Format format, const QString& sheetName,
                  const CardSource& source, Progress* progress, CsvValues values) {
    const Writer write = [&](const QString& path, Ticker& ticker) {
        if (format == Format::Csv) return writeCsv(path, source, ticker, values);
        XlsxBook book(path);
        writeCardSheet(book, sheetName, source, ticker);
        book.close();
    };
    return run(target, write, progress);
}

}  // namespace FileExport
