#include "core/import/ImportRun.h"

#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "core/Progress.h"
#include "core/archive/ArchiveScan.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/StoredBytes.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/OperationsLog.h"
#include "core/safety/SafetyTexts.h"

namespace CardImport {

namespace {

using Kind = MaintenanceError::Kind;

// Cards handed to the archive at a time.
constexpr qsizetype kBlockCards = 512;

// The archive's cards as two sorted lists of 64-bit hashes, of the whole record and of its
// date, time, customer and product: a million cards take 16 MB. Two different cards with the
// same hash are as likely as not once in 10^13 imports of a million cards.
class ExistingCards {
public:
    void read(const QString& archivePath) {
        if (!SurveyArchive::isServerLocation(archivePath) && !QFileInfo::exists(archivePath))
            return;
        const auto archive = SurveyArchive::forLocation(archivePath);
        archive->OpenForReading();
        m_whole.reserve(std::size_t(archive->Count()));
        m_keys.reserve(m_whole.capacity());
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32) {
            m_whole.push_back(wholeHash(card));
            m_keys.push_back(keyHash(card));
            return true;
        });
        archive->Close();
        std::sort(m_whole.begin(), m_whole.end());
        std::sort(m_keys.begin(), m_keys.end());
    }

    bool holds(const TSchedaSondaggio& card) const {
        return std::binary_search(m_whole.begin(), m_whole.end(), wholeHash(card)) ||
               std::binary_search(m_keys.begin(), m_keys.end(), keyHash(card));
    }

private:
    static quint64 wholeHash(const TSchedaSondaggio& card) {
        return quint64(qHashBits(&card, sizeof card, 0x5eed));
    }
    // The four fields as GetField reads them (trimmed), each with its length.
    static quint64 keyHash(const TSchedaSondaggio& card) {
        QByteArray key;
        for (const Campo c : {Campo::DataRit, Campo::OraRit, Campo::Cliente, Campo::Prodotto}) {
            const QByteArrayView field = StoredBytes::trimmed(rawField(card, c));
            key += char(field.size());
            key += field;
        }
        return quint64(qHashBits(key.constData(), std::size_t(key.size()), 0x5eed));
    }

    std::vector<quint64> m_whole;
    std::vector<quint64> m_keys;
};

// Hands on the bytes of cards to add, whole cards in the file's order.
using Take = std::function<void(QByteArray cards)>;

// The cards made, on their way to the thread that writes them: a few parts at most, so that
// the reading waits for a slow disk rather than holding the whole file.
class CardQueue {
public:
    // False once the writing has failed: nothing more is taken.
    bool push(QByteArray cards) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_room.wait(lock, [&] { return m_parts.size() < kQueuedParts || m_failed; });
        if (m_failed) return false;
        m_parts.push_back(std::move(cards));
        m_ready.notify_one();
        return true;
    }
    // The next part; none once the queue is closed and empty.
    std::optional<QByteArray> pop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_ready.wait(lock, [&] { return !m_parts.empty() || m_closed; });
        if (m_parts.empty()) return std::nullopt;
        QByteArray cards = std::move(m_parts.front());
        m_parts.pop_front();
        m_room.notify_one();
        return cards;
    }
    void close() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_closed = true;
        m_ready.notify_all();
    }
    void fail() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_failed = true;
        m_parts.clear();
        m_room.notify_all();
    }

private:
    static constexpr std::size_t kQueuedParts = 4;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    std::condition_variable m_room;
    std::deque<QByteArray> m_parts;
    bool m_closed = false;
    bool m_failed = false;
};

// Thrown into the reading when the writing failed; the writing's own error goes up instead.
struct WritingFailed {};

void requireColumns(const ColumnChoice& columns) {
    const QStringList missing = missingRequired(columns);
    if (!missing.isEmpty())
        throw ReadError(QStringLiteral("Attenzione: nessuna colonna del file è stata scelta per ") +
                        missing.join(QStringLiteral(", ")) + u'.');
}

// Rows converted at a time on a thread of their own, of a table that does not split itself.
constexpr qsizetype kBatchRows = 1024;
// The cards a part makes, about: a part of a CSV file holds some thousand rows.
constexpr qsizetype kPartCards = 1280;

