#pragma once

#include <QString>
#include <QStringView>
#include <atomic>
#include <functional>
#include <optional>

class Progress;

// Exports to files that other programs open: a workbook (.xlsx) or a CSV file. A file is
// written under a temporary name beside the target and takes the target's name only once it
// is whole, so a failure or a cancel leaves no partial file and an older file untouched.
namespace FileExport {

enum class Format { Xlsx, Csv };

// The format a file name asks for by its ending (".xlsx" or ".csv", in any case); none for
// any other name.
std::optional<Format> formatOf(QStringView fileName);

// What a file writer and the export that started it share. The writer may run on a thread of
// its own: it tells how far it has come and asks, between cards, whether to stop.
class Ticker {
public:
    // Cards the source will look at.
    void expect(qint64 cards) { m_expected.store(cards, std::memory_order_relaxed); }
    // `looked` cards looked at so far, `written` of them written.
    void advance(qint64 looked, qint64 written) {
        m_looked.store(looked, std::memory_order_relaxed);
        m_written.store(written, std::memory_order_relaxed);
    }
    qint64 expected() const { return m_expected.load(std::memory_order_relaxed); }
    qint64 looked() const { return m_looked.load(std::memory_order_relaxed); }
    qint64 written() const { return m_written.load(std::memory_order_relaxed); }

    void cancel() { m_cancelled.store(true, std::memory_order_relaxed); }
    bool cancelled() const { return m_cancelled.load(std::memory_order_relaxed); }

private:
    std::atomic<qint64> m_expected{0};
    std::atomic<qint64> m_looked{0};
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_cancelled{false};
};

// Thrown by a writer that stops: the file could not be written (with the system's error, see
// ExportFile::reason) or the archive read (0), or the user cancelled.
struct Failed {
    int error = 0;
};
struct Cancelled {};
// Thrown by a workbook writer whose cards do not fit the rows of one sheet.
struct TooManyCards {};

// Writes the whole file at `path` (a new, empty file) or throws.
using Writer = std::function<void(const QString& path, Ticker& ticker)>;

enum class Outcome { Written, Cancelled, Failed, TooManyCards };

struct Result {
    Outcome outcome = Outcome::Failed;
    qint64 cards = 0;  // the cards written
    int error = 0;     // Failed: the system's error while writing, if one was the cause
};

// Runs `write` on a file of its own beside `target`, then gives that file the target's name,
// replacing an older file once the writer has put the whole file on the disk; on any failure
// the file of its own is removed. An existing target that may not be written, or a folder, is not
// replaced: the export fails.
//
// With a `progress`, the writer runs on a thread of its own while the calling thread tells the
// progress, about twenty times a second, the cards written (Progress::produced) and the cards
// looked at of those expected (Progress::advance), and cancels the writer when the progress
// says so. Without one, everything runs on the calling thread.
Result run(const QString& target, const Writer& write, Progress* progress = nullptr);

}  // namespace FileExport
