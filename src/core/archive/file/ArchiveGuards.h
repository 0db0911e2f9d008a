#pragma once

// The locks and the failure handling shared by the archive's own sources.

#include <new>

#include "core/archive/file/ArchivioSondaggi.h"

// The lock on the cards, taken once any journal a crash left behind is finished.
class TArchivioSondaggi::LockGuard {
public:
    LockGuard(TArchivioSondaggi& archive, LockKind kind) : m_archive(archive) {
        m_archive.lockCards(kind);
    }
    ~LockGuard() { m_archive.unlock(LockRange::Cards); }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;

private:
    TArchivioSondaggi& m_archive;
};

// The lock on the arrangement, taken unless this archive object holds it already.
class TArchivioSondaggi::ArrangementGuard {
public:
    ArrangementGuard(TArchivioSondaggi& archive, LockKind kind) : m_archive(archive) {
        if (m_archive.m_arrangementHolds == 0) m_archive.lock(LockRange::Arrangement, kind);
        ++m_archive.m_arrangementHolds;
    }
    ~ArrangementGuard() {
        if (--m_archive.m_arrangementHolds == 0) m_archive.unlock(LockRange::Arrangement);
    }
    ArrangementGuard(const ArrangementGuard&) = delete;
    ArrangementGuard& operator=(const ArrangementGuard&) = delete;

private:
    TArchivioSondaggi& m_archive;
};

// Any failure ends the access: the file is closed before the caller hears of it.
template <typename F>
auto TArchivioSondaggi::guarded(F&& operation) -> decltype(operation()) {
    try {
        requireOpen();
        return operation();
    } catch (const ArchiveError&) {
        Close();
        throw;
    } catch (const std::bad_alloc&) {
        Close();
        throw ArchiveError("out of memory while accessing the archive");
    }
}
