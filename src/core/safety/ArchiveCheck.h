#pragma once

#include <QList>
#include <QString>

#include "core/record/SchedaSondaggio.h"

class Progress;

// The check of an archive, card by card, for the tool's `verify` and the maintenance screen.
namespace ArchiveCheck {

// Whether the card is sound: every length byte within its field, `DataRit` a real day,
// `DataPro` empty or a real day, both scores numbers that the summaries can read
// (ScoreText::ofField).
bool isSound(const TSchedaSondaggio& card);

struct Report {
    qint32 cards = 0;          // whole records
    QList<qint32> damaged;     // card numbers of the cards that are not sound, in order
    qint64 trailingBytes = 0;  // bytes of a partial record after the last whole one
    bool whole() const { return damaged.isEmpty() && trailingBytes == 0; }
};

// Reads every card of the archive at `archivePath`, which must exist (MaintenanceError
// ArchiveMissing, Access). `progress` hears of each block read and may stop the check,
// which then returns what it found so far. The archive is only read: a copy that may not be
// written can be checked.
Report check(const QString& archivePath, Progress* progress = nullptr);

// Reads the file at `path` (a backup, not an archive in use: no lock is taken) by the same
// rule. MaintenanceError Access when it cannot be read.
Report checkFile(const QString& path);

// Throws MaintenanceError NotAnArchive, whose message says why, unless the file at `path` is
// an archive that may take an archive's place: every whole card sound, and at most a partial
// card after at least one whole card (an archive keeps one after a save cut short, and ignores
// it). An empty file is an empty archive. Returns what was found.
Report requireRestorable(const QString& path);

}  // namespace ArchiveCheck
