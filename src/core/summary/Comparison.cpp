/*
 * Works out the earlier intervals that a summary is compared with, and turns two tallies into
 * captioned texts. Keys become dates for the calendar arithmetic and go back to keys through
 * between(), which gives an empty interval when an end has no key. compare() writes each
 * difference as a signed amount first, and describe() derives the arrow, the verdict and the
 * spoken words from that text, so they agree with the rounded amount shown.
 */
#include "core/summary/Comparison.h"

#include <QDate>
#include <cmath>

#include "core/summary/Averages.h"
#include "core/summary/SummaryInsight.h"

namespace Summary {

namespace {

// 20240229 splits into 2024, 2 and 29. A key that names no real day gives an invalid date, which
// the interval functions test for.
QDate dateOfKey(int key) {
    return QDate(key / 10000, key / 100 % 100, key % 100);
}

// A key has room for four year digits, so a date outside the years 1 to 9999 has none and gives
// -1.
int keyOf(const QDate& date) {
    return date.isValid() && date.year() >= 1 && date.year() <= 9999
               ? date.year() * 10000 + date.month() * 100 + date.day()
               : -1;
}

KeyInterval between(const QDate& first, const QDate& last) {
    const int a = keyOf(first);
    const int b = keyOf(last);
    // The default KeyInterval runs from 0 to -1 and is therefore empty; one end without a key is
    // enough to drop the whole interval.
    if (a < 0 || b < 0) return {};
    return {a, b};
}

// Hundredths with a sign, as the averages are written: "+0,35".
QString signedHundredths(double value) {
    // The sign is chosen after rounding, so -0.004 is written "0,00" and not "-0,00". The rounding
    // also clears the binary residue of a subtraction such as 7.35 - 7.00.
    const double rounded = std::round(value * 100) / 100;
    const QString text = hundredthsText(std::fabs(rounded));
    return (rounded > 0   ? QStringLiteral("+")
            : rounded < 0 ? QStringLiteral("-")
                          : QString()) +
           text;
}

QString signedWhole(double value) {
    const long rounded = std::lround(value);
    // Only the plus has to be added, since a negative number brings its own sign and zero has
    // none.
    return rounded > 0 ? QStringLiteral("+%1").arg(rounded) : QString::number(rounded);
}

QString tenthsText(double value) {
    // Works on the magnitude and adds the sign last: -2.34 gives 23 tenths and "-2,3". With 0.04
    // there are 0 tenths, so the text is "0,0" without a sign.
    const double rounded = std::round(std::fabs(value) * 10) / 10;
    const long tenths = std::lround(rounded * 10);
    const QString text = QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10);
    return value > 0 && tenths > 0   ? QStringLiteral("+") + text
           : value < 0 && tenths > 0 ? QStringLiteral("-") + text
                                     : text;
}

// Fills change, verdict and spoken from a difference already written `amount`.
void describe(ComparedFigure& figure, const QString& amount, const QString& unit,
              const std::optional<Significance::Test>& test) {
    // The direction is read from the first character of the amount, so a difference that rounded
    // to zero counts as unchanged. "-4" with the unit " punti" gives "▼ -4" and "in calo di 4
    // punti".
    const bool up = amount.startsWith(u'+');
    const bool down = amount.startsWith(u'-');
    figure.change = (up     ? QStringLiteral("▲ ")
                     : down ? QStringLiteral("▼ ")
                            : QStringLiteral("= ")) +
                    amount;
    QString amountWords = amount;
    if (up || down) amountWords.remove(0, 1);
    figure.spoken = up     ? QStringLiteral("in aumento di ") + amountWords + unit
                    : down ? QStringLiteral("in calo di ") + amountWords + unit
                           : QStringLiteral("invariato");
    // There are three cases: no test leaves the verdict empty, a test that was possible says
    // whether the difference is significant, and one that was not says there are too few votes.
    if (test && test->possible) {
        figure.verdict = test->significant ? QStringLiteral("significativo")
                                           : QStringLiteral("non significativo");
        figure.spoken += QStringLiteral(", ") + figure.verdict;
    } else if (test) {
        figure.verdict = QStringLiteral("troppo pochi voti per dirlo");
        figure.spoken += QStringLiteral(", ") + figure.verdict;
    }
}

}  // namespace

