#include "core/NativeFile.h"
#include "core/archive/file/ArchivioSondaggi.h"

#ifdef _WIN32
using namespace NativeFile;
#endif

namespace {

int realTryLock(qintptr handle, TArchivioSondaggi::LockRange range, bool exclusive) {
    const bool arrangement = range == TArchivioSondaggi::LockRange::Arrangement;
#ifdef _WIN32
    OVERLAPPED ov = lockRegion(arrangement);
    DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
    if (exclusive) flags |= LOCKFILE_EXCLUSIVE_LOCK;
    return LockFileEx(asHandle(handle), flags, 0, 1, 0, &ov) ? 0 : int(GetLastError());
#elif defined(F_OFD_SETLK)
    // Open-file-description locks: owned by this open file, not by the process, so they also
    // keep two archive objects of one process apart.
    struct flock fl {};
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = arrangement ? NativeFile::kArrangementByte : 0;
    fl.l_len = arrangement ? 1 : NativeFile::kArrangementByte;
    return ::fcntl(int(handle), F_OFD_SETLK, &fl) == 0 ? 0 : errno;
#else
    // flock() has one lock per file: the arrangement is not locked, only the cards.
    if (arrangement) return 0;
    return ::flock(int(handle), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0 ? 0 : errno;
#endif
}

}  // namespace

TArchivioSondaggi::SystemCalls TArchivioSondaggi::realSystemCalls() {
    return {realTryLock, NativeFile::write, NativeFile::flush, NativeFile::truncate};
}

TArchivioSondaggi::SystemCalls& TArchivioSondaggi::systemCalls() {
    static SystemCalls calls = realSystemCalls();
    return calls;
}