// Rows read on this thread, handed to another as a part.
class ReadRows final : public TablePart {
public:
    explicit ReadRows(std::vector<TableRow> rows) : m_rows(std::move(rows)) {}
    bool next(TableRow& row) override {
        if (m_next == m_rows.size()) return false;
        row = m_rows[m_next++];  // shared: the rows are freed where they were read
        return true;
    }

private:
    std::vector<TableRow> m_rows;
    std::size_t m_next = 0;
};

// A part of the table made cards: what the report counts of them, and the cards to add.
struct Converted {
    Report report;
    QByteArray cards;
};

// Reads every row of the file through rowCard and hands the cards to add to `take`, in the
// file's order. The table is cut into parts on this thread (by the reader, or a batch of rows
// read here) while other threads read the parts' rows and make them cards; the parts are
// taken in order.
Report walk(const Source& source, const ExistingCards& existing, Progress* progress,
            const Take& take) {
    requireColumns(source.columns);
    const auto reader = openTable(source.path, source.sheet);
    TableRow first;
    if (!reader->next(first))
        throw ReadError(QStringLiteral("Attenzione: il file non contiene nessuna riga."));
    const QStringList headers = first.cells;
    const auto convert = [&](TablePart& part) {
        Converted converted;
        converted.cards.reserve(kPartCards * qsizetype(kRecordSize));
        Report& report = converted.report;
        TableRow r;
        while (part.next(r)) {
            ++report.rows;
            RowCard made = rowCard(r, headers, source.columns);
            if (made.problem) {
                ++report.refused;
                report.problems.push_back(std::move(*made.problem));
                continue;
            }
            if (existing.holds(*made.card)) {
                ++report.present;
                if (!source.importPresent) continue;
            }
            ++report.accepted;
            converted.cards.append(reinterpret_cast<const char*>(&*made.card),
                                   qsizetype(kRecordSize));
        }
        return converted;
    };
    Report report;
    const auto takeBatch = [&](Converted converted) {
        report.rows += converted.report.rows;
        report.accepted += converted.report.accepted;
        report.refused += converted.report.refused;
        report.present += converted.report.present;
        for (RowProblem& problem : converted.report.problems) {
            if (qsizetype(report.problems.size()) < kListedProblems)
                report.problems.push_back(std::move(problem));
        }
        if (take && !converted.cards.isEmpty()) take(std::move(converted.cards));
    };
    // Enough parts under way to keep every processor busy, as the exports do; more would only
    // hold more rows.
    const std::size_t threads = std::size_t(std::max(ArchiveScan::processors(), 2));
    // Each part stays here, and is freed here, once made cards: memory is given back to the
    // thread that took it, without holding up the reading.
    using Pending = std::pair<std::unique_ptr<TablePart>, std::future<Converted>>;
    std::deque<Pending> pending;
    // Whatever ends the reading early, the parts under way finish before the rows go.
    struct Drain {
        std::deque<Pending>& pending;
        ~Drain() {
            for (auto& part : pending) {
                if (part.second.valid()) part.second.wait();
            }
        }
    } drain{pending};
    const bool splits = reader->splits();
    TableRow row;
    for (bool more = true; more;) {
        std::unique_ptr<TablePart> part = splits ? reader->nextPart() : nullptr;
        if (!splits) {
            std::vector<TableRow> batch;
            batch.reserve(std::size_t(kBatchRows));
            while (batch.size() < std::size_t(kBatchRows) && reader->next(row)) {
                batch.push_back(std::move(row));
                row = TableRow{};
            }
            if (!batch.empty()) part = std::make_unique<ReadRows>(std::move(batch));
        }
        more = part != nullptr;
        if (more) {
            if (progress && !progress->advance(reader->position(), reader->size()))
                throw Cancelled{};
            TablePart* rows = part.get();
            pending.emplace_back(std::move(part), std::async(std::launch::async, [&convert, rows] {
                                     return convert(*rows);
                                 }));
        }
        while (!pending.empty() && (pending.size() > threads || !more)) {
            Converted converted = pending.front().second.get();
            pending.pop_front();
            takeBatch(std::move(converted));
        }
    }
    if (progress && !progress->advance(reader->size(), reader->size())) throw Cancelled{};
    return report;
}

