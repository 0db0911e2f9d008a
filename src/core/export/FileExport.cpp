#include "core/export/FileExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

#include "core/NativeFile.h"
#include "core/Progress.h"

namespace FileExport {

namespace {

constexpr auto kTellEvery = std::chrono::milliseconds(50);

// A new, empty file beside `target`, named after it; empty when none can be made.
QString createTemporary(const QFileInfo& target) {
    const QString stem = target.absoluteDir().filePath(target.fileName());
    for (int attempt = 0; attempt < 100; ++attempt) {
        QString path = stem % u'.' % QString::number(QRandomGenerator::global()->generate(), 16) %
                       QStringLiteral(".tmp");
        int error = 0;
        const qintptr handle = NativeFile::open(path, NativeFile::Mode::CreateExclusive, error);
        if (handle != -1) {
            NativeFile::close(handle);
            return path;
        }
        if (!QFileInfo::exists(path)) break;
    }
    return QString();
}

Outcome outcomeOf(const std::function<void()>& write, int& error) {
    try {
        write();
        return Outcome::Written;
    } catch (const Failed& failed) {
        error = failed.error;
        return Outcome::Failed;
    } catch (const Cancelled&) {
        return Outcome::Cancelled;
    } catch (const TooManyCards&) {
        return Outcome::TooManyCards;
    } catch (...) {
        // Failed, an archive that cannot be read, memory that cannot be had: the file is not
        // whole.
        return Outcome::Failed;
    }
}

// Runs the writer on a thread of its own and keeps the progress told meanwhile.
Outcome writeWatched(const QString& path, const Writer& write, Ticker& ticker, Progress& progress,
                     int& error) {
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    Outcome outcome = Outcome::Failed;
    std::thread writer([&] {
        const Outcome o = outcomeOf([&] { write(path, ticker); }, error);
        std::lock_guard lock(mutex);
        outcome = o;
        done = true;
        ended.notify_all();
    });
    std::unique_lock lock(mutex);
    while (!ended.wait_for(lock, kTellEvery, [&] { return done; })) {
        lock.unlock();
        progress.produced(ticker.written());
        if (!progress.advance(ticker.looked(), ticker.expected())) ticker.cancel();
        lock.lock();
    }
    lock.unlock();
    writer.join();
    progress.produced(ticker.written());
    return outcome;
}

}  // namespace

std::optional<Format> formatOf(QStringView fileName) {
    if (fileName.endsWith(u".xlsx", Qt::CaseInsensitive)) return Format::Xlsx;
    if (fileName.endsWith(u".csv", Qt::CaseInsensitive)) return Format::Csv;
    return std::nullopt;
}

Result run(const QString& target, const Writer& write, Progress* progress) {
    Result result;
    const QFileInfo info(target);
    if (info.fileName().isEmpty() || info.isDir() || (info.exists() && !info.isWritable()))
        return result;
    // Asked before anything is made, so that a task cancelled at once leaves nothing behind.
    if (progress && !progress->advance(0, 0)) {
        result.outcome = Outcome::Cancelled;
        return result;
    }
    const QString temporary = createTemporary(info);
    if (temporary.isEmpty()) return result;

    Ticker ticker;
    result.outcome = progress ? writeWatched(temporary, write, ticker, *progress, result.error)
                              : outcomeOf([&] { write(temporary, ticker); }, result.error);
    if (result.outcome == Outcome::Written && ticker.cancelled())
        result.outcome = Outcome::Cancelled;
    if (result.outcome == Outcome::Written) {
        if (const int error = NativeFile::rename(temporary, target)) {
            result.outcome = Outcome::Failed;
            result.error = error;
        }
    }
    if (result.outcome != Outcome::Written) {
        NativeFile::remove(temporary);
        return result;
    }
    // The new name to the disk too. Should that fail, the file is whole under one name or the
    // other, and the export has been done.
    NativeFile::syncFolder(info.absolutePath());
    result.cards = ticker.written();
    return result;
}

}  // namespace FileExport
