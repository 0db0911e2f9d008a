/*
 * Refuses a missing source file or a filled target file before any archive is opened, then streams
 * the source's blocks straight into the target. One callback around CopyOut feeds both ways out,
 * the server's append and Backups::write. The number of cards comes from the server in the first
 * case and from the bytes passed on in the second.
 */
#include "core/safety/ArchiveCopy.h"

#include <QFileInfo>
#include <optional>

#include "core/archive/SurveyArchive.h"
#include "core/safety/ArchiveFailures.h"
#include "core/safety/Backups.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace ArchiveCopy {

void initServer(const QString& uri) {
    withArchiveFailuresTold([&] { SurveyArchive::initServer(uri); });
}

qint64 copy(const QString& from, const QString& to) {
    const bool fromServer = SurveyArchive::isServerLocation(from);
    const bool toServer = SurveyArchive::isServerLocation(to);
    if (!fromServer && !QFileInfo(from).isFile())
        throw MaintenanceError(MaintenanceError::Kind::ArchiveMissing,
                               SafetyTexts::archiveMissing(from), "no archive at the path");
    // A target file of zero length counts as empty and is replaced; a single byte in it is enough
    // to refuse.
    if (!toServer && QFileInfo::exists(to) && QFileInfo(to).size() != 0)
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::copyTargetNotEmpty(to),
                               "the target archive holds cards");
    return withArchiveFailuresTold([&] {
        const auto source = SurveyArchive::forLocation(from);
        source->OpenForReading();
        const auto cards = [&](const ByteSink& sink) { source->CopyOut(sink); };
        qint64 copied = 0;
        if (toServer) {
            // The server's emptiness is judged by the append itself, so it has no test above; no
            // value means that it held cards.
            const std::optional<qint64> added = SurveyArchive::appendAllToEmptyServer(to, cards);
            if (!added)
                throw MaintenanceError(
                    MaintenanceError::Kind::Access,
                    SafetyTexts::copyTargetNotEmpty(SurveyArchive::withoutPassword(to)),
                    "the target archive holds cards");
            copied = *added;
        } else {
            qint64 bytes = 0;
            Backups::write(to, [&](const ByteSink& sink) {
                cards([&](QByteArrayView block) {
                    bytes += block.size();
                    sink(block);
                });
            });
            // Whole cards only: a file of three and a half records is copied in full, but 3 is
            // returned.
            copied = bytes / kRecordSize;
        }
        source->Close();
        return copied;
    });
}

}  // namespace ArchiveCopy