QString details(const QString& path, const Report& report, qint64 count) {
    return QStringLiteral(
               "file %1: %2 schede importate, %3 righe rifiutate, %4 già presenti; "
               "ora l'archivio contiene %5 schede")
        .arg(QFileInfo(path).fileName())
        .arg(report.accepted)
        .arg(report.refused)
        .arg(report.present)
        .arg(count);
}

}  // namespace

QStringList readHeaders(const QString& path, const QString& sheet) {
    const auto reader = openTable(path, sheet);
    TableRow row;
    if (!reader->next(row))
        throw ReadError(QStringLiteral("Attenzione: il file non contiene nessuna riga."));
    return row.cells;
}

Report preview(const Source& source, const QString& archivePath, Progress* progress) {
    ExistingCards existing;
    existing.read(archivePath);
    return walk(source, existing, progress, {});
}

Imported importCards(const SafetyContext& context, const Source& source, const Report* expected,
                     Progress* progress) {
    // A file that cannot be read, or a choice that leaves a required field out, adds nothing:
    // not even the empty archive an access would create.
    requireColumns(source.columns);
    readHeaders(source.path, source.sheet);
    Maintenance::backupBeforeSave(context);
    ExistingCards existing;
    Imported imported;
    OperationsLog::Entry entry(context);
    try {
        existing.read(context.archivePath);
        if (!entry.open())
            throw MaintenanceError(Kind::LogFailed, SafetyTexts::kLogFailed, "log not writable");
        const auto archive = SurveyArchive::forLocation(context.archivePath);
        archive->OpenOrCreate();
        imported.added = archive->AppendAll([&](const ByteSink& sink) {
            // The cards are written on a thread of their own while this one reads the file
            // (and tells the progress) and others make the rows cards.
            CardQueue queue;
            std::exception_ptr writing;
            std::thread writer([&] {
                try {
                    QByteArray block;
                    block.reserve(kBlockCards * qsizetype(kRecordSize));
                    while (std::optional<QByteArray> cards = queue.pop()) {
                        // A part's cards as large as a block go to the archive as they are.
                        if (block.isEmpty() &&
                            cards->size() >= kBlockCards * qsizetype(kRecordSize)) {
                            sink(*cards);
                            continue;
                        }
                        block.append(*cards);
                        if (block.size() >= kBlockCards * qsizetype(kRecordSize)) {
                            sink(block);
                            block.resize(0);
                        }
                    }
                    if (!block.isEmpty()) sink(block);
                } catch (...) {
                    writing = std::current_exception();
                    queue.fail();
                }
            });
            try {
                imported.report = walk(source, existing, progress, [&](QByteArray cards) {
                    if (!queue.push(std::move(cards))) throw WritingFailed{};
                });
                // The file changed since the user saw its preview: what was confirmed is not
                // what would be added.
                if (expected && !(imported.report == *expected))
                    throw ReadError(
                        QStringLiteral("Attenzione: il file è cambiato dopo l'anteprima; "
                                       "nessuna scheda è stata importata."));
            } catch (const WritingFailed&) {
                queue.close();
                writer.join();
                std::rethrow_exception(writing);
            } catch (...) {
                queue.fail();
                queue.close();
                writer.join();
                throw;
            }
            queue.close();
            writer.join();
            if (writing) std::rethrow_exception(writing);
        });
        imported.count = archive->Count();
        archive->Close();
    } catch (const ArchiveServerUnreachable& e) {
        throw MaintenanceError(Kind::Access, SafetyTexts::kServerUnreachable, e.what());
    } catch (const ArchiveError& e) {
        throw MaintenanceError(Kind::Access, SafetyTexts::kAccess, e.what());
    }
    if (imported.added > 0 && !entry.write(QStringLiteral("Importazione"),
                                           details(source.path, imported.report, imported.count)))
        throw MaintenanceError(Kind::Unlogged, SafetyTexts::kUnlogged, "log not written");
    return imported;
}

QString problemLine(const RowProblem& problem) {
    QString line = QStringLiteral("Riga %1").arg(problem.row);
    if (!problem.column.isEmpty()) line += QStringLiteral(", colonna «") + problem.column + u'»';
    return line + QStringLiteral(": ") + problem.reason;
}

}  // namespace CardImport
