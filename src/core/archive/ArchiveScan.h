#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/archive/SurveyArchive.h"

// Reading a large archive on several threads: one archive access (Open, HoldArrangement, one
// Count, the scan, Close) whose cards are cut into ranges, each thread reading its ranges
// through an archive object (an open file, with its own locks) of its own. What the threads
// make is gathered in one of two ways:
//   inParts: consecutive parts, one per processor, each into a state of its own, joined by the
//     caller at the end (the finds and the summaries);
//   inBlocks: blocks of kBlockCards cards handed to the calling thread in archive order while
//     the next ones are read, only a few ahead (the exports, which write each block at once).
namespace ArchiveScan {

// The fewest cards worth a part of their own: below this, starting a thread and opening the
// file again costs more than reading the cards (8 MB, a few milliseconds to read).
inline constexpr qint64 kSmallestPart = qint64{16} * kFileScanBlockRecords;

// The exports' readers stop at this many: each keeps blocks of rows ahead of the writer.
inline constexpr int kMaxReaders = 4;

// The cards of one block of inBlocks.
inline constexpr qint32 kBlockCards = 4096;

// The processors this process may run on (its affinity, not every processor of the machine).
int processors();

// The parts worth reading an archive file of `cards` cards in, on `processors` processors: one
// per processor, as long as each part holds kSmallestPart cards at least; 1 at least.
int partsFor(int processors, qint64 cards);

// The threads worth reading the archive at `archivePath` at once for an export: one per
// processor (at most kMaxReaders), or two for an archive on a server.
int readersFor(const QString& archivePath);

// The parts worth a thread for a find or summary of the archive at `archivePath` (partsFor
// the file's size), or four for an archive on a server.
int partsFor(const QString& archivePath);

// The access: the archive opened as `opening` says, its arrangement held (the ranges are cut
// from one count, so no deletion or restore may move the cards before every range has been
// read) and its cards counted.
class Access {
public:
    Access(const QString& archivePath, ArchiveOpening opening);

    const QString& archivePath() const { return m_archivePath; }
    ArchiveOpening opening() const { return m_opening; }
    qint32 count() const { return m_count; }
    SurveyArchive& archive() { return *m_archive; }
    // Once every reader has ended; after a failure the archive stays as the failure left it.
    void close() { m_archive->Close(); }

private:
    QString m_archivePath;
    ArchiveOpening m_opening;
    std::unique_ptr<SurveyArchive> m_archive;
    qint32 m_count = 0;
};

// Reads ranges of an access's cards on one thread: through the access's own archive object on
// the calling thread, or through one of its own, opened with its first range, on any other. A
// copy reads through one of its own, so that a thread's work can be copied from another's.
class RangeReader {
public:
    static RangeReader onCallingThread(Access& access) {
        return RangeReader(access, &access.archive());
    }
    static RangeReader ofItsOwn(const Access& access) { return RangeReader(access, nullptr); }
    RangeReader(const RangeReader& other) : m_access(other.m_access), m_archive(nullptr) {}
    RangeReader& operator=(const RangeReader&) = delete;
    ~RangeReader() = default;  // an archive object of its own closes as it goes

    // The `cards` cards from index `first` on that meet `conditions`, in order (see
    // SurveyArchive::ScanRangeWhere).
    void read(qint32 first, qint32 cards, const CardConditions& conditions,
              const SurveyArchive::Visitor& visit) {
        // A cancelled scan opens nothing more: over a network each opening and each scan's
        // start costs round trips.
        if (conditions.cancelled()) return;
        if (!m_archive) {
            m_own = SurveyArchive::forLocation(m_access->archivePath());
            m_own->Open(m_access->opening());
            m_archive = m_own.get();
            if (conditions.cancelled()) return;
        }
        m_archive->ScanRangeWhere(first, cards, conditions, visit);
    }
    // Ends the access of its own archive object, if it opened one.
    void close() noexcept {
        if (m_own) m_own->Close();
    }

private:
    RangeReader(const Access& access, SurveyArchive* archive)
        : m_access(&access), m_archive(archive) {}

