#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <stdexcept>

#include "core/record/SchedaSondaggio.h"

// The one failure of the archive: whatever went wrong, the access has ended and the file is
// closed. what() says what happened, for diagnosis; screens show their own fixed message.
class ArchiveError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save that failed after its card had been written into the file, where it stays although
// the disk did not confirm it: an overwrite whose write or flush failed, or an append whose
// card could not be taken back out. cardNumber() is the card that may hold the new data.
class ArchiveUnconfirmedSave : public ArchiveError {
public:
    ArchiveUnconfirmedSave(const std::string& what, qint32 cardNumber)
        : ArchiveError(what), m_cardNumber(cardNumber) {}
    qint32 cardNumber() const { return m_cardNumber; }

private:
    qint32 m_cardNumber;
};

// The archive file: TSchedaSondaggio records one after the other, no header. Each user action
// is one access: OpenOrCreate, the operations it needs, Close.
//
// Several running copies of the program may share the file. Appends and overwrites take an
// exclusive lock, reads a shared one, each only for the duration of the operation (a scan
// takes it per block, never while the visitor runs). A lock that stays busy longer than the
// lock timeout is an ArchiveError. Appends and overwrites reach the disk before they return;
// an append that fails takes its card back out of the file, under the same lock.
class TArchivioSondaggi {
public:
    static constexpr const char* kFileName = "Registro_Sondaggi.pro";
    static constexpr qint64 kRecordSize = qint64(sizeof(TSchedaSondaggio));

    using Visitor = std::function<bool(const TSchedaSondaggio&, qint32 cardNumber)>;

    // The full path of the file; callers join the program's folder and kFileName.
    explicit TArchivioSondaggi(QString filePath);
    ~TArchivioSondaggi();  // closes if open, never throws

    TArchivioSondaggi(const TArchivioSondaggi&) = delete;
    TArchivioSondaggi& operator=(const TArchivioSondaggi&) = delete;

    // Opens the file for reading and writing, creating it empty when missing; an existing file
    // is never replaced. Fails when the file or folder may not be written.
    void OpenOrCreate();

    // Whole records in the file; trailing bytes of a partial record do not count.
    qint32 Count();

    // Index is 0-based (card number - 1) and must lie within 0..Count()-1.
    TSchedaSondaggio ReadAt(qint32 index);
    void WriteAt(qint32 index, const TSchedaSondaggio& record);

    // Writes the record after the last whole record and returns its card number (the new count).
    qint32 Append(const TSchedaSondaggio& record);

    // Hands every record to the visitor, in file order, with its card number (1-based);
    // stops early when the visitor returns false.
    void ScanAll(const Visitor& visitor);

    // The same for the `count` records from index `firstIndex` on, which must lie within the
    // archive. Lets a scan be shared out: parts of one archive read at once, each through an
    // archive object of its own.
    void ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor);

    // Records read at a time while scanning (about 440 KB): the block the kernel copies into
    // is still in the processor's cache when the visitor reads it.
    static constexpr qint32 kScanBlockRecords = 512;

    void Close() noexcept;

    bool isOpen() const { return m_handle != -1; }
    const QString& filePath() const { return m_path; }

    void setLockTimeoutMs(int ms) { m_lockTimeoutMs = qMax(0, ms); }
    int lockTimeoutMs() const { return m_lockTimeoutMs; }

    // Called on the waiting thread with true when an operation starts waiting for a lock that
    // another copy of the program holds, and with false when the wait ends (lock taken or
    // given up), so that the screens can show that they are waiting. One handler for the
    // whole process, none by default; it must not throw.
    using LockWaitHandler = std::function<void(bool waiting)>;
    static void setLockWaitHandler(LockWaitHandler handler);
    static LockWaitHandler lockWaitHandler();

    // The system calls through which every archive object locks, writes, flushes and shortens
    // its file. Each returns 0 or the system's error code (errno; GetLastError() on Windows).
    // Tests put calls of their own in place, one process-wide set, to make one fail on purpose.
    struct SystemCalls {
        std::function<int(qintptr handle, bool exclusive)> tryLock;  // never waits
        // Writes up to `size` bytes at `offset` and sets `written` to the bytes it wrote.
        std::function<int(qintptr handle, const void* data, qint64 size, qint64 offset,
                          qint64& written)>
            write;
        std::function<int(qintptr handle)> flush;  // the file's data to the disk
        std::function<int(qintptr handle, qint64 length)> truncate;
    };
    static SystemCalls& systemCalls();
    static SystemCalls realSystemCalls();

private:
    enum class LockKind { Shared, Exclusive };
    class LockGuard;

    template <typename F>
    auto guarded(F&& operation) -> decltype(operation());

    void requireOpen() const;
    [[noreturn]] void fail(const QString& what, int systemError) const;
    qint64 fileLength();
    qint64 recordCount();
    void requireIndex(qint32 index);
    void lock(LockKind kind);
    bool tryLock(LockKind kind);
    void unlock() noexcept;
    void readExact(qint64 offset, void* buffer, qint64 size);
    void writeExact(qint64 offset, const void* buffer, qint64 size, qint64& written);
    void syncData();
    bool truncateTo(qint64 length) noexcept;
    void scan(qint64 firstIndex, qint64 count, const Visitor& visitor);

    QString m_path;
    qintptr m_handle = -1;  // file descriptor, or HANDLE on Windows; -1 when closed
    int m_lockTimeoutMs = 10000;
};
