#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

#include "core/record/SchedaSondaggio.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

// Helpers for the loops that visit every card of the archive and keep part of each: the
// stored bytes of a field without a function call, and memory for what they keep.
namespace StoredBytes {

// The significant bytes of a field as stored, like rawField(record, field), inline.
inline QByteArrayView field(const TSchedaSondaggio& record, const CampoLayout& layout) {
    const char* p = reinterpret_cast<const char*>(&record) + layout.offset;
    return QByteArrayView(p + 1, SchedaDetail::significant(quint8(p[0]), layout.capacity));
}

// Without the bytes of value 32 or less at both ends: the trimmed text, since bytes and
// characters up to 32 are the same in Windows-1252.
inline QByteArrayView trimmed(QByteArrayView bytes) {
    qsizetype begin = 0;
    qsizetype end = bytes.size();
    while (begin < end && quint8(bytes[begin]) <= 32) ++begin;
    while (end > begin && quint8(bytes[end - 1]) <= 32) --end;
    return bytes.sliced(begin, end - begin);
}

// Large allocations (lists of a whole archive) come in whole huge pages where the system
// offers them: memory the process has never used costs one page fault per 4 KiB page on first
// touch, and on some virtual machines each fault costs tens of microseconds, which a list of a
// million cards turns into seconds. A huge page takes one fault per 2 MiB. Small allocations
// stay ordinary.
inline constexpr std::size_t kHugePage = std::size_t(2) << 20;

inline void* allocate(std::size_t bytes) {
#ifdef __linux__
    if (bytes >= kHugePage) {
        const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
        void* p = std::aligned_alloc(kHugePage, rounded);
        if (!p) throw std::bad_alloc();
        // Only a hint: without huge pages the memory is used in ordinary pages.
        ::madvise(p, rounded, MADV_HUGEPAGE);
        return p;
    }
#endif
    return ::operator new(bytes);
}

inline void release(void* p, std::size_t bytes) noexcept {
#ifdef __linux__
    if (bytes >= kHugePage) {
        std::free(p);
        return;
    }
#endif
    ::operator delete(p, bytes);
}

// For std::vector of large lists.
template <typename T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(StoredBytes::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { release(p, n * sizeof(T)); }
    friend bool operator==(const Allocator&, const Allocator&) { return true; }
};

// A block of `bytes` bytes, not initialised.
struct BlockDeleter {
    std::size_t bytes = 0;
    void operator()(char* p) const noexcept { release(p, bytes); }
};
using Block = std::unique_ptr<char[], BlockDeleter>;

inline Block block(std::size_t bytes) {
    return Block(static_cast<char*>(allocate(bytes)), BlockDeleter{bytes});
}

}  // namespace StoredBytes
