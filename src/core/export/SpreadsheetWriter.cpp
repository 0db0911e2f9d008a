#include "core/export/SpreadsheetWriter.h"

#include <QFile>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

#include "core/export/SurveyRows.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kHeadStart =
    "<html"
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
    " xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>"sv;

constexpr std::string_view kHeadEnd =
    "</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"sv;

// The header row has widths of its own, not the grid's.
constexpr std::string_view kHeaderRow =
    "<tr>"
    "<td style=\"text-align: left; font-weight: bold;\" width=150>Data sondaggio</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=150>Ora sondaggio</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=280>Prodotto o servizio</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=150>Data fornitura</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=140>Voto</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=280>"
    "Dipendente fornitore del servizio</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=200>Tel. cellulare</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=140>Voto</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=280>Cognome e nome cliente</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Tel. cellulare</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=250>E-mail</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=400>Feedback</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=180>Da ricontattare</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=400>Note</td>"
    "<td style=\"text-align: left; font-weight: bold;\" width=250>Operatore sondaggio</td>"
    "</tr>"sv;

// The style marks the cell as text for one family of spreadsheet programs, sdnum for the other.
constexpr std::string_view kCellStart =
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">"sv;
constexpr std::string_view kCellEnd = "</td>"sv;
constexpr std::string_view kRowStart = "<tr>"sv;
constexpr std::string_view kRowEnd = "</tr>"sv;
constexpr std::string_view kTail = "</table></body></html>"sv;

constexpr qsizetype kChunkBytes = qsizetype(4) << 20;

struct WriteFailed {};

// Collects the output in chunks of kChunkBytes and hands each full chunk to a writer thread,
// which writes the chunks to the file in order while the next one is filled: the kernel's
// copying into the file and the making of the text run at once. After a failed write nothing
// more is written, so the file holds what came before the failure.
class ChunkedFile {
public:
    explicit ChunkedFile(QFile& file)
        : m_file(file),
          m_filling(std::make_unique_for_overwrite<char[]>(kChunkBytes)),
          m_spare(std::make_unique_for_overwrite<char[]>(kChunkBytes)),
          m_writer([this] { writeChunks(); }) {}

    ~ChunkedFile() {
        {
            std::lock_guard lock(m_mutex);
            m_closing = true;
        }
        m_changed.notify_all();
        m_writer.join();
    }

    ChunkedFile(const ChunkedFile&) = delete;
    ChunkedFile& operator=(const ChunkedFile&) = delete;

    void put(const char* data, qsizetype size) {
        while (size > kChunkBytes - m_used) {
            const qsizetype room = kChunkBytes - m_used;
            std::memcpy(m_filling.get() + m_used, data, std::size_t(room));
            m_used = kChunkBytes;
            handOver();
            data += room;
            size -= room;
        }
        std::memcpy(m_filling.get() + m_used, data, std::size_t(size));
        m_used += size;
    }
    void put(std::string_view piece) { put(piece.data(), qsizetype(piece.size())); }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }

    // The value with "&", "<" and ">" as entities, so that it shows as text in the table.
    void putEscaped(QByteArrayView value) {
        const char* run = value.data();
        const char* const end = run + value.size();
        for (const char* p = run; p != end; ++p) {
            std::string_view entity;
            switch (*p) {
                case '&':
                    entity = "&amp;"sv;
                    break;
                case '<':
                    entity = "&lt;"sv;
                    break;
                case '>':
                    entity = "&gt;"sv;
                    break;
                default:
                    continue;
            }
            put(run, p - run);
            put(entity);
            run = p + 1;
        }
        put(run, end - run);
    }

    // Writes what is left and waits until everything is in the file; throws WriteFailed when
    // a write failed.
    void finish() {
        handOver();
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pendingSize == 0; });
        if (m_failed) throw WriteFailed{};
    }

private:
    // Gives the chunk being filled to the writer, once it is done with the one before, and
    // goes on filling the spare.
    void handOver() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_pendingSize == 0; });
        if (m_failed) throw WriteFailed{};
        if (m_used == 0) return;
        std::swap(m_filling, m_spare);
        m_pending = m_spare.get();
        m_pendingSize = m_used;
        m_used = 0;
        lock.unlock();
        m_changed.notify_all();
    }

    void writeChunks() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_pendingSize > 0 || m_closing; });
            if (m_pendingSize == 0) return;
            const char* data = m_pending;
            const qsizetype size = m_pendingSize;
            lock.unlock();
            const bool written = m_failed || m_file.write(data, size) == size;
            lock.lock();
            if (!written) m_failed = true;
            m_pendingSize = 0;
            m_changed.notify_all();
        }
    }

    QFile& m_file;  // written by the writer thread only, until it has ended
    std::unique_ptr<char[]> m_filling;
    std::unique_ptr<char[]> m_spare;  // the chunk being written, or free
    qsizetype m_used = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char* m_pending = nullptr;  // a chunk for the writer
    qsizetype m_pendingSize = 0;
    bool m_failed = false;
    bool m_closing = false;
    std::thread m_writer;  // last: starts once everything above is ready
};

}  // namespace

bool writeSpreadsheet(const QString& filePath, const QString& sheetName, const SurveyRows& rows) {
    QFile file(filePath);
    // Our own chunks are the buffering; a failed open leaves no file behind.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
        return false;
    try {
        ChunkedFile out(file);
        out.put(kHeadStart);
        out.put(toWindows1252(sheetName));
        out.put(kHeadEnd);
        out.put(kHeaderRow);
        const qsizetype count = rows.count();
        for (qsizetype row = 0; row < count; ++row) {
            const SurveyRows::StoredRow stored = rows.storedRow(row);
            out.put(kRowStart);
            for (int c = colDataRit; c <= colOperatore; ++c) {
                const auto column = GridColumn(c);
                out.put(kCellStart);
                if (const QString* edited = rows.editedText(row, column))
                    out.putEscaped(toWindows1252(TextRules::trimmedView(*edited)));
                else
                    out.putEscaped(stored[std::size_t(c - colDataRit)]);
                out.put(kCellEnd);
            }
            out.put(kRowEnd);
        }
        out.put(kTail);
        out.finish();
    } catch (const WriteFailed&) {
        file.close();
        return false;
    }
    file.close();
    return file.error() == QFileDevice::NoError;
}
