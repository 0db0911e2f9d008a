/*
 * Each operation makes its own archive object, opens it, does its work and closes it. Nothing but
 * the path is kept between calls, so a card number held by the caller may be out of date by the
 * next one. Card numbers start at 1 and are turned into 0-based indexes just before the archive is
 * asked. Both saves share one helper and differ only in how they overwrite a card.
 */
#include "core/archive/CardStore.h"

#include <limits>
#include <utility>

#include "core/archive/SurveyArchive.h"

namespace {

// The archive's 0-based index of a card number; a number it cannot hold gives an index the
// archive refuses.
qint32 indexOf(qint64 number) {
    // Card 1 gives index 0; 0 and 3000000000 both give -1, where a bare cast could turn the large
    // number into the index of another card.
    return number > 0 && number <= std::numeric_limits<qint32>::max() ? qint32(number - 1) : -1;
}

}  // namespace

CardStore::CardStore(QString archivePath) : m_path(std::move(archivePath)) {}

qint64 CardStore::count() const {
    const auto archive = SurveyArchive::forLocation(m_path);
    archive->OpenOrCreate();
    const qint64 count = archive->Count();
    archive->Close();
    return count;
}

StoredCard CardStore::read(qint64 number) const {
    const auto archive = SurveyArchive::forLocation(m_path);
    archive->OpenOrCreate();
    StoredCard card{number, archive->ReadAt(indexOf(number))};
    archive->Close();
    return card;
}

CardStore::Browsed CardStore::browse(Move move, std::optional<qint64> shown) const {
    const auto archive = SurveyArchive::forLocation(m_path);
    archive->OpenOrCreate();
    Browsed browsed;
    // An empty optional is not equal to 1, so Previous with no card shown goes on to the switch.
    if (move == Move::Previous && shown == 1) {
        archive->Close();
        return browsed;
    }
    const qint64 count = archive->Count();
    std::optional<qint64> target;
    switch (move) {
        case Move::First:
            target = 1;
            break;
        case Move::Previous:
            // Card 1 has returned above, so this gives card 1 when none is shown, and card 4 from
            // card 5.
            target = shown.value_or(0) <= 1 ? 1 : *shown - 1;
            break;
        case Move::Next:
            // With 5 cards, 4 leads to 5, while 5 leaves the target unset and the result has
            // neither a card nor the empty mark. No card shown counts as 0 and leads to card 1.
            if (shown.value_or(0) < count) target = shown.value_or(0) + 1;
            break;
        case Move::Last:
            target = count;
            break;
    }
    // Tested before the target, because in an empty archive First aims at card 1 and Last at card
    // 0, and neither can be read.
    if (count == 0)
        browsed.empty = true;
    else if (target)
        browsed.card = StoredCard{*target, archive->ReadAt(indexOf(*target))};
    archive->Close();
    return browsed;
}

namespace {

// One save access: `overwrite` writes card `number`; without a number the record is appended.
template <typename Overwrite>
CardStore::Saved saveWith(const QString& path, const TSchedaSondaggio& record,
                          std::optional<qint64> number, Overwrite&& overwrite) {
    using Saved = CardStore::Saved;
    // Only an unconfirmed save becomes a result; any other exception passes through to the caller.
    try {
        const auto archive = SurveyArchive::forLocation(path);
        archive->OpenOrCreate();
        Saved saved;
        if (number) {
            overwrite(*archive, indexOf(*number));
            saved = {Saved::Outcome::Overwritten, *number};
        } else {
            saved = {Saved::Outcome::Appended, archive->Append(record)};
        }
        archive->Close();
        return saved;
    } catch (const ArchiveUnconfirmedSave& unconfirmed) {
        // The number is taken from the exception because an append that throws has returned none.
        return {Saved::Outcome::Unconfirmed, unconfirmed.cardNumber()};
    }
}

}  // namespace

CardStore::Saved CardStore::save(const TSchedaSondaggio& record,
                                 std::optional<qint64> shown) const {
    return saveWith(m_path, record, shown, [&record](SurveyArchive& archive, qint32 index) {
        archive.WriteAt(index, record);
    });
}

CardStore::Saved CardStore::saveIfUnchanged(const TSchedaSondaggio& record,
                                            const std::optional<StoredCard>& opened) const {
    std::optional<qint64> number;
    if (opened) number = opened->number;
    // The helper calls this only when it has a number, which is set only from an opened card, so
    // reading through the optional is valid here.
    return saveWith(m_path, record, number, [&](SurveyArchive& archive, qint32 index) {
        archive.WriteAtIfUnchanged(index, opened->record, record);
    });
}
