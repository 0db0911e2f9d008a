/*
 * Sorts scores into promoters, passives, detractors and left-out ones, then derives the NPS, its
 * margin and their Italian texts from those counters alone. Because the counters simply add up,
 * sets counted apart can be merged in any order. Percentages are taken over `counted()`, so
 * left-out scores never weigh on them.
 */
#include "core/summary/NetPromoter.h"

#include <cmath>

namespace Summary {

bool countsForNps(double score) {
    // NaN fails the comparisons and so is left out, as 7,5 and 11 are.
    return score >= 0 && score <= 10 && score == std::floor(score);
}

void NpsCounts::add(double score) {
    if (!countsForNps(score))
        ++leftOut;
    else if (score >= 9)
        ++promoters;
    else if (score >= 7)
        ++passives;
    else
        ++detractors;
}

void NpsCounts::add(const NpsCounts& other) {
    promoters += other.promoters;
    passives += other.passives;
    detractors += other.detractors;
    leftOut += other.leftOut;
}

double NpsCounts::value() const {
    const int n = counted();
    return n > 0 ? 100.0 * (promoters - detractors) / n : 0;
}

int NpsCounts::score() const {
    const qint64 n = counted();
    if (n == 0) return 0;
    // In whole numbers, so that a half such as 12,5 is never lost to binary.
    const qint64 difference = qint64(promoters) - detractors;
    // Adding n before dividing by 2n rounds to the nearest whole: 1 promoter among 8 scores gives
    // (200 + 8) / 16 = 13, from 12,5. The sign returns afterwards, since whole division drops
    // towards zero.
    const qint64 magnitude = (std::abs(difference) * 200 + n) / (2 * n);
    return int(difference < 0 ? -magnitude : magnitude);
}

double NpsCounts::margin() const {
    const int n = counted();
    if (n == 0) return 0;
    const double plus = double(promoters) / n;
    const double minus = double(detractors) / n;
    // The spread of scores worth +1, 0 or -1; the floor at zero keeps a rounding error from
    // reaching the square root as a negative.
    const double variance = std::max(0.0, plus + minus - (plus - minus) * (plus - minus));
    return 1.96 * std::sqrt(variance / n) * 100;
}

QString NpsCounts::scoreText() const {
    if (empty()) return QStringLiteral("n.d.");
    const int s = score();
    return s > 0 ? QStringLiteral("+%1").arg(s) : QString::number(s);
}

QString NpsCounts::marginText() const {
    return QStringLiteral("± %1 punti").arg(std::lround(margin()));
}

QString countModeText(CountMode mode) {
    return mode == CountMode::EveryCard ? QStringLiteral("ogni scheda")
                                        : QStringLiteral("solo l'ultima scheda di ogni cliente");
}

}  // namespace Summary
