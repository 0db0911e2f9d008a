#pragma once

#include <QByteArrayView>
#include <QFile>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>

// Collects the output of a file writer in large chunks and hands each full chunk to a thread
// of its own, which writes the chunks to the file in order while the next one is filled: the
// kernel's copying into the file and the making of the text run at once. After a failed write
// nothing more is written, so the file holds what came before the failure.
class ChunkedFile {
public:
    static constexpr qsizetype kChunkBytes = qsizetype(4) << 20;

    // Thrown by put(), room() and finish() once a write has failed.
    struct WriteFailed {};

    // `file` is open for writing, best unbuffered: the chunks are the buffering.
    explicit ChunkedFile(QFile& file);
    ~ChunkedFile();
    ChunkedFile(const ChunkedFile&) = delete;
    ChunkedFile& operator=(const ChunkedFile&) = delete;

    void put(const char* data, qsizetype size);
    void put(std::string_view piece) { put(piece.data(), qsizetype(piece.size())); }
    void put(QByteArrayView bytes) { put(bytes.data(), bytes.size()); }

    // Room for `size` bytes (at most kChunkBytes) to be written in place; added() tells how
    // many of them were written.
    char* room(qsizetype size) {
        if (size > kChunkBytes - m_used) handOver();
        return m_filling.get() + m_used;
    }
    void added(qsizetype size) { m_used += size; }

    // Writes what is left and waits until everything is in the file.
    void finish();

private:
    void handOver();
    void writeChunks();

    QFile& m_file;  // written by the writer thread only, until it has ended
    std::unique_ptr<char[]> m_filling;
    std::unique_ptr<char[]> m_spare;  // the chunk being written, or free
    qsizetype m_used = 0;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    const char* m_pending = nullptr;  // a chunk for the writer
    qsizetype m_pendingSize = 0;
    bool m_failed = false;
    bool m_closing = false;
    std::thread m_writer;  // last: starts once everything above is ready
};
