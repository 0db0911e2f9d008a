/*
 * Opens the archive file, locks it, and reads its cards singly or in scans, with the exact read,
 * write, flush and truncate steps that saves can build on. Count, ReadAt and the scans run inside
 * guarded, so an ArchiveError closes the file before it reaches the caller. The lock on the cards
 * is taken through lockCards, which first finishes a leftover journal. A scan holds the
 * arrangement for its whole length but the cards only for one block at a time. Indexes count from
 * 0, while card numbers in messages and visitor calls count from 1.
 */
#include "core/archive/file/ArchivioSondaggi.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <chrono>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/NativeFile.h"
#include "core/archive/file/ArchiveGuards.h"

#ifdef _WIN32
using namespace NativeFile;
#endif

namespace {

using NativeFile::interrupted;

int lastSystemError() {
    return NativeFile::lastError();
}

// Busy makes lock() wait, NoLocking lets the work go on without a lock, and Failure ends the
// access with an error.
enum class LockAnswer { Busy, NoLocking, Failure };

// What a refused lock means.
LockAnswer lockAnswer(int error) {
#ifdef _WIN32
    if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING) return LockAnswer::Busy;
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        return LockAnswer::NoLocking;
#else
    if (error == EAGAIN || error == EACCES || error == EWOULDBLOCK) return LockAnswer::Busy;
    // A file system that cannot lock (network shares, FUSE file systems) answers one of these;
    // it still gets the archive, unlocked, as it would have been without locking at all.
    // ENOTSUP is EOPNOTSUPP on Linux, not on every system.
    // NOLINTNEXTLINE(misc-redundant-expression)
    if (error == ENOLCK || error == EOPNOTSUPP || error == ENOTSUP || error == EINVAL ||
        error == ENOSYS)
        return LockAnswer::NoLocking;
#endif
    return LockAnswer::Failure;
}

}  // namespace

// The journal path is derived from m_path, not from filePath, which has been moved from by then.
// This needs m_path to be declared before m_journalPath in the class.
TArchivioSondaggi::TArchivioSondaggi(QString filePath)
    : m_path(std::move(filePath)), m_journalPath(journalPath(m_path)) {}

TArchivioSondaggi::~TArchivioSondaggi() {
    Close();
}

void TArchivioSondaggi::requireOpen() const {
    if (!isOpen()) throw ArchiveError("the archive is not open");
}

// Does not return: it throws ArchiveError with the archive's path in the message. A systemError of
// 0 means there is no system text to add.
void TArchivioSondaggi::fail(const QString& what, int systemError) const {
    QString message =
        what + QStringLiteral(" (") + QDir::toNativeSeparators(m_path) + QStringLiteral(")");
    if (systemError != 0) message += QStringLiteral(": ") + NativeFile::describeError(systemError);
    throw ArchiveError(message.toStdString());
}

void TArchivioSondaggi::requireWritable() const {
    if (m_readOnly) throw ArchiveError("the archive was opened for reading only");
}

void TArchivioSondaggi::OpenOrCreate() {
    open(ArchiveOpening::ReadWrite);
}

void TArchivioSondaggi::OpenForReading() {
    open(ArchiveOpening::ReadOnly);
}

