// Changes of many cards through the journal, the copy of the whole archive and the hold on the
// arrangement of the cards.
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "core/NativeFile.h"
#include "core/archive/file/ArchiveGuards.h"
#include "core/archive/file/ArchiveJournal.h"
#include "core/archive/file/ArchivioSondaggi.h"

namespace {

// Bytes moved at a time between the journal and the archive.
constexpr qint64 kChunk = qint64(1) << 20;
// Records copied at a time by CopyOut: whole records, so that no card is split between two
// reads that a save could come between.
constexpr qint64 kCopyRecords = 1024;
// Bytes appended between two hints that the disk may take them.
constexpr qint64 kWritebackBytes = qint64(32) << 20;

// The hints that the disk may take what a long append wrote, given on a thread of their own:
// handing the bytes to the disk takes about as long as writing them.
class Writeback {
public:
    Writeback(qintptr handle, qint64 from) : m_handle(handle), m_from(from) {}
    ~Writeback() {
        if (!m_thread.joinable()) return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    Writeback(const Writeback&) = delete;
    Writeback& operator=(const Writeback&) = delete;

    // The bytes up to `end` are written.
    void upTo(qint64 end) {
        if (end - m_told < kWritebackBytes) return;
        m_told = end;
        if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_end = end;
        }
        m_wake.notify_one();
    }

private:
    void run() {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [&] { return m_end > m_from || m_done; });
            if (m_end <= m_from) return;
            const qint64 from = std::exchange(m_from, m_end);
            const qint64 end = m_end;
            lock.unlock();
            NativeFile::startWriteback(m_handle, from, end - from);
            lock.lock();
        }
    }

    const qintptr m_handle;
    qint64 m_from;
    qint64 m_told = m_from;
    qint64 m_end = m_from;
    bool m_done = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

}  // namespace

// The journal being written for a change: created at the first extent, removed again unless
// committed.
class TArchivioSondaggi::Journal {
public:
    explicit Journal(TArchivioSondaggi& archive) : m_archive(archive) {}
    ~Journal() {
        closeFile();
        if (m_created && !m_committed) NativeFile::remove(m_archive.m_journalPath);
    }
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void add(qint64 offset, QByteArrayView bytes) {
        if (offset < 0) m_archive.fail(QStringLiteral("a change before the archive's start"), 0);
        const QByteArray head = ArchiveJournal::extentHead(offset, bytes.size());
        put(head);
        put(bytes);
        ++m_commit.extents;
    }

    // The journal reaches the disk, then its commit, then the folder's entry for it.
    void commit(qint64 newLength) {
        if (!m_created) put(QByteArrayView());
        sync();
        m_commit.newLength = newLength;
        m_commit.bodyHash = m_hash.value();
        write(ArchiveJournal::commitRecord(m_commit));
        sync();
        closeFile();
        if (const int error = NativeFile::syncFolder(folderOf(m_archive.m_journalPath)))
            m_archive.fail(QStringLiteral("cannot flush the journal's folder to disk"), error);
        m_committed = true;
    }

    // A single save: the header, one extent and the commit in one write with one flush, since
    // the commit's hash of the extent tells a journal that a cut left torn from a whole one.
    void commitOne(qint64 offset, QByteArrayView bytes, qint64 newLength) {
        open();
        const QByteArray head = ArchiveJournal::extentHead(offset, bytes.size());
        m_hash.add(head);
        m_hash.add(bytes);
        m_commit.extents = 1;
        m_commit.bodyBytes = head.size() + bytes.size();
        m_commit.newLength = newLength;
        m_commit.bodyHash = m_hash.value();
        QByteArray all = ArchiveJournal::header();
        all += head;
        all += bytes;
        all += ArchiveJournal::commitRecord(m_commit);
        write(all);
        sync();
        closeFile();
        if (const int error = NativeFile::syncFolder(folderOf(m_archive.m_journalPath)))
            m_archive.fail(QStringLiteral("cannot flush the journal's folder to disk"), error);
        m_committed = true;
    }

