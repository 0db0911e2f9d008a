/*
 * Reads an archive from end to end and reports the cards whose bytes break the rules of their
 * fields. check() opens the file or server, passes each card to isSound(), and turns archive
 * failures into MaintenanceError. Damaged cards do not stop the scan; only the progress or a
 * failure does.
 */
#include "core/safety/ArchiveCheck.h"

#include <QFileInfo>

#include "core/Progress.h"
#include "core/archive/ArchivioSondaggi.h"
#include "core/record/DateText.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace ArchiveCheck {

namespace {

// "7", "07" and "10" pass; "11", "007" and an empty field do not.
bool isScore(QByteArrayView bytes) {
    if (bytes.isEmpty() || bytes.size() > 2) return false;
    int value = 0;
    for (char c : bytes) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    return value <= 10;
}

}  // namespace

bool isSound(const TSchedaSondaggio& card) {
    const auto* bytes = reinterpret_cast<const quint8*>(&card);
    // Lengths come first, so the fields read below are known to keep within their capacity.
    for (const CampoLayout& field : kCampoLayout) {
        if (bytes[field.offset] > field.capacity) return false;
    }
    if (!DateText::key(rawField(card.DataRit))) return false;
    if (!rawField(card.DataPro).isEmpty() && !DateText::key(rawField(card.DataPro))) return false;
    return isScore(rawField(card.GradPro)) && isScore(rawField(card.GradDip));
}

Report check(const QString& archivePath, Progress* progress) {
    const bool server = SurveyArchive::isServerLocation(archivePath);
    // Tested before OpenOrCreate(), so that a wrong path is reported as missing.
    if (!server && !QFileInfo(archivePath).isFile())
        throw MaintenanceError(MaintenanceError::Kind::ArchiveMissing,
                               SafetyTexts::archiveMissing(archivePath), "no archive at the path");
    Report report;
    try {
        const auto archive = SurveyArchive::forLocation(archivePath);
        archive->OpenOrCreate();
        const qint64 total = archive->Count();
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            // Overwritten at each card, so the count is right even when the scan is stopped.
            report.cards = number;
            if (!isSound(card)) report.damaged.append(number);
            // Progress is asked once per block of cards, and its false ends the scan.
            if (progress && number % TArchivioSondaggi::kScanBlockRecords == 0)
                return progress->advance(number, total);
            return true;
        });
        // A server keeps whole cards only.
        if (!server)
            report.trailingBytes = QFileInfo(archivePath).size() % TArchivioSondaggi::kRecordSize;
    } catch (const ArchiveServerUnreachable& e) {
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::kServerUnreachable,
                               e.what());
    } catch (const ArchiveError& e) {
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::kAccess, e.what());
    }
    return report;
}

}  // namespace ArchiveCheck
