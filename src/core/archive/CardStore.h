#pragma once

#include <QString>
#include <optional>

#include "core/record/SchedaSondaggio.h"

// A card read from the archive, under its card number (1-based).
struct StoredCard {
    qint64 number = 0;
    TSchedaSondaggio record;
};

// Reading and saving one card at a time, as the register does. Each call is one archive access
// (OpenOrCreate, its operations, Close) with the archive's own locks and flushes, creating the
// archive empty when it is missing; a failure is an ArchiveError, thrown once the file is
// closed.
class CardStore {
public:
    explicit CardStore(QString archivePath);

    // The whole cards in the archive.
    qint64 count() const;

    // Card `number`, which must be in the archive.
    StoredCard read(qint64 number) const;

    // The four moves through the archive from the card shown, if any: the first card; the one
    // before (the first from none, none from card 1, without even counting); the one after (the
    // first from none, none past the last); the last.
    enum class Move { First, Previous, Next, Last };
    struct Browsed {
        bool empty = false;              // the archive holds no card
        std::optional<StoredCard> card;  // the card reached; none when the move goes nowhere
    };
    Browsed browse(Move move, std::optional<qint64> shown) const;

    struct Saved {
        enum class Outcome {
            Appended,
            Overwritten,
            // The write or its flush failed after the record had reached the file, where it
            // stays: `number` is the card that may hold it, so that saving again rewrites it.
            Unconfirmed,
        };
        Outcome outcome = Outcome::Appended;
        qint64 number = 0;
    };
    // Writes `record` over card `shown`, or appends it as a new card when no card is shown (a
    // new or duplicated card). A save that throws left nothing of the record in the archive.
    Saved save(const TSchedaSondaggio& record, std::optional<qint64> shown) const;
    // The same, overwriting card `opened.number` only while it still holds `opened.record`, the
    // bytes it had when it was put on the screen: when another copy changed it, or a deletion
    // moved it, nothing is written and ArchiveCardChanged is thrown.
    Saved saveIfUnchanged(const TSchedaSondaggio& record,
                          const std::optional<StoredCard>& opened) const;

private:
    QString m_path;
};