    // Once the archive holds the save on the disk. The removal reaches the disk with the
    // folder's next flush, at the latest when the next change creates its journal; a journal
    // that comes back before then is made again to the same bytes. One that cannot be removed
    // is finished, to the same bytes, by the next access.
    void done() noexcept {
        if (NativeFile::remove(m_archive.m_journalPath) == 0) m_created = false;
    }

    // Takes back a committed save that the archive did not take: false when the journal may
    // still be on the disk, so that the next access may yet make the save.
    bool discard() noexcept {
        if (NativeFile::remove(m_archive.m_journalPath) != 0) return false;
        m_created = false;
        return NativeFile::syncFolder(folderOf(m_archive.m_journalPath)) == 0;
    }

private:
    void open() {
        int error = 0;
        m_handle = NativeFile::open(m_archive.m_journalPath, NativeFile::Mode::CreateNew, error);
        if (m_handle == -1) m_archive.fail(QStringLiteral("cannot create the journal"), error);
        m_created = true;
    }

    void put(QByteArrayView bytes) {
        if (!m_created) {
            open();
            write(ArchiveJournal::header());
        }
        write(bytes);
        m_hash.add(bytes);
        m_commit.bodyBytes += bytes.size();
    }

    void write(QByteArrayView bytes) {
        for (qint64 done = 0; done < bytes.size();) {
            qint64 put = 0;
            const int error = systemCalls().write(m_handle, bytes.data() + done,
                                                  bytes.size() - done, m_position + done, put);
            if (error != 0) {
                if (NativeFile::interrupted(error)) continue;
                m_archive.fail(QStringLiteral("cannot write the journal"), error);
            }
            if (put <= 0) m_archive.fail(QStringLiteral("the journal accepted no more bytes"), 0);
            done += put;
        }
        m_position += bytes.size();
    }

    void sync() {
        int error;
        do {
            error = systemCalls().flush(m_handle);
        } while (NativeFile::interrupted(error));
        if (error != 0) m_archive.fail(QStringLiteral("cannot flush the journal to disk"), error);
    }

    void closeFile() noexcept {
        if (m_handle != -1) NativeFile::close(m_handle);
        m_handle = -1;
    }

    TArchivioSondaggi& m_archive;
    qintptr m_handle = -1;
    bool m_created = false;
    bool m_committed = false;
    qint64 m_position = 0;
    ArchiveJournal::Commit m_commit;
    ArchiveJournal::Hash m_hash;
};

QString TArchivioSondaggi::journalPath(const QString& archivePath) {
    return archivePath + QStringLiteral("-journal");
}

bool TArchivioSondaggi::journalPresent() const {
    bool found = false;
    if (const int error = NativeFile::exists(m_journalPath, found))
        fail(QStringLiteral("cannot look for the archive's journal"), error);
    return found;
}

