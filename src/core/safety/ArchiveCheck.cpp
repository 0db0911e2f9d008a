/*
 * Applies one soundness rule to cards read in two ways: through SurveyArchive for an archive in
 * use, or in raw blocks for a plain file. Both fill the same Report with the numbers of the
 * failing cards. requireRestorable builds on the raw read and turns unacceptable findings into an
 * exception, while archive and file read errors become MaintenanceError too.
 */
#include "core/safety/ArchiveCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cstring>

#include "core/Progress.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/DateText.h"
#include "core/record/ScoreText.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace ArchiveCheck {

bool isSound(const TSchedaSondaggio& card) {
    const auto* bytes = reinterpret_cast<const quint8*>(&card);
    for (const CampoLayout& field : kCampoLayout) {
        // Lengths are checked before any field is read as text, so rawField below only meets
        // lengths within their capacity.
        if (bytes[field.offset] > field.capacity) return false;
    }
    if (!DateText::key(rawField(card.DataRit))) return false;
    if (!rawField(card.DataPro).isEmpty() && !DateText::key(rawField(card.DataPro))) return false;
    return ScoreText::ofField(rawField(card.GradPro)) && ScoreText::ofField(rawField(card.GradDip));
}

Report check(const QString& archivePath, Progress* progress) {
    // A server location is no file on disk, so neither the existence test nor the trailing bytes
    // apply to it.
    const bool server = SurveyArchive::isServerLocation(archivePath);
    if (!server && !QFileInfo(archivePath).isFile())
        throw MaintenanceError(MaintenanceError::Kind::ArchiveMissing,
                               SafetyTexts::archiveMissing(archivePath), "no archive at the path");
    Report report;
    try {
        const auto archive = SurveyArchive::forLocation(archivePath);
        archive->OpenForReading();
        const qint64 total = archive->Count();
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            // Takes the number of the latest card seen, so a scan stopped early still reports how
            // far it got.
            report.cards = number;
            if (!isSound(card)) report.damaged.append(number);
            // Progress hears only at block boundaries, and its answer decides whether the scan
            // goes on.
            if (progress && number % kFileScanBlockRecords == 0)
                return progress->advance(number, total);
            return true;
        });
        // A server keeps whole cards only.
        if (!server) report.trailingBytes = QFileInfo(archivePath).size() % kRecordSize;
    } catch (const ArchiveServerUnreachable& e) {
        // Caught ahead of ArchiveError so that an unreachable server keeps its own message.
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::serverFailure(e),
                               e.what());
    } catch (const ArchiveError& e) {
        throw MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::kReadAccess, e.what());
    }
    return report;
}

Report checkFile(const QString& path) {
    QFile file(path);
    const auto unreadable = [&] {
        return MaintenanceError(MaintenanceError::Kind::Access, SafetyTexts::fileUnreadable(path),
                                file.errorString().toStdString());
    };
    if (!file.open(QIODevice::ReadOnly)) throw unreadable();
    constexpr qint64 kSize = kRecordSize;
    const qint64 blockBytes = kFileScanBlockRecords * kSize;
    Report report;
    // The bytes read and not yet checked: at most a card's worth is kept between two reads.
    QByteArray bytes;
    // Each turn appends a block behind the leftover bytes, checks the whole cards and drops them.
    // If a card took 100 bytes, 250 bytes would give two cards and leave 50 at the front for the
    // next read.
    for (;;) {
        const qsizetype kept = bytes.size();
        bytes.resize(kept + blockBytes);
        const qint64 got = file.read(bytes.data() + kept, blockBytes);
        if (got < 0) throw unreadable();
        // A read may return less than asked; without this cut the unfilled tail would be taken for
        // cards.
        bytes.resize(kept + got);
        qsizetype at = 0;
        for (; bytes.size() - at >= kSize; at += kSize) {
            TSchedaSondaggio card;
            std::memcpy(&card, bytes.constData() + at, std::size_t(kSize));
            ++report.cards;
            if (!isSound(card)) report.damaged.append(report.cards);
        }
        bytes.remove(0, at);
        // Tested only after the cards are consumed, so what remains at the end is shorter than one
        // card.
        if (got == 0) break;
    }
    report.trailingBytes = bytes.size();
    return report;
}

Report requireRestorable(const QString& path) {
    Report report = checkFile(path);
    // An empty file has no trailing bytes and passes with zero cards; a file too short for even
    // one card is refused.
    const bool noCardAtAll = report.cards == 0 && report.trailingBytes > 0;
    if (report.damaged.isEmpty() && !noCardAtAll) return report;
    QStringList faults;
    // A partial card after sound ones has already returned above, so here it is reported alongside
    // damaged cards or as the file's only content.
    if (report.trailingBytes > 0) {
        const qint64 length = qint64(report.cards) * kRecordSize + report.trailingBytes;
        faults << SafetyTexts::partialCardAtEnd(length, report.cards, report.trailingBytes);
    }
    if (!report.damaged.isEmpty()) faults << SafetyTexts::damagedCards(report.damaged);
    throw MaintenanceError(MaintenanceError::Kind::NotAnArchive,
                           SafetyTexts::notAnArchive(path, faults.join(u' ')),
                           "the file is not an archive of whole, sound cards");
}

}  // namespace ArchiveCheck
