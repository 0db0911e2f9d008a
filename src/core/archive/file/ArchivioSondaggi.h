#pragma once

#include <QByteArrayView>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <stdexcept>

#include "core/archive/SurveyArchive.h"
#include "core/record/SchedaSondaggio.h"

// The archive file: TSchedaSondaggio records one after the other, no header. Each user action
// is one access: OpenOrCreate, the operations it needs, Close.
//
// Several running copies of the program may share the file. Appends and overwrites take an
// exclusive lock on the cards, reads a shared one, each only for the duration of the operation
// (a scan takes it per block, never while the visitor runs). A lock that stays busy longer than
// the lock timeout is an ArchiveError. Appends and overwrites reach the disk before they
// return, through the journal below, so that a cut leaves the card whole or absent; an
// append that fails takes its card back out of the file, under the same lock.
//
// Changes of many cards at once (ChangeMany: deletions, erasures, restores) are written first
// to a journal beside the archive (journalPath()), then into the archive in place, and the
// journal is removed once the archive holds them on the disk. Every operation that takes the
// lock on the cards first finishes a journal that a crash left behind, so no access ever sees
// a change half made: whatever the moment of a crash, the archive is the whole old one or the
// whole new one. The file itself is never replaced, so copies that hold it open keep working
// on the one archive.
//
// A second lock, on the arrangement of the cards, is held shared by every scan (and by
// HoldArrangement) and exclusive by ChangeMany: a change that moves cards waits for the scans
// under way and a scan never sees cards move, while saves go on during both.
class TArchivioSondaggi final : public SurveyArchive {
    class Journal;

public:
    // The full path of the file; callers join the program's folder and ArchiveSettings::kFileName.
    explicit TArchivioSondaggi(QString filePath);
    ~TArchivioSondaggi() override;  // closes if open, never throws

    TArchivioSondaggi(const TArchivioSondaggi&) = delete;
    TArchivioSondaggi& operator=(const TArchivioSondaggi&) = delete;

    // Opens the file for reading and writing, creating it empty when missing; an existing file
    // is never replaced. Fails when the file or folder may not be written.
    void OpenOrCreate() override;
    // Opens the existing file for reading alone: a file that may not be written can be read.
    // A journal that a crash left behind is finished first through an access of its own that
    // may write, and without write rights the read fails.
    void OpenForReading() override;

    // Whole records in the file; trailing bytes of a partial record do not count.
    qint32 Count() override;

    // Index is 0-based (card number - 1) and must lie within 0..Count()-1.
    TSchedaSondaggio ReadAt(qint32 index) override;
    void WriteAt(qint32 index, const TSchedaSondaggio& record) override;

