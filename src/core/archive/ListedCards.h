#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>
#include <span>

#include "core/record/SchedaSondaggio.h"

// Reading the cards a list names by their card numbers.
namespace ListedCards {

// Hands the card of each number in `numbers` to `card(i, record)`, in order, in one archive
// access of the archive at `archivePath`; `record` is null for a number beyond the archive's
// last card (cards deleted since the list was made). Numbers of 0 or less are passed over.
// Cards that lie close together, in ascending order, are read as one range. Throws
// ArchiveError when the archive cannot be read.
using Visitor = std::function<void(qsizetype i, const TSchedaSondaggio* record)>;
void read(const QString& archivePath, std::span<const qint32> numbers, const Visitor& card);

}  // namespace ListedCards
