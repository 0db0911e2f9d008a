#pragma once

#include <QString>
#include <optional>

// The reference point of the parted scans: the archive file read at once by as many readers as
// the process has processors, each its own consecutive part through a file of its own, in the
// blocks the archive's scans read, and nothing else done with the bytes.
namespace ParallelRead {

inline constexpr const char* kName = "ref-read-parallel";

struct Reading {
    double seconds = 0;
    int readers = 0;
    qint64 bytes = 0;
};

// None when the file cannot be opened or read to its end.
std::optional<Reading> readArchive(const QString& path);

}  // namespace ParallelRead
