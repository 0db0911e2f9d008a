#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "core/archive/ArchivioSondaggi.h"

// One archive access (OpenOrCreate, Count, the scan, Close) that reads the archive in blocks of
// consecutive cards on several threads, each block made into an output on the thread that read
// it, and hands the outputs to the calling thread in archive order: an export whose making of
// each card costs more than reading it keeps every processor busy, and the file it writes still
// gets its cards in order. Only a few blocks are ahead of the one handed over, so the memory
// used does not grow with the archive.
namespace BlockScan {

inline constexpr qint32 kBlockCards = 4096;

// `Work` is copied for each thread; each copy makes blocks:
//   work.begin(Output&) empties an output for a new block,
//   work.add(Output&, record, cardNumber) makes one card of it (only cards meeting `conditions`),
// counted(cards) is told the cards of the archive before the first block, and
// take(const Output&, qint32 lastCardNumber) gets the blocks in order on the calling thread.
// What a thread or `take` throws stops every thread and is thrown again here.
template <class Output, class Work, class Counted, class Take>
void run(const QString& archivePath, int threads, const CardConditions& conditions,
         const Work& work, Counted counted, Take take) {
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    // The blocks are cut from one count: no deletion or restore may move the cards before
    // every block has been read.
    archive->HoldArrangement();
    const qint32 count = archive->Count();
    counted(count);
    const qint32 blocks = (count + kBlockCards - 1) / kBlockCards;
    threads = std::clamp(threads, 1, std::max(blocks, 1));
    const int window = 2 * threads;  // blocks made and not yet handed over, at most

    struct Slot {
        Output output;
        qint32 block = -1;  // the block the output holds, once made
        std::exception_ptr failure;
    };
    std::vector<Slot> ring(static_cast<std::size_t>(window));
    std::mutex mutex;
    std::condition_variable changed;
    qint32 next = 0;    // the next block to make
    qint32 handed = 0;  // blocks handed over so far
    bool stopping = false;
    std::exception_ptr openFailure;  // a thread's archive could not be opened

    const auto makeBlocks = [&](SurveyArchive& from, Work own) {
        for (;;) {
            qint32 block;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock,
                             [&] { return stopping || next >= blocks || next < handed + window; });
                if (stopping || next >= blocks) return;
                block = next++;
            }
            Slot& slot = ring[std::size_t(block % window)];
            try {
                own.begin(slot.output);
                const qint32 first = block * kBlockCards;
                from.ScanRangeWhere(first, std::min(kBlockCards, count - first), conditions,
                                    [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                                        own.add(slot.output, record, cardNumber);
                                        return true;
                                    });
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
        const auto stop = [&] {
            {
                std::lock_guard lock(mutex);
                stopping = true;
            }
            changed.notify_all();
        };
        try {
            for (int t = 0; t < threads; ++t) {
                workers.emplace_back([&] {
                    try {
                        const auto own = SurveyArchive::forLocation(archivePath);
                        own->OpenOrCreate();
                        makeBlocks(*own, work);
                        own->Close();
                    } catch (...) {
                        {
                            std::lock_guard lock(mutex);
                            if (!openFailure) openFailure = std::current_exception();
                        }
                        changed.notify_all();
                    }
                });
            }
            for (qint32 block = 0; block < blocks; ++block) {
                Slot& slot = ring[std::size_t(block % window)];
                {
                    std::unique_lock lock(mutex);
                    changed.wait(lock, [&] { return slot.block == block || openFailure; });
                    if (slot.block != block) std::rethrow_exception(openFailure);
                }
                if (slot.failure) std::rethrow_exception(slot.failure);
                take(std::as_const(slot.output), std::min(count, (block + 1) * kBlockCards));
                {
                    std::lock_guard lock(mutex);
                    slot.block = -1;
                    handed = block + 1;
                }
                changed.notify_all();
            }
        } catch (...) {
            failure = std::current_exception();
        }
        stop();
    }  // every thread has ended here
    if (failure) std::rethrow_exception(failure);
    archive->Close();
}

}  // namespace BlockScan
