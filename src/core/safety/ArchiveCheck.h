#pragma once

#include <QList>
#include <QString>

#include "core/record/SchedaSondaggio.h"

class Progress;

// The check of an archive, card by card, for the tool's `verify` and the maintenance screen.
namespace ArchiveCheck {

// Whether the card is sound: every length byte within its field, `DataRit` a real day,
// `DataPro` empty or a real day, both scores one or two digits from 0 to 10.
bool isSound(const TSchedaSondaggio& card);

struct Report {
    qint32 cards = 0;          // whole records
    QList<qint32> damaged;     // card numbers of the cards that are not sound, in order
    qint64 trailingBytes = 0;  // bytes of a partial record after the last whole one
    bool whole() const { return damaged.isEmpty() && trailingBytes == 0; }
};

// Reads every card of the archive at `archivePath`, which must exist (MaintenanceError
// ArchiveMissing, Access). `progress` hears of each block read and may stop the check,
// which then returns what it found so far.
Report check(const QString& archivePath, Progress* progress = nullptr);

}  // namespace ArchiveCheck
