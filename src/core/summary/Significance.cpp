/*
 * Decides whether a mean, an NPS or a share differs between two periods by more than chance
 * explains. Means go through Welch's test, whose p-value comes from the incomplete beta function;
 * NPS and shares go through `normalTest`, which compares the difference with 1.96 standard errors.
 * Each public test first settles whether both sides have at least two scores, because the
 * divisions that follow depend on it.
 */
#include "core/summary/Significance.h"

#include <cmath>

namespace Summary::Significance {

namespace {

constexpr double kZ95 = 1.96;

// The continued fraction of the regularized incomplete beta function (Lentz's method).
double betaFraction(double a, double b, double x) {
    // Stands in for a zero denominator, which would otherwise turn the whole fraction into
    // infinity or NaN.
    constexpr double tiny = 1e-300;
    constexpr double epsilon = 1e-15;
    double c = 1;
    double d = 1 - (a + b) * x / (a + 1);
    if (std::fabs(d) < tiny) d = tiny;
    d = 1 / d;
    double h = d;
    for (int m = 1; m <= 500; ++m) {
        const double dm = m;
        // Each round applies two terms of the fraction, the even one here and the odd one set at
        // the end of step 0; convergence is judged only after the pair.
        double numerator = dm * (b - dm) * x / ((a + 2 * dm - 1) * (a + 2 * dm));
        for (int step = 0; step < 2; ++step) {
            d = 1 + numerator * d;
            if (std::fabs(d) < tiny) d = tiny;
            c = 1 + numerator / c;
            if (std::fabs(c) < tiny) c = tiny;
            d = 1 / d;
            const double delta = d * c;
            h *= delta;
            if (step == 1 && std::fabs(delta - 1) < epsilon) return h;
            numerator = -(a + dm) * (a + b + dm) * x / ((a + 2 * dm) * (a + 2 * dm + 1));
        }
    }
    return h;
}

double incompleteBeta(double a, double b, double x) {
    if (x <= 0) return 0;
    if (x >= 1) return 1;
    const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                  a * std::log(x) + b * std::log1p(-x));
    // The fraction converges fast only for x below this bound; above it the symmetry I(x; a, b) =
    // 1 - I(1 - x; b, a) brings it back into the fast range.
    if (x < (a + 1) / (a + b + 2)) return front * betaFraction(a, b, x) / a;
    return 1 - front * betaFraction(b, a, 1 - x) / b;
}

Test normalTest(double difference, double variance, bool possible) {
    Test test;
    test.possible = possible;
    test.difference = difference;
    if (!possible) return test;
    const double margin = kZ95 * std::sqrt(variance);
    // The small slack keeps a difference equal to the margin, but for rounding, from counting as
    // significant.
    test.significant = std::fabs(difference) > margin + 1e-9;
    return test;
}

}  // namespace

double studentTwoSided(double t, double df) {
    if (!(df > 0)) return 1;
    // With t = 0 the last argument is 1 and so is the p-value; as t grows both fall towards 0.
    return incompleteBeta(df / 2, 0.5, df / (df + t * t));
}

Test welch(qint64 n1, double mean1, double variance1, qint64 n2, double mean2, double variance2) {
    Test test;
    test.difference = mean2 - mean1;
    if (n1 < 2 || n2 < 2) return test;
    test.possible = true;
    const double a = variance1 / double(n1);
    const double b = variance2 / double(n2);
    if (a + b <= 0) {
        // Both sides without spread: any difference at all is certain.
        test.significant = test.difference != 0;
        return test;
    }
    const double t = test.difference / std::sqrt(a + b);
    // Welch's degrees of freedom, seldom whole: two sides of 10 scores with equal variances give
    // 18. The n - 1 divisors are why each side needs two scores.
    const double df = (a + b) * (a + b) / (a * a / double(n1 - 1) + b * b / double(n2 - 1));
    test.significant = studentTwoSided(t, df) < 0.05;
    return test;
}

Test npsDifference(const NpsCounts& before, const NpsCounts& now) {
    const auto variance = [](const NpsCounts& c) {
        const int n = c.counted();
        const double plus = double(c.promoters) / n;
        const double minus = double(c.detractors) / n;
        // The factor 10000 turns a variance of fractions into one of points, the unit of
        // `value()`.
        return std::max(0.0, plus + minus - (plus - minus) * (plus - minus)) / n * 10000;
    };
    const bool possible = before.counted() >= 2 && now.counted() >= 2;
    return normalTest(now.value() - before.value(), possible ? variance(before) + variance(now) : 0,
                      possible);
}

Test shareDifference(int partBefore, int wholeBefore, int partNow, int wholeNow) {
    const bool possible = wholeBefore >= 2 && wholeNow >= 2;
    if (!possible) return normalTest(0, 0, false);
    const double p1 = double(partBefore) / wholeBefore;
    const double p2 = double(partNow) / wholeNow;
    // From 50 to 60 of 100 on each side, the variance is (0.0025 + 0.0024) x 10000 = 49, so the
    // margin is 1.96 x 7 = 13.72 points and a move of 10 is not significant.
    const double variance = (p1 * (1 - p1) / wholeBefore + p2 * (1 - p2) / wholeNow) * 10000;
    return normalTest((p2 - p1) * 100, variance, possible);
}

}  // namespace Summary::Significance
