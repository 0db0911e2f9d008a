#include "core/export/CardExport.h"

#include <QFile>
#include <QStringList>
#include <string_view>

#include "core/export/ChunkedFile.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

using namespace std::string_view_literals;

namespace FileExport {

namespace {

// Most room a value of `size` source bytes takes in the CSV file: every byte a quote doubled
// or a three-byte character, and the two quotes around it.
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

class CsvSink : public CardSink {
public:
    CsvSink(ChunkedFile& out, Ticker& ticker) : m_out(out), m_ticker(ticker) {}

    void expect(qint64 cards) override { m_ticker.expect(cards); }

    bool take(const ExportCells& cells, qint64 looked) override {
        if (m_ticker.cancelled()) throw Cancelled{};
        for (int i = 0; i < kExportColumnCount; ++i) {
            if (i > 0) m_out.put(";"sv);
            const ExportCell& cell = cells[std::size_t(i)];
            if (cell.edited) {
                const QByteArray utf8 = TextRules::trimmedView(*cell.edited).toUtf8();
                char* start = m_out.room(csvRoom(utf8.size()));
                m_out.added(putCsvValue(utf8, start, copyBytes) - start);
            } else {
                char* start = m_out.room(csvRoom(cell.stored.size()));
                m_out.added(putCsvValue(cell.stored, start, windows1252ToUtf8) - start);
            }
        }
        m_out.put("\r\n"sv);
        m_ticker.advance(looked, ++m_written);
        return true;
    }

private:
    ChunkedFile& m_out;
    Ticker& m_ticker;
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

void writeCsv(const QString& path, const CardSource& source, Ticker& ticker) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        throw Failed{};
    try {
        ChunkedFile out(file);
        out.put("\xEF\xBB\xBF"sv);
        for (int i = 0; i < kExportColumnCount; ++i) {
            if (i > 0) out.put(";"sv);
            out.put(kExportColumns[std::size_t(i)].header);
        }
        out.put("\r\n"sv);
        CsvSink sink(out, ticker);
        source.visit(sink);
        out.finish();
    } catch (const ChunkedFile::WriteFailed&) {
        throw Failed{};
    }
    if (!file.flush()) throw Failed{};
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
                  const CardSource& source, Progress* progress) {
    const Writer write = [&](const QString& path, Ticker& ticker) {
        if (format == Format::Csv) return writeCsv(path, source, ticker);
        XlsxBook book(path);
        writeCardSheet(book, sheetName, source, ticker);
        book.close();
    };
    return run(target, write, progress);
}

}  // namespace FileExport