// Under the exclusive lock on the cards: makes the change that a whole journal names and
// removes the journal, or removes a journal that a crash cut short (its change was never
// begun). Making the change again when it had been made already writes the same bytes.
void TArchivioSondaggi::finishJournal() {
    int error = 0;
    const qintptr handle = NativeFile::open(m_journalPath, NativeFile::Mode::Read, error);
    if (handle == -1) {
        bool found = true;
        if (NativeFile::exists(m_journalPath, found) == 0 && !found) return;
        fail(QStringLiteral("cannot read the archive's journal"), error);
    }
    struct Opened {
        qintptr handle;
        void close() noexcept {
            if (handle != -1) NativeFile::close(handle);
            handle = -1;
        }
        ~Opened() { close(); }
    } opened{handle};

    const auto readAt = [&](qint64 offset, char* buffer, qint64 size) {
        for (qint64 done = 0; done < size;) {
            qint64 got = 0;
            if (const int e =
                    NativeFile::read(handle, buffer + done, size - done, offset + done, got))
                fail(QStringLiteral("cannot read the archive's journal"), e);
            if (got == 0) fail(QStringLiteral("the archive's journal ended early"), 0);
            done += got;
        }
    };

    qint64 size = 0;
    if (const int e = NativeFile::size(handle, size))
        fail(QStringLiteral("cannot read the archive's journal"), e);
    std::optional<ArchiveJournal::Commit> commit;
    if (size >= ArchiveJournal::kHeaderSize + ArchiveJournal::kCommitSize) {
        QByteArray head(ArchiveJournal::kHeaderSize, Qt::Uninitialized);
        readAt(0, head.data(), head.size());
        QByteArray last(ArchiveJournal::kCommitSize, Qt::Uninitialized);
        readAt(size - last.size(), last.data(), last.size());
        if (ArchiveJournal::isHeader(head)) commit = ArchiveJournal::readCommit(last);
    }
    const qint64 bodyEnd = size - ArchiveJournal::kCommitSize;
    if (commit && commit->bodyBytes != bodyEnd - ArchiveJournal::kHeaderSize) commit.reset();

    // Walks the extents: checks them all first (`apply` false), then writes them.
    std::vector<char> chunk;
    const auto walk = [&](bool apply) {
        ArchiveJournal::Hash hash;
        qint64 extents = 0;
        for (qint64 at = ArchiveJournal::kHeaderSize; at < bodyEnd;) {
            char headBytes[ArchiveJournal::kExtentHeadSize];
            qint64 offset = 0, length = 0;
            if (bodyEnd - at < ArchiveJournal::kExtentHeadSize) return false;
            readAt(at, headBytes, ArchiveJournal::kExtentHeadSize);
            const QByteArrayView head(headBytes, ArchiveJournal::kExtentHeadSize);
            if (!ArchiveJournal::readExtentHead(head, offset, length)) return false;
            at += ArchiveJournal::kExtentHeadSize;
            if (length > bodyEnd - at || offset > std::numeric_limits<qint64>::max() - length)
                return false;
            hash.add(head);
            for (qint64 done = 0; done < length;) {
                const qint64 n = std::min(kChunk, length - done);
                chunk.resize(std::size_t(n));
                readAt(at + done, chunk.data(), n);
                if (apply) {
                    qint64 written = 0;
                    writeExact(offset + done, chunk.data(), n, written);
                } else {
                    hash.add(QByteArrayView(chunk.data(), n));
                }
                done += n;
            }
            at += length;
            ++extents;
        }
        return apply || (extents == commit->extents && hash.value() == commit->bodyHash);
    };

    if (commit && walk(false)) {
        walk(true);
        if (!truncateTo(commit->newLength))
            fail(QStringLiteral("cannot set the archive's length"), NativeFile::lastError());
        syncData();
    }
    opened.close();
    if (const int e = NativeFile::remove(m_journalPath))
        fail(QStringLiteral("cannot remove the archive's journal"), e);
    if (const int e = NativeFile::syncFolder(folderOf(m_journalPath)))
        fail(QStringLiteral("cannot flush the archive's folder to disk"), e);
}

// A single save, whole or absent whatever the moment of a cut: its bytes go to the journal
// first, as a change of many cards does, then into the archive. A save that fails is taken
// back where it can be (as it stood before the journal); otherwise it is reported as not
// confirmed and its journal left for the next access to finish.
void TArchivioSondaggi::saveCard(qint64 offset, const TSchedaSondaggio& record, qint64 length,
                                 qint32 cardNumber) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(&record), kRecordSize);
    const bool append = offset + kRecordSize > length;
    Journal journal(*this);
    journal.commitOne(offset, bytes, std::max(length, offset + kRecordSize));
    qint64 written = 0;
    try {
        writeExact(offset, bytes.data(), kRecordSize, written);
        syncData();
    } catch (const ArchiveError& e) {
        // An append's card goes while the lock is still held: no other copy has counted it.
        // Part of a card that cannot be cut off is no card; the next append writes over it.
        const bool takenBack =
            written == 0 || (append && (truncateTo(length) || written < kRecordSize));
        if (takenBack && journal.discard()) throw;
        throw ArchiveUnconfirmedSave(e.what(), cardNumber);
    }
    journal.done();
}

