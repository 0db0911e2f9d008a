#include "core/export/XlsxFiles.h"

#include <QDir>
#include <QFile>

#include "core/export/ExportFile.h"

#if defined(__GLIBC__) && defined(__ELF__)
#define VALUTIVA_XLSX_FILES
#include <fcntl.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "core/NativeFile.h"
#endif

namespace XlsxFiles {

namespace {
thread_local Watch* t_current = nullptr;
}

Watch::Watch() : m_previous(t_current) {
    t_current = this;
}

Watch::~Watch() {
    t_current = m_previous;
}

Watch* Watch::current() {
    return t_current;
}

bool watched() {
#ifdef VALUTIVA_XLSX_FILES
    return true;
#else
    return false;
#endif
}

}  // namespace XlsxFiles

#ifdef VALUTIVA_XLSX_FILES

namespace {

using XlsxFiles::Watch;

// A file of the library's. One that could not be made (fd -1) belongs to a watch that knows.
struct WatchedFile {
    int fd = -1;
    Watch* watch = nullptr;
    int error = 0;
    qint64 position = 0;
    qint64 end = 0;

    bool stopped() const { return error != 0 || (watch && watch->error() != 0); }
    void fail(int systemError) {
        error = systemError;
        if (watch) watch->fail(systemError);
    }
    // False only for a failure that the library has to be told of (a file no watch looks at).
    bool put(const void* data, qint64 size) {
        if (!stopped()) {
            if (const int e = ExportFile::writeAll(fd, data, size, position)) fail(e);
        }
        if (error != 0 && !watch) return false;
        position += size;
        end = std::max(end, position);
        return true;
    }
    // Bytes read, 0 at the end, -1 for a failure the library has to be told of.
    qint64 get(void* buffer, qint64 size) {
        if (stopped()) return error != 0 && !watch ? -1 : 0;
        qint64 got = 0;
        if (const int e = NativeFile::read(fd, buffer, size, position, got)) {
            fail(e);
            return watch ? 0 : -1;
        }
        position += got;
        return got;
    }
    bool seek(qint64 offset, int whence) {
        const qint64 to = whence == SEEK_SET   ? offset
                          : whence == SEEK_CUR ? position + offset
                                               : end + offset;
        if (to < 0) return false;
        position = to;
        return true;
    }
    // The data to the disk when `synced`; false as put().
    bool close(bool synced) {
        if (synced && fd >= 0 && !stopped()) {
            int e;
            do {
                e = ExportFile::systemCalls().flush(fd);
            } while (NativeFile::interrupted(e));
            if (e != 0) fail(e);
        }
        if (fd >= 0) NativeFile::close(fd);
        return error == 0 || watch;
    }
};

// A file of the library's for `fd`; one that could not be made belongs to the watch, if any.
WatchedFile* adopt(int fd, int error) {
    auto* file = new WatchedFile;
    file->watch = Watch::current();
    file->fd = fd;
    if (fd < 0) {
        file->fail(error);
        if (!file->watch) {
            delete file;
            return nullptr;
        }
    }
    return file;
}

WatchedFile* openFile(const char* path, NativeFile::Mode mode) {
    int error = 0;
    const qintptr fd = NativeFile::open(QFile::decodeName(path), mode, error);
    return adopt(int(fd), error);
}

// A file without a name in `folder`, or one whose name is removed at once where the file
// system has no such files.
WatchedFile* temporary(const char* folder) {
    const std::string dir =
        folder ? std::string(folder) : QFile::encodeName(QDir::tempPath()).toStdString();
    int fd;
    do {
        fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        std::string name = dir + "/.valutiva-XXXXXX";
        fd = ::mkostemp(name.data(), O_CLOEXEC);
        if (fd >= 0) ::unlink(name.c_str());
    }
    return adopt(fd, errno);
}

ssize_t streamRead(void* cookie, char* buffer, size_t size) {
    return ssize_t(static_cast<WatchedFile*>(cookie)->get(buffer, qint64(size)));
}

ssize_t streamWrite(void* cookie, const char* data, size_t size) {
    return static_cast<WatchedFile*>(cookie)->put(data, qint64(size)) ? ssize_t(size) : 0;
}

int streamSeek(void* cookie, off64_t* offset, int whence) {
    auto* file = static_cast<WatchedFile*>(cookie);
    if (!file->seek(qint64(*offset), whence)) return -1;
    *offset = off64_t(file->position);
    return 0;
}

int streamClose(void* cookie) {
    auto* file = static_cast<WatchedFile*>(cookie);
    const bool ok = file->close(false);
    delete file;
    return ok ? 0 : EOF;
}

voidpf ZCALLBACK zipFileOpen(voidpf, const void* path, int mode) {
    NativeFile::Mode opening = NativeFile::Mode::Update;
    if (mode & ZLIB_FILEFUNC_MODE_CREATE)
        opening = NativeFile::Mode::CreateNew;
    else if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ)
        opening = NativeFile::Mode::Read;
    WatchedFile* file = openFile(static_cast<const char*>(path), opening);
    if (file && opening != NativeFile::Mode::CreateNew && file->fd >= 0) {
        const off_t size = ::lseek(file->fd, 0, SEEK_END);
        file->end = size > 0 ? qint64(size) : 0;
    }
    return file;
}

uLong ZCALLBACK zipFileRead(voidpf, voidpf stream, void* buffer, uLong size) {
    const qint64 got = static_cast<WatchedFile*>(stream)->get(buffer, qint64(size));
    return got > 0 ? uLong(got) : 0;
}

uLong ZCALLBACK zipFileWrite(voidpf, voidpf stream, const void* data, uLong size) {
    return static_cast<WatchedFile*>(stream)->put(data, qint64(size)) ? size : 0;
}

ZPOS64_T ZCALLBACK zipFileTell(voidpf, voidpf stream) {
    return ZPOS64_T(static_cast<WatchedFile*>(stream)->position);
}

long ZCALLBACK zipFileSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    const int whence = origin == ZLIB_FILEFUNC_SEEK_SET   ? SEEK_SET
                       : origin == ZLIB_FILEFUNC_SEEK_CUR ? SEEK_CUR
                                                          : SEEK_END;
    return static_cast<WatchedFile*>(stream)->seek(qint64(offset), whence) ? 0 : -1;
}

int ZCALLBACK zipFileClose(voidpf, voidpf stream) {
    auto* file = static_cast<WatchedFile*>(stream);
    // The workbook is whole: its data goes to the disk before it may take the target's name.
    const bool ok = file->close(true);
    delete file;
    return ok ? 0 : EOF;
}

int ZCALLBACK zipFileError(voidpf, voidpf stream) {
    const auto* file = static_cast<WatchedFile*>(stream);
    return file->error != 0 && !file->watch ? 1 : 0;
}

}  // namespace

// In place of libxlsxwriter's own: every temporary file of the library is made here.
extern "C" FILE* lxw_tmpfile(char* tmpdir) {
    WatchedFile* file = temporary(tmpdir);
    if (!file) return nullptr;
    FILE* stream = fopencookie(file, "w+", {streamRead, streamWrite, streamSeek, streamClose});
    if (!stream) streamClose(file);
    return stream;
}

// In place of minizip's, which the library opens the workbook with.
zipFile zipOpen(const char* pathname, int append) {
    zlib_filefunc64_def calls{zipFileOpen, zipFileRead,  zipFileWrite, zipFileTell,
                              zipFileSeek, zipFileClose, zipFileError, nullptr};
    return zipOpen2_64(pathname, append, nullptr, &calls);
}

#endif
