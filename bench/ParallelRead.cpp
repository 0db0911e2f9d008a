/*
 * Times how long several threads take to read all whole records of a file at once. Each thread
 * opens the file again and reads one consecutive part with pread, sharing only a byte count and a
 * failure flag with the others. A reading is returned only when the bytes add up to all the parts.
 */
#include "ParallelRead.h"

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <atomic>
#include <thread>
#include <vector>

#include "Process.h"
#include "core/archive/ArchiveScan.h"
#include "core/archive/SurveyArchive.h"

namespace ParallelRead {

std::optional<Reading> readArchive(const QString& path) {
    constexpr qint64 kBlock = kFileScanBlockRecords * kRecordSize;
    const QByteArray name = QFile::encodeName(path);
    Reading reading;
    reading.readers = ArchiveScan::processors();
    std::atomic<qint64> total{0};
    std::atomic<bool> failed{false};

    const auto start = BenchClock::now();
    const int probe = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) return std::nullopt;
    const qint64 size = ::lseek(probe, 0, SEEK_END);
    ::close(probe);
    // Bytes after the last whole record are not read. With 10 records and 4 readers the parts
    // begin at records 0, 2, 5 and 7, and the last ends at 10.
    const qint64 records = size / kRecordSize;
    // Parts of whole records, as the scans cut them.
    const auto firstOf = [&](int part) { return records * part / reading.readers * kRecordSize; };
    const auto readPart = [&](int part) {
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            failed = true;
            return;
        }
        std::vector<char> buffer(static_cast<std::size_t>(kBlock));
        qint64 done = 0;
        for (qint64 at = firstOf(part), end = firstOf(part + 1); at < end;) {
            const ssize_t n =
                ::pread(fd, buffer.data(), std::size_t(std::min(kBlock, end - at)), at);
            // A short read just goes on from where it stopped; 0 means that the file ended before
            // the part did.
            if (n <= 0) {
                failed = true;
                break;
            }
            at += n;
            done += n;
        }
        ::close(fd);
        total += done;
    };
    {
        // The calling thread reads part 0 itself. Leaving this block joins the others, so the time
        // and the total are taken after the last reader is done.
        std::vector<std::jthread> readers;
        for (int part = 1; part < reading.readers; ++part) readers.emplace_back(readPart, part);
        readPart(0);
    }
    reading.seconds = secondsBetween(start, BenchClock::now());
    reading.bytes = total;
    if (failed || reading.bytes != firstOf(reading.readers)) return std::nullopt;
    return reading;
}

}  // namespace ParallelRead
