/*
 * Keeps recently used blocks of cards for the list and has one worker thread read the others.
 * `find` answers from the kept blocks or queues an ask; the worker takes the newest ask, reads it
 * without holding the mutex and posts the block to the owner's thread, where `take` keeps it and
 * emits `arrived`. The mutex guards the queue, the reading marks and the owner pointer, while the
 * kept blocks belong to the owner's thread alone. A generation number, raised by `forget`, goes
 * with each ask so that outdated blocks are dropped on arrival.
 */
#include "core/archive/ShownCards.h"

#include <QMetaObject>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "core/archive/SurveyArchive.h"

namespace {

// Blocks kept: a screenful and the blocks around it, several times over.
constexpr std::size_t kKeptBlocks = 16;
// Blocks waiting to be read at most: a list scrolled faster than they arrive needs only those
// asked for last.
constexpr std::size_t kWaitingBlocks = 3;

}  // namespace

struct ShownCards::Shared {
    struct Ask {
        qsizetype first;
        std::vector<qint32> numbers;
        quint64 generation;
    };

    QString archivePath;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Ask> waiting;  // newest last
    qsizetype reading = -1;   // the first row of the block being read
    quint64 readingGeneration = 0;
    bool stopping = false;
    ShownCards* owner = nullptr;  // null once the owner has gone
    std::thread thread;

    void run();
};

void ShownCards::Shared::run() {
    std::unique_ptr<SurveyArchive> archive;
    for (;;) {
        Ask ask;
        {
            std::unique_lock<std::mutex> lock(mutex);
            wake.wait(lock, [&] { return stopping || !waiting.empty(); });
            if (stopping) break;
            ask = std::move(waiting.back());
            waiting.pop_back();
            // Marked under the same lock that takes the ask off the queue, so `find` cannot miss
            // it between the two and queue it twice.
            reading = ask.first;
            readingGeneration = ask.generation;
        }
        auto block = std::make_shared<Block>();
        block->first = ask.first;
        block->cards.resize(ask.numbers.size());
        block->present.assign(ask.numbers.size(), false);
        try {
            if (!archive || !archive->isOpen()) {
                archive = SurveyArchive::forLocation(archivePath);
                archive->OpenForReading();
            }
            archive->ReadNumbered(ask.numbers, [&](qsizetype i, const TSchedaSondaggio* card) {
                // A missing card leaves `present` false, and its row keeps an empty record.
                if (!card) return;
                block->cards[std::size_t(i)] = *card;
                block->present[std::size_t(i)] = true;
            });
        } catch (const std::exception&) {
            // The rows show empty, as a list that cannot be read does; the next block tries
            // again on a new access.
            archive.reset();
        }
        // Held while the block is posted: the destructor needs this mutex to clear `owner`, so the
        // object cannot go between the test and the call.
        const std::lock_guard<std::mutex> guard(mutex);
        reading = -1;
        if (stopping) break;
        if (owner) {
            QMetaObject::invokeMethod(
                owner,
                [target = owner, block, generation = ask.generation] {
                    target->take(block, generation);
                },
                Qt::QueuedConnection);
        }
    }
    if (archive) archive->Close();
}

ShownCards::ShownCards(QString archivePath, qsizetype blockRows, QObject* parent)
    : QObject(parent),
      m_blockRows(std::max<qsizetype>(blockRows, 1)),
      m_shared(std::make_shared<Shared>()) {
    m_shared->archivePath = std::move(archivePath);
    m_shared->owner = this;
    m_shared->thread = std::thread([shared = m_shared] { shared->run(); });
}

ShownCards::~ShownCards() {
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        // Set under the mutex, or the worker could test it, miss the notification and then sleep
        // on while `join` waits forever.
        m_shared->stopping = true;
        m_shared->owner = nullptr;
    }
    m_shared->wake.notify_all();
    m_shared->thread.join();
}

const ShownCards::Block* ShownCards::find(qsizetype row, std::vector<qint32> numbers) {
    const qsizetype first = blockStart(row);
    const auto kept = std::find_if(m_blocks.begin(), m_blocks.end(),
                                   [&](const auto& block) { return block->first == first; });
    if (kept != m_blocks.end()) {
        // Moves the list node without copying the block. The pointer returned holds until `forget`
        // or `take` drops the block.
        if (kept != m_blocks.begin()) m_blocks.splice(m_blocks.begin(), m_blocks, kept);
        return m_blocks.front().get();
    }
    {
        const std::lock_guard<std::mutex> guard(m_shared->mutex);
        auto& waiting = m_shared->waiting;
        // A block being read for an older generation will be discarded, so it has to be asked for
        // again.
        if (m_shared->reading == first && m_shared->readingGeneration == m_generation)
            return nullptr;
        const auto asked = std::find_if(waiting.begin(), waiting.end(),
                                        [&](const Shared::Ask& ask) { return ask.first == first; });
        if (asked != waiting.end()) {
            // Asked again: it goes to the end, read next.
            Shared::Ask again = std::move(*asked);
            waiting.erase(asked);
            waiting.push_back(std::move(again));
        } else {
            waiting.push_back(Shared::Ask{first, std::move(numbers), m_generation});
            // The oldest ask gives way: with 0, 20 and 40 waiting, asking for 60 drops 0, which is
            // asked for again if its rows are painted again.
            if (waiting.size() > kWaitingBlocks) waiting.pop_front();
        }
    }
    m_shared->wake.notify_one();
    return nullptr;
}

void ShownCards::forget() {
    ++m_generation;
    m_blocks.clear();
    const std::lock_guard<std::mutex> guard(m_shared->mutex);
    // Leaves only asks of the current generation in the queue, which is why `find` compares just
    // their first rows.
    m_shared->waiting.clear();
}

void ShownCards::take(std::shared_ptr<Block> block, quint64 generation) {
    if (generation != m_generation) return;
    const qsizetype first = block->first;
    const auto count = qsizetype(block->cards.size());
    m_blocks.push_front(std::move(block));
    // The block at the back is the one unused for longest.
    if (m_blocks.size() > kKeptBlocks) m_blocks.pop_back();
    emit arrived(first, count);
}
