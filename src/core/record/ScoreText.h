#pragma once

#include <QByteArrayView>
#include <QStringView>
#include <optional>

// Whether a score can be read, and as what: the one rule of the summaries, of the archive's
// check and of the check of a backup before a restore, so that a card the summaries average is
// never called damaged and the other way round.
namespace ScoreText {

// A decimal number with a decimal comma ("7", "10", "07", "7,5"; a sign is accepted), ASCII
// only. None for an empty text or anything else ("7.5", "x", "1 0").
std::optional<double> read(QStringView text);
// The same over Windows-1252 bytes.
std::optional<double> read(QByteArrayView windows1252);

// The score a stored field holds: its bytes of value 32 or less at both ends left out, as
// GetField leaves them out, then read as above.
std::optional<double> ofField(QByteArrayView stored);

}  // namespace ScoreText