    const Access* m_access;
    SurveyArchive* m_archive;
    std::unique_ptr<SurveyArchive> m_own;
};

template <class State>
struct Outcome {
    // One state per part that counts, in archive order: every part up to and including the
    // first that stopped or failed.
    std::vector<State> states;
    // What that part threw, if it failed; the archive is then left as the failure left it.
    std::exception_ptr failure;
};

// The archive at `archivePath`, opened for reading and writing (created empty when missing),
// read in `parts` consecutive parts at once, the first on the calling thread. The caller gets
// what one scan from the first card would have given: the parts after the first one that
// stopped or failed are left out.
//
// `makeState(cards)` gives the empty state of a part of `cards` cards (`makeState()` when it
// takes no count); `visit(state, record, cardNumber)` returns false to stop. Parts run at the
// same time: `visit` may only change its own state. Only the cards that meet `conditions`
// reach `visit`.
template <class State, class MakeState, class Visit>
Outcome<State> inParts(const QString& archivePath, int parts, const CardConditions& conditions,
                       MakeState makeState, Visit visit) {
    Outcome<State> outcome;
    try {
        Access access(archivePath, ArchiveOpening::ReadWrite);
        const qint32 count = access.count();
        parts = std::clamp(parts, 1, std::max<qint32>(count, 1));
        const auto firstOf = [&](int part) { return qint32(qint64(count) * part / parts); };

        std::vector<State> states;
        states.reserve(std::size_t(parts));
        for (int part = 0; part < parts; ++part) {
            if constexpr (std::is_invocable_v<MakeState, qint32>)
                states.push_back(makeState(firstOf(part + 1) - firstOf(part)));
            else
                states.push_back(makeState());
        }
        std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
        std::atomic<int> endedFrom{parts};  // the first part that stopped or failed
        const auto ended = [&](int part) {
            int first = endedFrom.load();
            while (part < first && !endedFrom.compare_exchange_weak(first, part)) {
            }
        };
        const auto readPart = [&](RangeReader& reader, int part) {
            try {
                State& state = states[std::size_t(part)];
                bool stopped = false;
                reader.read(firstOf(part), firstOf(part + 1) - firstOf(part), conditions,
                            [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                                if (!visit(state, record, cardNumber)) {
                                    stopped = true;
                                    return false;
                                }
                                // Once an earlier part has ended, these cards are not needed.
                                return endedFrom.load(std::memory_order_relaxed) > part;
                            });
                if (stopped) ended(part);
                reader.close();
            } catch (...) {
                failures[std::size_t(part)] = std::current_exception();
                ended(part);
            }
        };
        {
            std::vector<std::jthread> threads;
            for (int part = 1; part < parts; ++part) {
                threads.emplace_back([&, part] {
                    RangeReader own = RangeReader::ofItsOwn(access);
                    readPart(own, part);
                });
            }
            RangeReader first = RangeReader::onCallingThread(access);
            readPart(first, 0);
        }  // every thread has ended here

        const int counted = std::min(endedFrom.load() + 1, parts);
        states.erase(states.begin() + counted, states.end());
        outcome.states = std::move(states);
        outcome.failure = failures[std::size_t(counted - 1)];
        if (!outcome.failure) access.close();
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

// Every card reaches `visit`.
template <class State, class MakeState, class Visit>
Outcome<State> inParts(const QString& archivePath, int parts, MakeState makeState, Visit visit) {
    return inParts<State>(archivePath, parts, CardConditions(), std::move(makeState),
                          std::move(visit));
}

// Work cut into `blocks` numbered blocks, made on `threads` threads at once and handed to the
// calling thread in order: a file writer whose making of each row costs more than writing it
// keeps every processor busy, and the file still gets its rows in order. At most two blocks a
// thread are made and not yet taken, so the memory used does not grow with the work. For the
// rows of a grid as for the cards of an archive (inBlocks).
//
// `Work` is copied for each thread; a copy's make(Output&, block) makes a block into an output
// (kept from one block to the next, so its memory is touched once), and
// take(const Output&, block) gets the blocks 0 to `blocks` - 1 in order on the calling thread.
// What make() or take() throws stops every thread and is thrown again here, after the blocks
// before it have been taken.
template <class Output, class Work, class Take>
void inOrder(qint64 blocks, int threads, const Work& work, Take take) {
    threads = int(std::clamp<qint64>(threads, 1, std::max<qint64>(blocks, 1)));
    const qint64 window = qint64{2} * threads;  // blocks made and not yet taken, at most

    struct Slot {
        Output output;
        qint64 block = -1;  // the block the output holds, once made
        std::exception_ptr failure;
    };
    std::vector<Slot> ring(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable changed;
    qint64 next = 0;   // the next block to make
    qint64 taken = 0;  // blocks taken so far
    bool stopping = false;

    const auto makeBlocks = [&](Work own) {
        for (;;) {
            qint64 block;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock,
                             [&] { return stopping || next >= blocks || next < taken + window; });
                if (stopping || next >= blocks) return;
                block = next++;
            }
            Slot& slot = ring[std::size_t(block % window)];
            try {
                own.make(slot.output, block);
            } catch (...) {
                slot.failure = std::current_exception();
            }
            {
                std::lock_guard lock(mutex);
                slot.block = block;
            }
            changed.notify_all();
            if (slot.failure) return;  // the calling thread stops there
        }
    };

    std::exception_ptr failure;
    {
        std::vector<std::jthread> workers;
        try {
            for (int t = 0; t < threads; ++t) workers.emplace_back(makeBlocks, work);
            for (qint64 block = 0; block < blocks; ++block) {
                Slot& slot = ring[std::size_t(block % window)];
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return slot.block == block; });
                }
                if (slot.failure) std::rethrow_exception(slot.failure);
                take(std::as_const(slot.output), block);
                {
                    std::lock_guard lock(mutex);
                    slot.block = -1;
                    taken = block + 1;
                }
                changed.notify_all();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        changed.notify_all();
    }  // every thread has ended here
    if (failure) std::rethrow_exception(failure);
}

// The archive at `archivePath`, opened as `opening` says, read in blocks of kBlockCards cards
// on `threads` threads and handed over in order (see inOrder).
//
// `Work` is copied for each thread; each copy makes blocks:
//   work.begin(Output&) empties an output for a new block,
//   work.add(Output&, record, cardNumber) makes one card of it (only cards meeting `conditions`),
// counted(cards) is told the cards of the archive before the first block, and
// take(const Output&, qint32 lastCardNumber) gets the blocks in order on the calling thread.
// What a thread or `take` throws stops every thread and is thrown again here.
template <class Output, class Work, class Counted, class Take>
void inBlocks(const QString& archivePath, ArchiveOpening opening, int threads,
              const CardConditions& conditions, const Work& work, Counted counted, Take take) {
    Access access(archivePath, opening);
    const qint32 count = access.count();
    counted(count);

    struct BlockWork {
        RangeReader reader;
        const CardConditions* conditions;
        qint32 count;
        Work work;

        void make(Output& output, qint64 block) {
            work.begin(output);
            const auto first = qint32(block * kBlockCards);
            reader.read(first, std::min(kBlockCards, count - first), *conditions,
                        [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                            work.add(output, record, cardNumber);
                            return true;
                        });
        }
    };
    inOrder<Output>((count + kBlockCards - 1) / kBlockCards, threads,
                    BlockWork{RangeReader::ofItsOwn(access), &conditions, count, work},
                    [&](const Output& output, qint64 block) {
                        take(output, std::min(count, qint32(block + 1) * kBlockCards));
                    });
    access.close();
}

// The same, opened for reading and writing as the program's screens open it.
template <class Output, class Work, class Counted, class Take>
void inBlocks(const QString& archivePath, int threads, const CardConditions& conditions,
              const Work& work, Counted counted, Take take) {
    inBlocks<Output>(archivePath, ArchiveOpening::ReadWrite, threads, conditions, work,
                     std::move(counted), std::move(take));
}

}  // namespace ArchiveScan
