#pragma once

#include <QtGlobal>
#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Work cut into numbered blocks, made on several threads at once and handed to the calling
// thread in order: a file writer whose making of each row costs more than writing it keeps
// every processor busy, and the file still gets its rows in order. Only a few blocks are ahead
// of the one handed over, so the memory used does not grow with the work.
namespace OrderedBlocks {

// `Work` is copied for each thread; a copy's make(Output&, block) makes a block into an
// output (kept from one block to the next, so its memory is touched once), and
// take(const Output&, block) gets the blocks 0 to `blocks` - 1 in order on the calling
// thread. What make() or take() throws stops every thread and is thrown again here, after
// the blocks before it have been taken.
template <class Output, class Work, class Take>
void run(qint64 blocks, int threads, const Work& work, Take take) {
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

}  // namespace OrderedBlocks