KeyInterval previousInterval(int firstKey, int lastKey) {
    const QDate first = dateOfKey(firstKey);
    const QDate last = dateOfKey(lastKey);
    if (!first.isValid() || !last.isValid() || last < first) return {};
    // Both ends count, hence the + 1. For 01/02/2024 to 29/02/2024 that is 29 days, so the result
    // is 03/01/2024 to 31/01/2024 and not the calendar month of January.
    const qint64 days = first.daysTo(last) + 1;
    return between(first.addDays(-days), first.addDays(-1));
}

KeyInterval yearBeforeInterval(int firstKey, int lastKey) {
    const QDate first = dateOfKey(firstKey);
    const QDate last = dateOfKey(lastKey);
    if (!first.isValid() || !last.isValid() || last < first) return {};
    // Each end moves on its own, so the length can change: the 29 days of February 2024 become the
    // 28 days from 01/02/2023 to 28/02/2023.
    return between(first.addYears(-1), last.addYears(-1));
}

QString keyText(int key) {
    return dateOfKey(key).toString(QStringLiteral("dd/MM/yyyy"));
}

// Plain sums are enough to merge tallies, because average and variance are derived from them on
// demand. The NPS counts are merged here as well, although add() does not touch them.
void Tally::addTotals(const Tally& other) {
    count += other.count;
    total += other.total;
    squares += other.squares;
    nps.add(other.nps);
}

double Tally::variance() const {
    if (count < 2) return 0;
    const double mean = total / count;
    // Scores 6, 8 and 10 have total 24 and squares 200, so (200 - 3 * 64) / 2 = 4. For nearly
    // equal scores the subtraction can fall just below zero by rounding, which max() holds at 0.
    return std::max(0.0, (squares - count * mean * mean) / (count - 1));
}

QList<ComparedFigure> compare(const Tally& now, const Tally& before) {
    QList<ComparedFigure> figures;
    const bool there = before.count > 0;

    ComparedFigure count{QStringLiteral("Schede"),
                         QString::number(now.count),
                         QString::number(before.count),
                         {},
                         {},
                         {}};
    // The number of cards gets no significance test, so its verdict stays empty.
    describe(count, signedWhole(now.count - before.count), QStringLiteral(" schede"), std::nullopt);
    figures << count;

    ComparedFigure average{
        QStringLiteral("Media"),
        now.count > 0 ? hundredthsText(roundedAverage(now.total, now.count))
                      : QStringLiteral("n.d."),
        there ? hundredthsText(roundedAverage(before.total, before.count)) : QStringLiteral("n.d."),
        {},
        {},
        {}};
    if (there && now.count > 0) {
        // The difference is taken between the rounded averages, so that it matches the two figures
        // printed beside it. The test below gets the unrounded averages and variances, the earlier
        // interval first.
        const double difference =
            roundedAverage(now.total, now.count) - roundedAverage(before.total, before.count);
        describe(average, signedHundredths(difference), QString(),
                 Significance::welch(before.count, before.average(), before.variance(), now.count,
                                     now.average(), now.variance()));
    }
    figures << average;

    ComparedFigure nps{
        QStringLiteral("NPS"), now.nps.scoreText(), before.nps.scoreText(), {}, {}, {}};
    // The NPS depends on its own counts rather than on the number of cards; with either side
    // empty, change and verdict stay blank.
    if (!now.nps.empty() && !before.nps.empty()) {
        const int difference = now.nps.score() - before.nps.score();
        describe(nps, signedWhole(difference), QStringLiteral(" punti"),
                 Significance::npsDifference(before.nps, now.nps));
    }
    figures << nps;

    const std::pair<const char*, int NpsCounts::*> segments[] = {
        {"Promotori", &NpsCounts::promoters},
        {"Passivi", &NpsCounts::passives},
        {"Detrattori", &NpsCounts::detractors},
    };
    for (const auto& [caption, member] : segments) {
        const int a = before.nps.*member;
        const int b = now.nps.*member;
        ComparedFigure share{
            QString::fromUtf8(caption),
            shareText(b, now.nps.counted()),
            before.nps.empty() ? QStringLiteral("n.d.") : shareText(a, before.nps.counted()),
            {},
            {},
            {}};
        if (!now.nps.empty() && !before.nps.empty()) {
            // The difference is in percentage points and comes from the counts, not from the share
            // texts: 30 of 60 now against 20 of 50 before is 50 - 40, written "+10,0".
            const double difference =
                100.0 * b / now.nps.counted() - 100.0 * a / before.nps.counted();
            describe(share, tenthsText(difference), QStringLiteral(" punti"),
                     Significance::shareDifference(a, before.nps.counted(), b, now.nps.counted()));
        }
        figures << share;
    }
    return figures;
}

}  // namespace Summary
