#include "core/safety/ArchiveCopy.h"

#include <QFileInfo>
#include <optional>

#include "core/archive/ArchivioSondaggi.h"
#include "core/archive/ServerArchive.h"
#include "core/safety/ArchiveFailures.h"
#include "core/safety/Backups.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace ArchiveCopy {

void initServer(const QString& uri) {
    withArchiveFailuresTold([&] { ServerArchive(uri).Init(); });
}

qint64 copy(const QString& from, const QString& to) {
    const bool fromServer = SurveyArchive::isServerLocation(from);
    const bool toServer = SurveyArchive::isServerLocation(to);
    if (!fromServer && !QFileInfo(from).isFile())
        throw MaintenanceError(MaintenanceError::Kind::ArchiveMissing,
                               SafetyTexts::archiveMissing(from), "no archive at the path");
    if (!toServer && QFileInfo::exists(to) && QFileInfo(to).size() != 0)
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::copyTargetNotEmpty(to),
                               "the target archive holds cards");
    return withArchiveFailuresTold([&] {
        const auto source = SurveyArchive::forLocation(from);
        source->OpenForReading();
        const auto cards = [&](const ByteSink& sink) { source->CopyOut(sink); };
        qint64 copied = 0;
        if (toServer) {
            ServerArchive target(to);
            target.OpenOrCreate();
            const std::optional<qint64> added = target.AppendAllToEmpty(cards);
            if (!added)
                throw MaintenanceError(MaintenanceError::Kind::Access,
                                       SafetyTexts::copyTargetNotEmpty(target.location()),
                                       "the target archive holds cards");
            copied = *added;
            target.Close();
        } else {
            qint64 bytes = 0;
            Backups::write(to, [&](const ByteSink& sink) {
                cards([&](QByteArrayView block) {
                    bytes += block.size();
                    sink(block);
                });
            });
            copied = bytes / TArchivioSondaggi::kRecordSize;
        }
        source->Close();
        return copied;
    });
}

}  // namespace ArchiveCopy
