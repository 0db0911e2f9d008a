#pragma once

// The operating system's file calls behind the archive and its journal, for the sources of
// core/ only.

#include <QString>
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

// Locks live on bytes far beyond any real data, so they never block the reads and writes
// themselves (Windows byte-range locks are mandatory) and act as advisory locks like on POSIX:
// one byte for the cards, one for their arrangement.
inline OVERLAPPED lockRegion(bool arrangement) {
    OVERLAPPED ov{};
    ov.Offset = 0;
    ov.OffsetHigh = arrangement ? 0x7FFFFFFE : 0x7FFFFFFF;
    return ov;
}

inline OVERLAPPED at(qint64 offset) {
    OVERLAPPED ov{};
    ov.Offset = DWORD(quint64(offset) & 0xFFFFFFFFu);
    ov.OffsetHigh = DWORD(quint64(offset) >> 32);
    return ov;
}
}  // namespace NativeFile
#else
namespace NativeFile {
// POSIX record locks: the cards lock covers every byte up to kArrangementByte, the
// arrangement lock that byte alone; both lie where no archive reaches.
inline constexpr off_t kArrangementByte = off_t(1) << 62;
}  // namespace NativeFile
#endif

namespace NativeFile {

int lastError();
QString describeError(int code);
// A call cut short by a signal, to be made again.
bool interrupted(int error);

enum class Mode { Read, CreateNew };
// Opens a file other than the archive (the journal): for reading, or created empty for
// writing (an existing one is emptied). -1 on failure, with the system's error in `error`.
qintptr open(const QString& path, Mode mode, int& error);
void close(qintptr handle) noexcept;
int size(qintptr handle, qint64& bytes);
// Reads up to `size` bytes at `offset`; `got` 0 at the end of the file.
int read(qintptr handle, void* buffer, qint64 size, qint64 offset, qint64& got);
// Writes up to `size` bytes at `offset`; `written` may fall short of `size`.
int write(qintptr handle, const void* data, qint64 size, qint64 offset, qint64& written);
// Makes the file's data reach the disk.
int flush(qintptr handle);
// 0 also when there was nothing to remove.
int remove(const QString& path);
// Whether the path names anything; an error when that cannot be found out.
int exists(const QString& path, bool& found);
// Makes the folder's entries (files created, renamed or removed) reach the disk. File systems
// that cannot do it (and Windows, which keeps them in its own journal) answer 0.
int syncFolder(const QString& folder);

}  // namespace NativeFile
