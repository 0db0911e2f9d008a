/*
 * Puts Windows and POSIX file calls behind one convention: 0 for success, otherwise the system's
 * own error code, with results handed back through reference parameters. Each platform's half
 * supplies helpers ending in Native, and the shared functions further down call them and then tell
 * the observer of a success. Closing, reading, sizing and testing for existence are written whole
 * in each half. Reads and writes may move fewer bytes than asked, and a write or flush cut short
 * by a signal is not repeated here, so the caller loops, asking interrupted() about the error.
 */
#include "core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>

namespace NativeFile {

namespace {
// The release store in setObserver pairs with the acquire load here, so a thread that sees the
// pointer also sees the object behind it fully built. Changing the pointer waits for no call in
// progress: an observer must outlive the calls that may still hold it.
std::atomic<Observer*> g_observer{nullptr};
Observer* observer() {
    return g_observer.load(std::memory_order_acquire);
}
}  // namespace

void setObserver(Observer* o) {
    g_observer.store(o, std::memory_order_release);
}

// The system keeps one last error per thread and later calls may overwrite it, so this has to be
// read straight after the call that failed.
int lastError() {
#ifdef _WIN32
    return int(GetLastError());
#else
    return errno;
#endif
}

QString describeError(int code) {
#ifdef _WIN32
    return QStringLiteral("system error %1").arg(code);
#else
    return QString::fromLocal8Bit(std::strerror(code));
#endif
}

bool interrupted(int error) {
#ifdef _WIN32
    Q_UNUSED(error);
    return false;
#else
    return error == EINTR;
#endif
}

#ifdef _WIN32
namespace {
std::wstring native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdWString();
}
// A missing file and a missing folder on the way to it both mean that nothing is there, which
// removeNative and exists answer with 0 instead of an error.
bool isMissing(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
}  // namespace

namespace {
qintptr openNative(const QString& path, Mode mode, int& error) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    switch (mode) {
        case Mode::Read:
            break;
        case Mode::CreateNew:
            access = GENERIC_WRITE, disposition = CREATE_ALWAYS;
            break;
        case Mode::ReadWrite:
            access |= GENERIC_WRITE, disposition = OPEN_ALWAYS;
            break;
        case Mode::Update:
            access |= GENERIC_WRITE;
            break;
        case Mode::CreateExclusive:
            access = GENERIC_WRITE, disposition = CREATE_NEW;
            break;
        case Mode::Append:
            // Append access without the general write right makes the system put every write at
            // the end of the file. appendNative gives no offset and relies on this.
            access = FILE_APPEND_DATA, disposition = OPEN_ALWAYS;
            break;
    }
    // Sharing deletion as well as reading and writing lets the file be renamed or removed while
    // this handle is open, as POSIX allows.
    HANDLE h = CreateFileW(native(path).c_str(), access,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    return reinterpret_cast<qintptr>(h);
}

// Sets the end of the file without moving the file pointer; a length beyond the present size makes
// the file longer.
int truncateNative(qintptr handle, qint64 length) {
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = length;
    return SetFileInformationByHandle(asHandle(handle), FileEndOfFileInfo, &end, sizeof end)
               ? 0
               : int(GetLastError());
}

int appendNative(qintptr handle, const void* data, qint64 size, qint64& written) {
    DWORD put = 0;
    // WriteFile counts bytes in 32 bits, so one call takes 1 GiB at most, and read and write cap
    // theirs alike: of 3 GiB asked, at most 1,073,741,824 bytes go out, and `written` tells the
    // caller where to go on.
    if (!WriteFile(asHandle(handle), data, DWORD(std::min<qint64>(size, 1 << 30)), &put, nullptr))
        return int(GetLastError());
    written = qint64(put);
    return 0;
}

int renameNative(const QString& from, const QString& to) {
    // The flag lets the move replace an existing target. Copying is not allowed for, so a move to
    // another volume fails rather than becoming a copy that could stop halfway.
    return MoveFileExW(native(from).c_str(), native(to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : int(GetLastError());
}

int makeFolderNative(const QString& path) {
    if (CreateDirectoryW(native(path).c_str(), nullptr)) return 0;
    return int(GetLastError());
}
constexpr int kFolderExists = ERROR_ALREADY_EXISTS;
}  // namespace

void close(qintptr handle) noexcept {
    // Told before the handle is closed: afterwards the system may give the same value to a file
    // that another thread opens, and the observer would mix up the two.
    if (Observer* o = observer()) o->closed(handle);
    CloseHandle(asHandle(handle));
}

int size(qintptr handle, qint64& bytes) {
    LARGE_INTEGER s{};
    if (!GetFileSizeEx(asHandle(handle), &s)) return lastError();
    bytes = qint64(s.QuadPart);
    return 0;
}

int read(qintptr handle, void* buffer, qint64 size, qint64 offset, qint64& got) {
    OVERLAPPED ov = at(offset);
    DWORD n = 0;
    if (!ReadFile(asHandle(handle), buffer, DWORD(std::min<qint64>(size, 1 << 30)), &n, &ov)) {
        const int error = lastError();
        // A read at an offset at or past the end fails with this code. `n` is still 0, so the
        // caller sees success with no bytes, just as pread reports it.
        if (error != ERROR_HANDLE_EOF) return error;
    }
    got = qint64(n);
    return 0;
}

namespace {
int removeNative(const QString& path) {
    if (DeleteFileW(native(path).c_str())) return 0;
    const int error = lastError();
    return isMissing(error) ? 0 : error;
}
}  // namespace

// `found` is false after any failure, so it says that nothing is there only when the result is 0.
int exists(const QString& path, bool& found) {
    found = GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (found) return 0;
    const int error = lastError();
    return isMissing(error) ? 0 : error;
}

namespace {
int syncFolderNative(const QString&) {
    return 0;
}
}  // namespace
#else
namespace {
qintptr openNative(const QString& path, Mode mode, int& error) {
    const QByteArray native = QFile::encodeName(path);
    int flags = O_RDONLY;
    switch (mode) {
        case Mode::Read:
            break;
        case Mode::CreateNew:
            flags = O_WRONLY | O_CREAT | O_TRUNC;
            break;
        case Mode::ReadWrite:
            flags = O_RDWR | O_CREAT;
            break;
        case Mode::Update:
            flags = O_RDWR;
            break;
        case Mode::CreateExclusive:
            flags = O_WRONLY | O_CREAT | O_EXCL;
            break;
        case Mode::Append:
            // With O_APPEND the system moves to the end and writes in one step, so appendNative
            // needs no offset.
            flags = O_WRONLY | O_CREAT | O_APPEND;
            break;
    }
    int fd;
    do {
        // O_CLOEXEC keeps the descriptor from programs this process starts. The mode 0666 counts
        // only for a file created here, and the process's umask narrows it.
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) error = errno;
    return fd;
}

int truncateNative(qintptr handle, qint64 length) {
    return ::ftruncate(int(handle), off_t(length)) == 0 ? 0 : errno;
}

int appendNative(qintptr handle, const void* data, qint64 size, qint64& written) {
    const ssize_t put = ::write(int(handle), data, std::size_t(size));
    if (put < 0) return errno;
    written = qint64(put);
    return 0;
}

int renameNative(const QString& from, const QString& to) {
    return ::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0
               ? 0
               : errno;
}

int makeFolderNative(const QString& path) {
    return ::mkdir(QFile::encodeName(path).constData(), 0777) == 0 ? 0 : errno;
}
constexpr int kFolderExists = EEXIST;
}  // namespace

void close(qintptr handle) noexcept {
    if (Observer* o = observer()) o->closed(handle);
    ::close(int(handle));
}

int size(qintptr handle, qint64& bytes) {
    struct stat st {};
    if (::fstat(int(handle), &st) != 0) return errno;
    bytes = qint64(st.st_size);
    return 0;
}

int read(qintptr handle, void* buffer, qint64 size, qint64 offset, qint64& got) {
    for (;;) {
        // pread leaves the descriptor's own position alone, so threads reading through one handle
        // do not disturb each other.
        const ssize_t n = ::pread(int(handle), buffer, std::size_t(size), off_t(offset));
        if (n >= 0) {
            got = qint64(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

namespace {
int removeNative(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return 0;
    return errno;
}
}  // namespace

int exists(const QString& path, bool& found) {
    struct stat st {};
    found = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    // ENOTDIR means that a part of the path above the last name is not a folder, so nothing can
    // exist below it: an answer, not a failure.
    if (found || errno == ENOENT || errno == ENOTDIR) return 0;
    return errno;
}

namespace {
int syncFolderNative(const QString& folder) {
    int fd;
    do {
        // A folder cannot be opened for writing; a read-only descriptor is enough for fsync.
        fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return errno;
    int error = 0;
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // File systems that cannot flush a folder say so; there is nothing more to do there.
        if (errno != EINVAL && errno != EROFS && errno != ENOTSUP) error = errno;
        break;
    }
    ::close(fd);
    return error;
}
}  // namespace
#endif

qintptr open(const QString& path, Mode mode, int& error) {
    const qintptr handle = openNative(path, mode, error);
    // Opening for reading changes nothing, so it is not reported. The close is, whatever the mode:
    // an observer must accept handles it never saw opened.
    if (handle != -1 && mode != Mode::Read) {
        if (Observer* o = observer()) o->opened(handle, QFileInfo(path).absoluteFilePath(), mode);
    }
    return handle;
}

int append(qintptr handle, const void* data, qint64 size, qint64& written) {
    const int error = appendNative(handle, data, size, written);
    if (error == 0) {
        if (Observer* o = observer()) o->wrote(handle, -1, static_cast<const char*>(data), written);
    }
    return error;
}

int truncate(qintptr handle, qint64 length) {
    const int error = truncateNative(handle, length);
    if (error == 0) {
        if (Observer* o = observer()) o->truncated(handle, length);
    }
    return error;
}

int remove(const QString& path) {
    // removeNative answers 0 for a missing file too, so its presence is asked first; otherwise the
    // observer would hear of removals that never took place.
    bool found = false;
    exists(path, found);
    const int error = removeNative(path);
    if (error == 0 && found) {
        if (Observer* o = observer()) o->removed(QFileInfo(path).absoluteFilePath());
    }
    return error;
}

int rename(const QString& from, const QString& to) {
    const int error = renameNative(from, to);
    if (error == 0) {
        if (Observer* o = observer())
            o->renamed(QFileInfo(from).absoluteFilePath(), QFileInfo(to).absoluteFilePath());
    }
    return error;
}

// Works from the top down by calling itself on the parent: for /a/b/c with only /a present, it
// makes /a/b, then /a/b/c, and the observer hears of them in that order.
int makeFolders(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (QFileInfo(absolute).isDir()) return 0;
    const QString parent = QFileInfo(absolute).absolutePath();
    // A root is its own parent, which ends the recursion.
    if (parent != absolute) {
        if (const int error = makeFolders(parent)) return error;
    }
    const int error = makeFolderNative(absolute);
    // Another thread or process may have made the folder since the check above. That is success,
    // but not reported, as this call made nothing; a plain file of that name remains an error.
    if (error == kFolderExists && QFileInfo(absolute).isDir()) return 0;
    if (error == 0) {
        if (Observer* o = observer()) o->madeFolder(absolute);
    }
    return error;
}

int syncFolder(const QString& folder) {
    const int error = syncFolderNative(folder);
    if (error == 0) {
        if (Observer* o = observer()) o->folderFlushed(QFileInfo(folder).absoluteFilePath());
    }
    return error;
}

int write(qintptr handle, const void* data, qint64 size, qint64 offset, qint64& written) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    DWORD put = 0;
    const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
    if (!WriteFile(asHandle(handle), data, chunk, &put, &ov)) return int(GetLastError());
#else
    // On Linux a descriptor opened with O_APPEND ignores this offset and writes at the end, so
    // files opened with Mode::Append go through append().
    const ssize_t put = ::pwrite(int(handle), data, std::size_t(size), off_t(offset));
    if (put < 0) return errno;
#endif
    written = qint64(put);
    if (Observer* o = observer()) o->wrote(handle, offset, static_cast<const char*>(data), written);
    return 0;
}

void startWriteback(qintptr handle, qint64 offset, qint64 size) noexcept {
#ifdef __linux__
    ::sync_file_range(int(handle), off_t(offset), off_t(size), SYNC_FILE_RANGE_WRITE);
#else
    (void)handle;
    (void)offset;
    (void)size;
#endif
}

int flush(qintptr handle) {
#ifdef _WIN32
    const int error = FlushFileBuffers(asHandle(handle)) ? 0 : int(GetLastError());
#else
    // fdatasync may leave out details such as the file's times, but it includes a changed size,
    // without which bytes added at the end could not be read back.
    const int error = ::fdatasync(int(handle)) == 0 ? 0 : errno;
#endif
    if (error == 0) {
        if (Observer* o = observer()) o->flushed(handle);
    }
    return error;
}

}  // namespace NativeFile
