#pragma once

#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>

#include "core/export/ExportFile.h"

// A disk that fills up part-way, as the exports see it, for as long as it lives: writes of the
// export files go through until `bytes` more have been written (the one that reaches the limit
// in part), then every write fails. It counts the bytes that went through.
class ExportFaults {
public:
    ExportFaults() { calls() = ExportFile::realSystemCalls(); }
    ~ExportFaults() { calls() = ExportFile::realSystemCalls(); }
    ExportFaults(const ExportFaults&) = delete;
    ExportFaults& operator=(const ExportFaults&) = delete;

    void failWritesAfter(qint64 bytes, int error = ENOSPC) {
        calls().write = [budget = bytes, error, count = m_written](qintptr handle, const void* data,
                                                                   qint64 size, qint64 offset,
                                                                   qint64& written) mutable {
            if (budget <= 0) return error;
            const int result = ExportFile::realSystemCalls().write(
                handle, data, std::min(size, budget), offset, written);
            if (result == 0) {
                budget -= written;
                *count += written;
            }
            return result;
        };
    }
    // Every write goes through, counted.
    void countWrites() { failWritesAfter(std::numeric_limits<qint64>::max()); }
    void failFlushes(int error) {
        calls().flush = [error](qintptr) { return error; };
    }
    qint64 written() const { return *m_written; }

    static ExportFile::SystemCalls& calls() { return ExportFile::systemCalls(); }

private:
    std::shared_ptr<qint64> m_written = std::make_shared<qint64>(0);
};
