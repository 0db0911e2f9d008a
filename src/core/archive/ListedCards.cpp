/*
 * Passes a list of card numbers through one open, read and close of the archive.
 */
#include "core/archive/ListedCards.h"

#include <algorithm>

#include "core/archive/SurveyArchive.h"

namespace ListedCards {

void read(const QString& archivePath, std::span<const qint32> numbers, const Visitor& card) {
    // A list without a positive number leaves the archive unopened.
    if (std::none_of(numbers.begin(), numbers.end(), [](qint32 n) { return n > 0; })) return;
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    archive->ReadNumbered(numbers, card);
    archive->Close();
}

}  // namespace ListedCards
