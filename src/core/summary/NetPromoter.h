#pragma once

#include <QString>
#include <QtGlobal>

// The Net Promoter Score of a set of scores: promoters (9 and 10) minus detractors (0 to 6), in
// per cent of the scores that read as whole numbers from 0 to 10; every other score is left out.
namespace Summary {

struct NpsCounts {
    int promoters = 0;   // "Promotori", 9 and 10
    int passives = 0;    // "Passivi", 7 and 8
    int detractors = 0;  // "Detrattori", 0 to 6
    int leftOut = 0;     // scores with a fraction or out of range

    void add(double score);
    void add(const NpsCounts& other);
    int counted() const { return promoters + passives + detractors; }
    bool empty() const { return counted() == 0; }

    // Promoters minus detractors in per cent, not rounded; 0 without scores.
    double value() const;
    // The score as a whole number, a half rounded away from zero: -100 to +100.
    int score() const;
    // The 95% margin of error in points: 1.96 x the standard error of the score.
    double margin() const;
    // "+23", "-5", "0"; "n.d." without scores.
    QString scoreText() const;
    // "± 6 punti".
    QString marginText() const;
};

// Whether a score counts for the NPS: a whole number from 0 to 10.
bool countsForNps(double score);

// How the NPS is counted: every card (as the average), or each customer's latest card only.
enum class CountMode { EveryCard, LatestPerCustomer };

// "ogni scheda" / "solo l'ultima scheda di ogni cliente".
QString countModeText(CountMode mode);

}  // namespace Summary
