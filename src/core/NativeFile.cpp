#include "core/NativeFile.h"

#include <QDir>
#include <QFile>
#include <algorithm>

namespace NativeFile {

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
bool isMissing(int error) {
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}
}  // namespace

qintptr open(const QString& path, Mode mode, int& error) {
    const bool write = mode == Mode::CreateNew;
    HANDLE h = CreateFileW(native(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           write ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        error = lastError();
        return -1;
    }
    return reinterpret_cast<qintptr>(h);
}

void close(qintptr handle) noexcept {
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
        if (error != ERROR_HANDLE_EOF) return error;
    }
    got = qint64(n);
    return 0;
}

int remove(const QString& path) {
    if (DeleteFileW(native(path).c_str())) return 0;
    const int error = lastError();
    return isMissing(error) ? 0 : error;
}

int exists(const QString& path, bool& found) {
    found = GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES;
    if (found) return 0;
    const int error = lastError();
    return isMissing(error) ? 0 : error;
}

int syncFolder(const QString&) {
    return 0;
}
#else
qintptr open(const QString& path, Mode mode, int& error) {
    const QByteArray native = QFile::encodeName(path);
    const int flags = mode == Mode::CreateNew ? O_WRONLY | O_CREAT | O_TRUNC : O_RDONLY;
    int fd;
    do {
        fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) error = errno;
    return fd;
}

void close(qintptr handle) noexcept {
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
        const ssize_t n = ::pread(int(handle), buffer, std::size_t(size), off_t(offset));
        if (n >= 0) {
            got = qint64(n);
            return 0;
        }
        if (errno != EINTR) return errno;
    }
}

int remove(const QString& path) {
    if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT) return 0;
    return errno;
}

int exists(const QString& path, bool& found) {
    struct stat st {};
    found = ::stat(QFile::encodeName(path).constData(), &st) == 0;
    if (found || errno == ENOENT || errno == ENOTDIR) return 0;
    return errno;
}

int syncFolder(const QString& folder) {
    int fd;
    do {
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
#endif

int write(qintptr handle, const void* data, qint64 size, qint64 offset, qint64& written) {
#ifdef _WIN32
    OVERLAPPED ov = at(offset);
    DWORD put = 0;
    const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
    if (!WriteFile(asHandle(handle), data, chunk, &put, &ov)) return int(GetLastError());
#else
    const ssize_t put = ::pwrite(int(handle), data, std::size_t(size), off_t(offset));
    if (put < 0) return errno;
#endif
    written = qint64(put);
    return 0;
}

int flush(qintptr handle) {
#ifdef _WIN32
    return FlushFileBuffers(asHandle(handle)) ? 0 : int(GetLastError());
#else
    return ::fdatasync(int(handle)) == 0 ? 0 : errno;
#endif
}

}  // namespace NativeFile
