#pragma once

#include "core/summary/NetPromoter.h"

// Whether a figure moved between two periods by more than chance explains, at 95%.
namespace Summary::Significance {

struct Test {
    bool possible = false;     // each side has the scores a test needs (2 at least)
    bool significant = false;  // the difference is beyond what chance explains at 95%
    double difference = 0;     // the second side minus the first
};

// Welch's t-test of two means, from each side's number of scores, mean and sample variance.
Test welch(qint64 n1, double mean1, double variance1, qint64 n2, double mean2, double variance2);

// Two-sided p-value of Student's t with `df` degrees of freedom (not necessarily whole).
double studentTwoSided(double t, double df);

// The difference of two NPS (in points) against 1.96 x the standard error of both.
Test npsDifference(const NpsCounts& before, const NpsCounts& now);

// The difference of two shares (`part` of `whole`, in points) against 1.96 x the standard
// error of both.
Test shareDifference(int partBefore, int wholeBefore, int partNow, int wholeNow);

}  // namespace Summary::Significance
