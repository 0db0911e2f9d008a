#include "core/archive/PartedScan.h"

#include <QFileInfo>

namespace PartedScan {

int partsFor(const QString& archivePath) {
    // Two connections to a server: while it reads the cards of one part, the desk takes in
    // those of the other; more would only weigh on a server that other desks share.
    if (SurveyArchive::isServerLocation(archivePath)) return 2;
    constexpr qint64 kSmallestPart = 4 * TArchivioSondaggi::kScanBlockRecords;
    const int processors = int(std::thread::hardware_concurrency());
    const qint64 size = QFileInfo(archivePath).size() / TArchivioSondaggi::kRecordSize;
    return int(std::clamp<qint64>(size / kSmallestPart, 1, std::clamp(processors, 1, kMaxParts)));
}

}  // namespace PartedScan
