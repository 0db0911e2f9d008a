#include "core/archive/PartedScan.h"

#include <QFileInfo>

namespace PartedScan {

int readersFor(const QString& archivePath) {
    // Two connections to a server: while it reads the cards of one part, the desk takes in
    // those of the other; more would only weigh on a server that other desks share.
    if (SurveyArchive::isServerLocation(archivePath)) return 2;
    return std::clamp(int(std::thread::hardware_concurrency()), 1, kMaxParts);
}

int partsFor(const QString& archivePath) {
    if (SurveyArchive::isServerLocation(archivePath)) return readersFor(archivePath);
    constexpr qint64 kSmallestPart = 4 * TArchivioSondaggi::kScanBlockRecords;
    const qint64 size = QFileInfo(archivePath).size() / TArchivioSondaggi::kRecordSize;
    return int(std::clamp<qint64>(size / kSmallestPart, 1, readersFor(archivePath)));
}

}  // namespace PartedScan
