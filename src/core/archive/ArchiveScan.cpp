#include "core/archive/ArchiveScan.h"

#include <QFileInfo>
#include <QThread>

namespace ArchiveScan {

namespace {

// Two connections to a server: while it reads the cards of one part, the desk takes in those of
// the other; more would only weigh on a server that other desks share.
constexpr int kServerReaders = 2;
// A find or summary over a server waits mostly for its round trips, one per block of each
// part: more parts, fewer blocks each, up to the connections a desk keeps for a location.
constexpr int kServerParts = 4;

}  // namespace

int processors() {
    // Qt asks the process's affinity (sched_getaffinity on Linux), unlike
    // std::thread::hardware_concurrency, which counts every processor of the machine.
    return std::max(QThread::idealThreadCount(), 1);
}

int partsFor(int processors, qint64 cards) {
    return int(std::clamp<qint64>(cards / kSmallestPart, 1, std::max(processors, 1)));
}

int readersFor(const QString& archivePath) {
    if (SurveyArchive::isServerLocation(archivePath)) return kServerReaders;
    return std::min(processors(), kMaxReaders);
}

int partsFor(const QString& archivePath) {
    if (SurveyArchive::isServerLocation(archivePath)) return kServerParts;
    return partsFor(processors(), QFileInfo(archivePath).size() / kRecordSize);
}

Access::Access(const QString& archivePath, ArchiveOpening opening)
    : m_archivePath(archivePath),
      m_opening(opening),
      m_archive(SurveyArchive::forLocation(archivePath)) {
    m_archive->Open(opening);
    // The ranges are cut from one count: no deletion or restore may move the cards before every
    // range has been read.
    m_archive->HoldArrangement();
    m_count = m_archive->Count();
}

}  // namespace ArchiveScan
