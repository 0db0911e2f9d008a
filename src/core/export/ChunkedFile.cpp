/*
 * Two buffers alternate between the caller and one writer thread: put() fills m_filling,
 * handOver() swaps it with the spare and publishes it through m_pending, and writeChunks() writes
 * it. A nonzero m_pendingSize means the writer still owns the spare. Call finish() before
 * destruction, since the destructor writes only a chunk already handed over and drops bytes still
 * in m_filling.
 */
#include "core/export/ChunkedFile.h"

#include <cstring>

ChunkedFile::ChunkedFile(QFile& file)
    : m_file(file),
      m_filling(std::make_unique_for_overwrite<char[]>(kChunkBytes)),
      m_spare(std::make_unique_for_overwrite<char[]>(kChunkBytes)),
      m_writer([this] { writeChunks(); }) {}

ChunkedFile::~ChunkedFile() {
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_changed.notify_all();
    m_writer.join();
}

void ChunkedFile::put(const char* data, qsizetype size) {
    // A piece that exactly fits leaves the chunk full; the next put() or finish() hands it over.
    while (size > kChunkBytes - m_used) {
        const qsizetype room = kChunkBytes - m_used;
        std::memcpy(m_filling.get() + m_used, data, std::size_t(room));
        m_used = kChunkBytes;
        handOver();
        data += room;
        size -= room;
    }
    std::memcpy(m_filling.get() + m_used, data, std::size_t(size));
    m_used += size;
}

void ChunkedFile::finish() {
    handOver();
    std::unique_lock lock(m_mutex);
    // handOver() waited only for the chunk before; this second wait covers the last one, whose
    // failure shows only now.
    m_changed.wait(lock, [this] { return m_pendingSize == 0; });
    if (m_failed) throw WriteFailed{};
}

// Gives the chunk being filled to the writer, once it is done with the one before, and goes on
// filling the spare.
void ChunkedFile::handOver() {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_pendingSize == 0; });
    if (m_failed) throw WriteFailed{};
    if (m_used == 0) return;
    std::swap(m_filling, m_spare);
    m_pending = m_spare.get();
    m_pendingSize = m_used;
    m_used = 0;
    lock.unlock();
    m_changed.notify_all();
}

void ChunkedFile::writeChunks() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_pendingSize > 0 || m_closing; });
        if (m_pendingSize == 0) return;
        const char* data = m_pending;
        const qsizetype size = m_pendingSize;
        lock.unlock();
        // Reading m_failed unlocked is fine because only this thread sets it. After a failure,
        // chunks are dropped but still acknowledged, so handOver() never waits forever.
        const bool written = m_failed || m_file.write(data, size) == size;
        lock.lock();
        if (!written) m_failed = true;
        m_pendingSize = 0;
        m_changed.notify_all();
    }
}