// Whatever was open is closed first, along with its locks. m_handle is set only after the file has
// proved to be a regular one, so a failed opening leaves the object closed; until then the raw
// handle must be closed here by hand.
void TArchivioSondaggi::open(ArchiveOpening opening) {
    Close();
    const bool write = opening == ArchiveOpening::ReadWrite;
#ifdef _WIN32
    const std::wstring native = QDir::toNativeSeparators(m_path).toStdWString();
    // OPEN_ALWAYS opens an existing file as it is and creates a missing one empty.
    HANDLE h = CreateFileW(native.c_str(), write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           write ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        fail(QStringLiteral("cannot open the archive"), lastSystemError());
    if (GetFileType(h) != FILE_TYPE_DISK) {
        CloseHandle(h);
        fail(QStringLiteral("the archive is not a regular file"), 0);
    }
    m_handle = reinterpret_cast<qintptr>(h);
#else
    int error = 0;
    const qintptr fd = NativeFile::open(
        m_path, write ? NativeFile::Mode::ReadWrite : NativeFile::Mode::Read, error);
    if (fd == -1) fail(QStringLiteral("cannot open the archive"), error);
    struct stat st {};
    if (::fstat(int(fd), &st) != 0 || !S_ISREG(st.st_mode)) {
        NativeFile::close(fd);
        fail(QStringLiteral("the archive is not a regular file"), 0);
    }
    m_handle = fd;
#endif
    m_readOnly = !write;
}

void TArchivioSondaggi::Close() noexcept {
    if (!isOpen()) return;
#ifdef _WIN32
    CloseHandle(asHandle(m_handle));
#else
    // Not retried on EINTR: Linux releases the descriptor in any case.
    NativeFile::close(m_handle);
#endif
    m_handle = -1;
    m_arrangementHolds = 0;  // the locks went with the file
}

qint64 TArchivioSondaggi::fileLength() {
#ifdef _WIN32
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(asHandle(m_handle), &size))
        fail(QStringLiteral("cannot read the archive size"), lastSystemError());
    return qint64(size.QuadPart);
#else
    struct stat st {};
    if (::fstat(int(m_handle), &st) != 0)
        fail(QStringLiteral("cannot read the archive size"), lastSystemError());
    return qint64(st.st_size);
#endif
}

// The division drops a partial record at the end: two whole cards and some stray bytes count as 2.
// Append relies on the same rounding to write over those bytes.
qint64 TArchivioSondaggi::recordCount() {
    return fileLength() / kRecordSize;
}

// Call it with the lock on the cards held, or the count may change before the card is used. The
// index is widened before adding 1, so the largest qint32 does not overflow in the message.
void TArchivioSondaggi::requireIndex(qint32 index) {
    if (index < 0 || index >= recordCount())
        fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1), 0);
}

// True means the caller may go on, which includes a file system that cannot lock; false means only
// that somebody else holds the lock. Other errors throw.
bool TArchivioSondaggi::tryLock(LockRange range, LockKind kind) {
    for (;;) {
        const int error = systemCalls().tryLock(m_handle, range, kind == LockKind::Exclusive);
        if (error == 0) return true;
        if (interrupted(error)) continue;
        switch (lockAnswer(error)) {
            case LockAnswer::Busy:
                return false;
            case LockAnswer::NoLocking:
                return true;
            case LockAnswer::Failure:
                break;
        }
        fail(QStringLiteral("cannot lock the archive"), error);
    }
}

void TArchivioSondaggi::lock(LockRange range, LockKind kind) {
    if (tryLock(range, kind)) return;

    // Another copy holds the lock: the wait is told, so that the screen does not look frozen.
    const LockWaitHandler handler = lockWaitHandler();
    // The destructor reports the end of the wait on both ways out, when the lock is obtained and
    // when the timeout throws.
    struct WaitNotice {
        const LockWaitHandler& handler;
        explicit WaitNotice(const LockWaitHandler& h) : handler(h) {
            if (handler) handler(true);
        }
        ~WaitNotice() {
            if (handler) handler(false);
        }
    } notice(handler);

    using Clock = std::chrono::steady_clock;
    // A steady clock keeps the timeout right even if the system time is changed during the wait.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(m_lockTimeoutMs);
    auto pause = std::chrono::milliseconds(1);
    for (;;) {
        const Clock::time_point now = Clock::now();
        if (now >= deadline) fail(QStringLiteral("the archive stayed locked by another user"), 0);
        // The pauses grow 1, 2, 4, 8, 16 and then stay at 20 ms, the last one cut to the time
        // left. With a timeout of 10 ms they are about 1, 2, 4 and 3, followed by one last try
        // before the failure.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
        if (tryLock(range, kind)) return;
    }
}

void TArchivioSondaggi::unlock(LockRange range) noexcept {
#ifdef _WIN32
    OVERLAPPED ov = lockRegion(range == LockRange::Arrangement);
    UnlockFileEx(asHandle(m_handle), 0, 1, 0, &ov);
#elif defined(F_OFD_SETLK)
    struct flock fl {};
    fl.l_type = F_UNLCK;
    fl.l_whence = SEEK_SET;
    // These must be the same bytes realTryLock locks: the cards are everything below
    // kArrangementByte, the arrangement is that single byte. A different range would leave part of
    // the lock in place.
    fl.l_start = range == LockRange::Cards ? 0 : NativeFile::kArrangementByte;
    fl.l_len = range == LockRange::Cards ? NativeFile::kArrangementByte : 1;
    while (::fcntl(int(m_handle), F_OFD_SETLK, &fl) != 0 && errno == EINTR) {
    }
#else
    if (range == LockRange::Arrangement) return;  // flock() has one lock per file
    while (::flock(int(m_handle), LOCK_UN) != 0 && errno == EINTR) {
    }
#endif
}

