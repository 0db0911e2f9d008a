#include "core/archive/PartedScan.h"

#include <QFileInfo>

namespace PartedScan {

int partsFor(const QString& archivePath) {
    // A server's cards come through one connection: parts would only queue on it.
    if (SurveyArchive::isServerLocation(archivePath)) return 1;
    constexpr qint64 kSmallestPart = 4 * TArchivioSondaggi::kScanBlockRecords;
    const int processors = int(std::thread::hardware_concurrency());
    const qint64 size = QFileInfo(archivePath).size() / TArchivioSondaggi::kRecordSize;
    return int(std::clamp<qint64>(size / kSmallestPart, 1, std::clamp(processors, 1, kMaxParts)));
}

}  // namespace PartedScan
