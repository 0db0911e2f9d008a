#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/summary/NetPromoter.h"
#include "core/summary/Significance.h"

// The summary's interval against the interval of equal length just before it and against the
// same interval one year before, figure by figure.
namespace Summary {

// An interval of days as DateText keys (yyyymmdd), both included.
struct KeyInterval {
    int first = 0;
    int last = -1;
    bool empty() const { return last < first; }
    bool holds(int key) const { return first <= key && key <= last; }
};

// The interval of as many days just before `[first, last]`, and the same days one year before
// (a 29 February going to the 28th). Empty where the calendar ends.
KeyInterval previousInterval(int firstKey, int lastKey);
KeyInterval yearBeforeInterval(int firstKey, int lastKey);
// "dd/mm/yyyy".
QString keyText(int key);

// What one interval's cards give the comparison: count, total and squares of every score read,
// and the NPS counts.
struct Tally {
    int count = 0;
    double total = 0;
    double squares = 0;
    NpsCounts nps;

    void add(double score) {
        ++count;
        total += score;
        squares += score * score;
    }
    void addTotals(const Tally& other);
    double average() const { return count > 0 ? total / count : 0; }
    // The sample variance of the scores; 0 below two scores.
    double variance() const;
};

// One figure over the summary's interval and over an earlier one.
struct ComparedFigure {
    QString caption;  // "Schede", "Media", "NPS", "Promotori", ...
    QString now;
    QString before;   // "n.d." without cards there
    QString change;   // "▲ +0,35", "▼ -4", "= 0"; empty without cards there
    QString verdict;  // "significativo", "non significativo"; empty without a test
    QString spoken;   // the change in words, for a screen reader
};

struct ComparedInterval {
    QString caption;       // "Periodo precedente", "Stesso periodo dell'anno prima"
    QString intervalText;  // "dal 01/02/2024 al 29/02/2024"
    Tally tally;
    bool present = false;  // the interval was gathered (it lies within the calendar)
};

struct Comparison {
    bool gathered = false;  // asked for by the summary
    ComparedInterval previous;
    ComparedInterval yearBefore;
};

// The figures of `now` against `before`: count, average (Welch's t-test), NPS and the share of
// each of its segments (their difference against the margin of both).
QList<ComparedFigure> compare(const Tally& now, const Tally& before);

}  // namespace Summary