// A journal that is still there when the lock on the cards is taken was left by a copy that
// stopped while making its change (its locks went with it): it is finished first, under the
// exclusive lock, so that no operation works on a change half made.
void TArchivioSondaggi::lockCards(LockKind kind) {
    // LockGuard calls lockCards from its constructor, and a constructor that throws gets no
    // destructor call. The lock therefore has to be released here when a step fails.
    const auto underLock = [&](auto&& step) {
        try {
            return step();
        } catch (...) {
            unlock(LockRange::Cards);
            throw;
        }
    };
    for (;;) {
        lock(LockRange::Cards, kind);
        if (!underLock([&] { return journalPresent(); })) return;
        if (kind == LockKind::Exclusive) {
            underLock([&] { finishJournal(); });
            return;
        }
        // The shared lock is given up before the exclusive one is requested: two readers that each
        // kept theirs while waiting for the other would both run into the timeout. It would also
        // block the separate writer used for a read-only archive.
        unlock(LockRange::Cards);
        if (m_readOnly) {
            finishJournalAsWriter();
            continue;
        }
        lock(LockRange::Cards, LockKind::Exclusive);
        underLock([&] {
            // Another copy may have finished the journal between the two locks, so its presence is
            // checked again. The loop then takes the shared lock anew and looks once more, since
            // the file was unlocked in between.
            if (journalPresent()) finishJournal();
        });
        unlock(LockRange::Cards);
    }
}

// A file opened for reading can neither take the exclusive lock nor write: an archive object of
// its own, opened for writing, finishes the journal.
void TArchivioSondaggi::finishJournalAsWriter() {
    TArchivioSondaggi writer(m_path);
    writer.setLockTimeoutMs(m_lockTimeoutMs);
    try {
        writer.OpenOrCreate();
        // The count itself is not needed: taking the lock for it makes lockCards finish the
        // journal. The writer is not read-only, so it does not come back to this method.
        writer.Count();
    } catch (const ArchiveError& e) {
        fail(QStringLiteral("a change of many cards left unfinished needs write rights to be "
                            "finished: ") +
                 QString::fromLocal8Bit(e.what()),
             0);
    }
}

// A read may deliver fewer bytes than asked for, so the loop advances until the whole size has
// arrived. The offset is passed with each read, which makes the file's current position
// irrelevant.
void TArchivioSondaggi::readExact(qint64 offset, void* buffer, qint64 size) {
    char* dest = static_cast<char*>(buffer);
    while (size > 0) {
#ifdef _WIN32
        OVERLAPPED ov = at(offset);
        DWORD got = 0;
        // ReadFile takes a 32-bit size, so large reads are split into pieces of at most 1 GiB; 3
        // GiB would take at least three calls.
        const DWORD chunk = DWORD(std::min<qint64>(size, 1 << 30));
        if (!ReadFile(asHandle(m_handle), dest, chunk, &got, &ov))
            fail(QStringLiteral("cannot read the archive"), lastSystemError());
#else
        const ssize_t got = ::pread(int(m_handle), dest, std::size_t(size), off_t(offset));
        if (got < 0) {
            if (errno == EINTR) continue;
            fail(QStringLiteral("cannot read the archive"), lastSystemError());
        }
#endif
        // No bytes and no error means the end of the file; without this check the loop would never
        // finish.
        if (got == 0) fail(QStringLiteral("the archive ended inside a card"), 0);
        dest += got;
        offset += qint64(got);
        size -= qint64(got);
    }
}

