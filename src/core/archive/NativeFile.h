#pragma once

// The operating system's file calls behind the archive, for its own sources only.

#include <QtGlobal>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#ifdef _WIN32
namespace NativeFile {
inline HANDLE asHandle(qintptr h) {
    return reinterpret_cast<HANDLE>(h);
}

// Locks live on one byte far beyond any real data, so they never block the reads and writes
// themselves (Windows byte-range locks are mandatory) and act as advisory locks like on POSIX.
inline OVERLAPPED lockRegion() {
    OVERLAPPED ov{};
    ov.Offset = 0;
    ov.OffsetHigh = 0x7FFFFFFF;
    return ov;
}

inline OVERLAPPED at(qint64 offset) {
    OVERLAPPED ov{};
    ov.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = DWORD(quint64(offset) >> 32);
    return ov;
}
}  // namespace NativeFile
#endif