bool TArchivioSondaggi::ChangeMany(const Plan& plan, const std::function<void()>& afterCommit) {
    return guarded([&] {
        requireWritable();
        if (m_arrangementHolds > 0)
            fail(QStringLiteral("a change of many cards inside a scan of the same access"), 0);
        ArrangementGuard arrangement(*this, LockKind::Exclusive);
        LockGuard cards(*this, LockKind::Exclusive);
        Journal journal(*this);
        Change change(*this, journal, fileLength());
        plan(change);
        if (change.isEmpty()) return false;
        journal.commit(change.m_newLength);
        // From here the change is made, now or by the next access: the same steps either way.
        // Should `afterCommit` throw, the committed journal stays for the next access.
        if (afterCommit) afterCommit();
        try {
            finishJournal();
        } catch (const ArchiveError& e) {
            throw ArchiveChangeUnfinished(e.what());
        }
        return true;
    });
}

qint32 TArchivioSondaggi::Change::count() const {
    return qint32(std::min<qint64>(m_length / kRecordSize, std::numeric_limits<qint32>::max()));
}

void TArchivioSondaggi::Change::read(qint64 offset, void* buffer, qint64 size) {
    if (offset < 0 || size < 0 || offset > m_length - size)
        m_archive.fail(QStringLiteral("bytes outside the archive"), 0);
    m_archive.readExact(offset, buffer, size);
}

TSchedaSondaggio TArchivioSondaggi::Change::readAt(qint32 index) {
    if (index < 0 || index >= count())
        m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1), 0);
    TSchedaSondaggio record;
    m_archive.readExact(qint64(index) * kRecordSize, &record, kRecordSize);
    return record;
}

void TArchivioSondaggi::Change::scan(const Visitor& visitor) {
    const qint64 total = count();
    std::vector<TSchedaSondaggio> block(std::size_t(std::min<qint64>(total, kScanBlockRecords)));
    for (qint64 done = 0; done < total;) {
        const qint64 n = std::min<qint64>(total - done, kScanBlockRecords);
        m_archive.readExact(done * kRecordSize, block.data(), n * kRecordSize);
        for (qint64 i = 0; i < n; ++i) {
            if (!visitor(block[std::size_t(i)], qint32(done + i + 1))) return;
        }
        done += n;
    }
}

void TArchivioSondaggi::Change::copyOut(const ByteSink& sink) {
    QByteArray block;
    for (qint64 done = 0; done < m_length;) {
        const qint64 n = std::min(kChunk, m_length - done);
        block.resize(n);
        read(done, block.data(), n);
        sink(block);
        done += n;
    }
}

void TArchivioSondaggi::Change::write(qint64 offset, QByteArrayView bytes) {
    m_journal.add(offset, bytes);
    m_written = true;
}

void TArchivioSondaggi::Change::writeAt(qint32 index, const TSchedaSondaggio& record) {
    if (index < 0 || index >= count())
        m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1), 0);
    write(qint64(index) * kRecordSize,
          QByteArrayView(reinterpret_cast<const char*>(&record), kRecordSize));
}

void TArchivioSondaggi::Change::remove(qint32 index) {
    if (index < 0 || index >= count())
        m_archive.fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1), 0);
    // The cards after it, and any partial card at the end, move up by one card.
    QByteArray block;
    for (qint64 from = (qint64(index) + 1) * kRecordSize; from < m_length;) {
        const qint64 n = std::min(kChunk, m_length - from);
        block.resize(n);
        read(from, block.data(), n);
        write(from - kRecordSize, block);
        from += n;
    }
    m_newLength = m_length - kRecordSize;
}

