#pragma once

// The operating system's file calls behind every file the program writes (the archive, its
// journal, the backups, the exports, the password file, the operations log), for the sources
// of core/ only. Each call that changes a file or a folder is told to the observer, if one is
// set, once it succeeded: the tests that rebuild the disk after a power cut record them there.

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

// Read: an existing file, for reading. CreateNew: created empty for writing (an existing one is
// emptied). ReadWrite: an existing file as it is, or a missing one created empty. Update: an
// existing file, for reading and writing. CreateExclusive: a file that must not exist yet.
// Append: opened or created for writing at its end only.
enum class Mode { Read, CreateNew, ReadWrite, Update, CreateExclusive, Append };
// -1 on failure, with the system's error in `error`.
qintptr open(const QString& path, Mode mode, int& error);
void close(qintptr handle) noexcept;
int size(qintptr handle, qint64& bytes);
// Reads up to `size` bytes at `offset`; `got` 0 at the end of the file.
int read(qintptr handle, void* buffer, qint64 size, qint64 offset, qint64& got);
// Writes up to `size` bytes at `offset`; `written` may fall short of `size`.
int write(qintptr handle, const void* data, qint64 size, qint64 offset, qint64& written);
// Writes up to `size` bytes at the end of a file opened with Mode::Append, in one call.
int append(qintptr handle, const void* data, qint64 size, qint64& written);
// Makes the file's data reach the disk.
int flush(qintptr handle);
// Starts writing the bytes written at `offset` to the disk and returns, so that a long write's
// last flush has less to wait for. Only a hint, on Linux: nothing is promised until flush().
void startWriteback(qintptr handle, qint64 offset, qint64 size) noexcept;
int truncate(qintptr handle, qint64 length);
// 0 also when there was nothing to remove.
int remove(const QString& path);
// Gives `from` the name `to` in one step, replacing a file of that name.
int rename(const QString& from, const QString& to);
// Creates the folder and the missing ones above it; 0 when it is there already.
int makeFolders(const QString& path);
// Whether the path names anything; an error when that cannot be found out.
int exists(const QString& path, bool& found);
// Makes the folder's entries (files created, renamed or removed) reach the disk. File systems
// that cannot do it (and Windows, which keeps them in its own journal) answer 0.
int syncFolder(const QString& folder);

// Told every call above that changed a file or a folder, after it succeeded (writes with the
// bytes written), and every close. One process-wide observer, for tests; calls may come from
// several threads.
class Observer {
public:
    virtual ~Observer() = default;
    virtual void opened(qintptr handle, const QString& path, Mode mode) = 0;
    virtual void closed(qintptr handle) = 0;
    // `offset` -1: at the file's end.
    virtual void wrote(qintptr handle, qint64 offset, const char* data, qint64 size) = 0;
    virtual void truncated(qintptr handle, qint64 length) = 0;
    virtual void flushed(qintptr handle) = 0;
    virtual void removed(const QString& path) = 0;
    virtual void renamed(const QString& from, const QString& to) = 0;
    virtual void madeFolder(const QString& path) = 0;
    virtual void folderFlushed(const QString& folder) = 0;
};
// Null for none (the program's own runs).
void setObserver(Observer* observer);

}  // namespace NativeFile
