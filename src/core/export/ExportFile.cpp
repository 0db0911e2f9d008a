/*
 * Writes a newly created file through native system calls, keeping its own offset, and turns
 * system errors into FileExport::Failed. Output::write() passes its bytes to writeAll(), which
 * goes through the replaceable table of systemCalls(). A complete file needs finish() after the
 * last write; the destructor only closes a handle left open, as when an exception cuts the export
 * short.
 */
#include "core/export/ExportFile.h"

#include "core/NativeFile.h"
#include "core/export/FileExport.h"

namespace ExportFile {

namespace {

#ifdef _WIN32
constexpr int kNoSpace = ERROR_DISK_FULL;
constexpr int kNoSpaceLeft = ERROR_HANDLE_DISK_FULL;
constexpr int kDenied = ERROR_ACCESS_DENIED;
#else
constexpr int kNoSpace = ENOSPC;
constexpr int kNoSpaceLeft = EDQUOT;
constexpr int kDenied = EACCES;
#endif

}  // namespace

SystemCalls realSystemCalls() {
    return {NativeFile::write, NativeFile::flush};
}

// Returns the one table shared by the whole process, by reference, so a call replaced in it
// affects every later write and flush.
SystemCalls& systemCalls() {
    static SystemCalls calls = realSystemCalls();
    return calls;
}

// Returns 0 or the system's error code. A write may take only part of the data: if 6 of 10 bytes
// go in at offset 100, the next round writes 4 at offset 106.
int writeAll(qintptr handle, const void* data, qint64 size, qint64 offset) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        qint64 written = 0;
        const int error = systemCalls().write(handle, bytes, size, offset, written);
        // An interrupted call is repeated with the same bytes and offset.
        if (NativeFile::interrupted(error)) continue;
        if (error != 0) return error;
        if (written <= 0) return kNoSpace;  // a disk that takes nothing more is full
        bytes += written;
        offset += written;
        size -= written;
    }
    return 0;
}

QString reason(int error) {
    if (error == 0) return QString();
    if (error == kNoSpace) return QStringLiteral("lo spazio sul disco è esaurito");
    if (error == kNoSpaceLeft) return QStringLiteral("lo spazio concesso sul disco è esaurito");
    if (error == kDenied) return QStringLiteral("il sistema non concede di scrivere il file");
#ifndef _WIN32
    if (error == EPERM) return QStringLiteral("il sistema non concede di scrivere il file");
    if (error == EROFS) return QStringLiteral("il disco è protetto dalla scrittura");
    if (error == EIO) return QStringLiteral("il disco non ha accettato i dati");
    if (error == EFBIG) return QStringLiteral("il file è più grande di quanto il disco ammetta");
#endif
    return QStringLiteral("errore del sistema %1 (%2)")
        .arg(error)
        .arg(NativeFile::describeError(error));
}

Output::Output(const QString& path) {
    int error = 0;
    m_handle = NativeFile::open(path, NativeFile::Mode::CreateNew, error);
    // The destructor does not run when the constructor throws, and there is no handle to close
    // here.
    if (m_handle == -1) throw FileExport::Failed{error};
}

Output::~Output() {
    if (m_handle != -1) NativeFile::close(m_handle);
}

void Output::write(QByteArrayView bytes) {
    if (const int error = writeAll(m_handle, bytes.data(), bytes.size(), m_offset))
        throw FileExport::Failed{error};
    // Advances only after the whole piece is written, so the next piece follows it without a gap.
    m_offset += bytes.size();
}

// Flushes before closing, so that an error the system reports only then still fails the export.
// The handle is closed and reset before the throw, which keeps the destructor from closing it
// twice.
void Output::finish() {
    int error;
    do {
        error = systemCalls().flush(m_handle);
    } while (NativeFile::interrupted(error));
    NativeFile::close(m_handle);
    m_handle = -1;
    if (error != 0) throw FileExport::Failed{error};
}

}  // namespace ExportFile