    // Overwrites the card at `index` only if it still holds `expected`, the bytes read when it
    // was opened (or already holds `record`, as after a save that was not confirmed): compared
    // under the exclusive lock, so no save of another copy can come in between. Otherwise
    // throws ArchiveCardChanged, also when there is no card at `index` any more.
    void WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                            const TSchedaSondaggio& record) override;

    // Writes the record after the last whole record and returns its card number (the new count).
    qint32 Append(const TSchedaSondaggio& record) override;

    // Writes the cards of `source` after the last whole record under the exclusive lock on the
    // cards, a journal first that names the archive as it was: a crash before the journal's
    // removal, which ends the append, leaves the next access to put the old archive back.
    qint64 AppendAll(const ByteSource& source) override;

    // Hands every record to the visitor, in file order, with its card number (1-based);
    // stops early when the visitor returns false.
    void ScanAll(const Visitor& visitor) override;

    // The same for the `count` records from index `firstIndex` on, which must lie within the
    // archive. Lets a scan be shared out: parts of one archive read at once, each through an
    // archive object of its own.
    void ScanRange(qint32 firstIndex, qint32 count, const Visitor& visitor) override;

    static constexpr qint32 kScanBlockRecords = kFileScanBlockRecords;

    // Until ReleaseArrangement or Close, no change of many cards by any copy moves the cards,
    // so that card numbers read in one access (Count, then ReadAt) stay those of the same
    // cards; saves go on meanwhile. A change of many cards waits, up to the lock timeout.
    void HoldArrangement() override;
    void ReleaseArrangement() noexcept override;

    // Hands the archive's bytes, a partial record at the end included, to `sink` in order, a
    // block at a time, for a copy of the archive. The cards are not moved meanwhile and each
    // block is read between two saves, so every card is whole.
    void CopyOut(const ByteSink& sink) override;

    // A change of many cards on the file: every write goes to the journal first.
    class Change final : public CardsChange {
    public:
        qint32 count() const override;
        TSchedaSondaggio readAt(qint32 index) override;
        void scan(const Visitor& visitor) override;
        void copyOut(const ByteSink& sink) override;
        void writeAt(qint32 index, const TSchedaSondaggio& record) override;
        void remove(qint32 index) override;
        void replaceWith(const ByteSource& source) override;

    private:
        friend class TArchivioSondaggi;
        Change(TArchivioSondaggi& archive, Journal& journal, qint64 length)
            : m_archive(archive), m_journal(journal), m_length(length), m_newLength(length) {}
        void read(qint64 offset, void* buffer, qint64 size);
        // Bytes to write at `offset`, in any order; later ones win where they overlap.
        void write(qint64 offset, QByteArrayView bytes);
        bool isEmpty() const { return !m_written && m_newLength == m_length; }
        TArchivioSondaggi& m_archive;
        Journal& m_journal;
        qint64 m_length;     // the archive's bytes now
        qint64 m_newLength;  // the archive's length after the change
        bool m_written = false;
    };

    // Changes many cards at once, whole or not at all. Under the exclusive locks (no scan runs,
    // no save is under way) `plan` reads what it needs and names the change, which goes to the
    // journal. A plan that throws leaves the archive as it was. `afterCommit` runs once the
    // journal with its commit is on the disk, before the archive takes the change (the
    // operation's log entry): from then on the change is made, now or by the next access.
    // Returns false when the plan changed nothing (no journal was written). Throws
    // ArchiveChangeUnfinished when the archive could not take the change after the journal
    // was complete: the next access finishes it.
    bool ChangeMany(const Plan& plan, const std::function<void()>& afterCommit = {}) override;

    // Where the journal of a change of many cards lies: beside the archive.
    static QString journalPath(const QString& archivePath);

    void Close() noexcept override;

    bool isOpen() const override { return m_handle != -1; }
    QString location() const override { return m_path; }
    const QString& filePath() const { return m_path; }

    void setLockTimeoutMs(int ms) { m_lockTimeoutMs = qMax(0, ms); }
    int lockTimeoutMs() const { return m_lockTimeoutMs; }

    // The two locks of the file: on the cards (their bytes) and on their arrangement (which
    // card lies where).
    enum class LockRange { Cards, Arrangement };

    // The system calls through which every archive object locks, writes, flushes and shortens
    // its file and its journal. Each returns 0 or the system's error code (errno;
    // GetLastError() on Windows). Tests put calls of their own in place, one process-wide set,
    // to make one fail on purpose.
    struct SystemCalls {
        std::function<int(qintptr handle, LockRange range, bool exclusive)> tryLock;  // no wait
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
    class ArrangementGuard;

    template <typename F>
    auto guarded(F&& operation) -> decltype(operation());

    void open(ArchiveOpening opening);
    void requireOpen() const;
    void requireWritable() const;
    void finishJournalAsWriter();
    [[noreturn]] void fail(const QString& what, int systemError) const;
    qint64 fileLength();
    qint64 recordCount();
    void requireIndex(qint32 index);
    void lock(LockRange range, LockKind kind);
    bool tryLock(LockRange range, LockKind kind);
    void unlock(LockRange range) noexcept;
    void lockCards(LockKind kind);
    bool journalPresent() const;
    void finishJournal();
    void readExact(qint64 offset, void* buffer, qint64 size);
    void writeExact(qint64 offset, const void* buffer, qint64 size, qint64& written);
    void writeRecord(qint32 index, const TSchedaSondaggio& record);
    void saveCard(qint64 offset, const TSchedaSondaggio& record, qint64 length, qint32 cardNumber);
    void syncData();
    bool truncateTo(qint64 length) noexcept;
    void scan(qint64 firstIndex, qint64 count, const Visitor& visitor);

    QString m_path;
    QString m_journalPath;
    qintptr m_handle = -1;  // file descriptor, or HANDLE on Windows; -1 when closed
    bool m_readOnly = false;
    int m_lockTimeoutMs = 10000;
    int m_arrangementHolds = 0;  // HoldArrangement and scans under way on this object
};