// written is kept up to date after each partial write, so even when this throws the caller knows
// how many bytes were accepted and may have to be undone.
void TArchivioSondaggi::writeExact(qint64 offset, const void* buffer, qint64 size,
                                   qint64& written) {
    const char* src = static_cast<const char*>(buffer);
    written = 0;
    while (written < size) {
        qint64 put = 0;
        const int error =
            systemCalls().write(m_handle, src + written, size - written, offset + written, put);
        if (error != 0) {
            if (interrupted(error)) continue;
            fail(QStringLiteral("cannot write the archive"), error);
        }
        // A write that reports success but makes no progress would otherwise repeat forever.
        if (put <= 0) fail(QStringLiteral("the archive accepted no more bytes"), 0);
        written += put;
    }
}

void TArchivioSondaggi::syncData() {
    int error;
    do {
        error = systemCalls().flush(m_handle);
    } while (interrupted(error));
    if (error != 0) fail(QStringLiteral("cannot flush the archive to disk"), error);
}

// Reports failure by its result instead of throwing, so it can be used while another error is
// already being handled.
bool TArchivioSondaggi::truncateTo(qint64 length) noexcept {
    int error;
    do {
        error = systemCalls().truncate(m_handle, length);
    } while (interrupted(error));
    return error == 0;
}

qint32 TArchivioSondaggi::Count() {
    return guarded([&] {
        LockGuard guard(*this, LockKind::Shared);
        const qint64 count = recordCount();
        if (count > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("the archive holds too many cards"), 0);
        return qint32(count);
    });
}

// The index check and the read share one lock, so the card cannot disappear between them.
TSchedaSondaggio TArchivioSondaggi::ReadAt(qint32 index) {
    return guarded([&] {
        LockGuard guard(*this, LockKind::Shared);
        requireIndex(index);
        TSchedaSondaggio record;
        readExact(qint64(index) * kRecordSize, &record, kRecordSize);
        return record;
    });
}

void TArchivioSondaggi::ScanAll(const Visitor& visitor) {
    guarded([&] {
        ArrangementGuard arrangement(*this, LockKind::Shared);
        qint64 count;
        {
            LockGuard guard(*this, LockKind::Shared);
            count = recordCount();
        }
        if (count > std::numeric_limits<qint32>::max())
            fail(QStringLiteral("the archive holds too many cards"), 0);
        // Cards appended during the scan are not visited; while it runs the file only loses a
        // card whose append failed, under that append's lock, so every card counted here can be
        // read, and no change of many cards moves them.
        scan(0, count, visitor);
    });
}

void TArchivioSondaggi::ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) {
    guarded([&] {
        ArrangementGuard arrangement(*this, LockKind::Shared);
        {
            LockGuard guard(*this, LockKind::Shared);
            // The sum is made in 64 bits so that it cannot overflow. With 5 cards, firstIndex 2
            // and count 3 give 5 and are accepted, visiting cards 3 to 5; count 4 is refused as a
            // whole, not shortened. A count of 0 visits nothing.
            if (firstIndex < 0 || count < 0 || qint64(firstIndex) + count > recordCount())
                fail(QStringLiteral("cards %1 to %2 are not in the archive")
                         .arg(qint64(firstIndex) + 1)
                         .arg(qint64(firstIndex) + count),
                     0);
        }
        scan(firstIndex, count, visitor);
    });
}

// Expects a range already checked by the caller, with a count that is not negative, and the
// arrangement held. Saves made between two blocks show up in the later ones, so the cards are not
// a snapshot of one moment.
void TArchivioSondaggi::scan(qint64 firstIndex, qint64 count, const Visitor& visitor) {
    std::vector<TSchedaSondaggio> block(std::size_t(std::min<qint64>(count, kScanBlockRecords)));
    for (qint64 done = 0; done < count;) {
        // The last block may be shorter: if kScanBlockRecords were 100, 250 cards would be read as
        // 100, 100 and 50.
        const qint64 n = std::min<qint64>(count - done, kScanBlockRecords);
        const qint64 first = firstIndex + done;
        {
            LockGuard guard(*this, LockKind::Shared);
            readExact(first * kRecordSize, block.data(), n * kRecordSize);
        }
        // The visitor runs without the lock, so a slow one never holds up a save.
        for (qint64 i = 0; i < n; ++i) {
            // A visitor that returns false ends the scan early, which is not an error. The card at
            // index 0 is passed as number 1.
            if (!visitor(block[std::size_t(i)], qint32(first + i + 1))) return;
        }
        done += n;
    }
}
