#include "core/archive/ListedCards.h"

#include "core/archive/SurveyArchive.h"

namespace ListedCards {

namespace {

// A short stretch of cards that are not listed costs less to read than another read.
constexpr qint32 kRunGap = 64;

}  // namespace

void read(const QString& archivePath, std::span<const qint32> numbers, const Visitor& card) {
    const qsizetype end = qsizetype(numbers.size());
    qsizetype row = 0;
    while (row < end && numbers[std::size_t(row)] <= 0) ++row;
    if (row == end) return;
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    const qint32 total = archive->Count();
    const auto at = [&](qsizetype i) { return numbers[std::size_t(i)]; };
    while (row < end) {
        const qint32 first = at(row);
        if (first <= 0) {
            ++row;
            continue;
        }
        if (first > total) {
            card(row, nullptr);
            ++row;
            continue;
        }
        // The run of numbers that lie close together, in order, read as one range.
        qsizetype last = row;
        while (last + 1 < end) {
            const qint32 next = at(last + 1);
            if (next <= at(last) || next > total || next - at(last) > kRunGap) break;
            ++last;
        }
        qsizetype next = row;
        archive->ScanRange(first - 1, at(last) - first + 1,
                           [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                               if (cardNumber != at(next)) return true;
                               card(next, &record);
                               return ++next <= last;
                           });
        for (; next <= last; ++next) card(next, nullptr);
        row = last + 1;
    }
    archive->Close();
}

}  // namespace ListedCards
