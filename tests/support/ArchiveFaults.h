#pragma once

#include <QFile>
#include <QString>
#include <algorithm>

#include "core/archive/file/ArchivioSondaggi.h"

// Makes the archive's system calls fail on purpose for as long as it lives, then puts the real
// ones back. Calls that are not made to fail stay the real ones.
class ArchiveFaults {
public:
    ArchiveFaults() {
        calls() = TArchivioSondaggi::realSystemCalls();
        sparing() = false;
    }
    ~ArchiveFaults() {
        calls() = TArchivioSondaggi::realSystemCalls();
        sparing() = false;
    }
    ArchiveFaults(const ArchiveFaults&) = delete;
    ArchiveFaults& operator=(const ArchiveFaults&) = delete;

    // The journal's own writes and flushes go through (and count for no budget), so that the
    // faults hit the archive file's: a save writes its journal first.
    void spareJournal() { sparing() = true; }

    // Writes go through until `bytes` more have been written; then every write fails.
    void failWritesAfter(qint64 bytes, int error) {
        calls().write = [budget = bytes, error](qintptr handle, const void* data, qint64 size,
                                                qint64 offset, qint64& written) mutable {
            if (spared(handle))
                return TArchivioSondaggi::realSystemCalls().write(handle, data, size, offset,
                                                                  written);
            if (budget <= 0) return error;
            const int result = TArchivioSondaggi::realSystemCalls().write(
                handle, data, std::min(size, budget), offset, written);
            if (result == 0) budget -= written;
            return result;
        };
    }
    void failFlushes(int error) { failFlushesAfter(0, error); }
    // The first `flushes` flushes go through; then every flush fails.
    void failFlushesAfter(int flushes, int error) {
        calls().flush = [budget = flushes, error](qintptr handle) mutable {
            if (spared(handle)) return TArchivioSondaggi::realSystemCalls().flush(handle);
            if (budget <= 0) return error;
            --budget;
            return TArchivioSondaggi::realSystemCalls().flush(handle);
        };
    }
    void failTruncates(int error) {
        calls().truncate = [error](qintptr, qint64) { return error; };
    }
    void failLocks(int error) {
        calls().tryLock = [error](qintptr, TArchivioSondaggi::LockRange, bool) { return error; };
    }

    static TArchivioSondaggi::SystemCalls& calls() { return TArchivioSondaggi::systemCalls(); }

private:
    static bool& sparing() {
        static bool on = false;
        return on;
    }
    // Whether the call is the journal's, told by the name of the file the handle is open on.
    static bool spared(qintptr handle) {
        return sparing() && QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(handle))
                                .endsWith(QStringLiteral("-journal"));
    }
};