void TArchivioSondaggi::Change::replaceWith(const ByteSource& source) {
    qint64 length = 0;
    source([&](QByteArrayView bytes) {
        write(length, bytes);
        length += bytes.size();
    });
    m_newLength = length;
}

void TArchivioSondaggi::HoldArrangement() {
    guarded([&] {
        if (m_arrangementHolds == 0) lock(LockRange::Arrangement, LockKind::Shared);
        ++m_arrangementHolds;
    });
}

void TArchivioSondaggi::ReleaseArrangement() noexcept {
    if (!isOpen() || m_arrangementHolds == 0) return;
    if (--m_arrangementHolds == 0) unlock(LockRange::Arrangement);
}

void TArchivioSondaggi::CopyOut(const ByteSink& sink) {
    guarded([&] {
        ArrangementGuard arrangement(*this, LockKind::Shared);
        qint64 length;
        {
            LockGuard guard(*this, LockKind::Shared);
            length = fileLength();
        }
        std::vector<char> block(std::size_t(std::min(length, kCopyRecords * kRecordSize)));
        for (qint64 done = 0; done < length;) {
            const qint64 n = std::min(length - done, kCopyRecords * kRecordSize);
            {
                LockGuard guard(*this, LockKind::Shared);
                readExact(done, block.data(), n);
            }
            sink(QByteArrayView(block.data(), n));
            done += n;
        }
    });
}

qint64 TArchivioSondaggi::AppendAll(const ByteSource& source) {
    return guarded([&] {
        requireWritable();
        LockGuard cards(*this, LockKind::Exclusive);
        const qint64 length = fileLength();
        const qint64 start = length / kRecordSize * kRecordSize;
        {
            // The undo: the bytes of a partial record the cards will cover, and the old length.
            Journal journal(*this);
            if (length > start) {
                QByteArray partial(length - start, Qt::Uninitialized);
                readExact(start, partial.data(), partial.size());
                journal.add(start, partial);
            }
            journal.commit(length);
        }
        qint64 at = start;
        QByteArray pending;  // bytes of a card split between two blocks
        try {
            // A copy or an import of many cards: the disk takes them while more come, and the
            // flush at the end waits only for the last ones.
            Writeback writeback(m_handle, start);
            source([&](QByteArrayView bytes) {
                QByteArrayView whole = bytes;
                if (!pending.isEmpty()) {
                    const qsizetype needed = qsizetype(kRecordSize) - pending.size();
                    pending += bytes.first(std::min(needed, bytes.size()));
                    whole = bytes.sliced(std::min(needed, bytes.size()));
                    if (pending.size() < kRecordSize) return;
                    qint64 written = 0;
                    writeExact(at, pending.constData(), kRecordSize, written);
                    at += kRecordSize;
                    pending.clear();
                }
                const qsizetype cut = qsizetype(whole.size() / kRecordSize * kRecordSize);
                if ((at + cut) / kRecordSize > std::numeric_limits<qint32>::max())
                    fail(QStringLiteral("the archive would hold too many cards"), 0);
                qint64 written = 0;
                if (cut > 0) writeExact(at, whole.data(), cut, written);
                at += cut;
                pending = whole.sliced(cut).toByteArray();
                writeback.upTo(at);
            });
            syncData();
        } catch (...) {
            // The journal's own replay puts the old archive back; should it fail, the journal
            // stays for the next access.
            finishJournal();
            throw;
        }
        // Removing the journal ends the append: from here the cards are in the archive.
        if (const int e = NativeFile::remove(m_journalPath))
            fail(QStringLiteral("cannot remove the archive's journal"), e);
        if (const int e = NativeFile::syncFolder(folderOf(m_journalPath)))
            fail(QStringLiteral("cannot flush the archive's folder to disk"), e);
        return (at - start) / kRecordSize;
    });
}
