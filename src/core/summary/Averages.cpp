#include "core/summary/Averages.h"

#include <cmath>

namespace Summary {

double roundHalfUpHundredths(double average) {
    // From 2^50 on a double has at most two binary fraction digits, so the rounded value,
    // held as a double again, is the average itself.
    if (!std::isfinite(average) || std::fabs(average) >= 0x1p50) return average;
    // The average is m * 2^(e - 53) with m a whole number of at most 53 bits, so
    // average * 100 = 100m / 2^k exactly, with 100m below 2^60 and k at least 3.
    int e = 0;
    const double fraction = std::frexp(average, &e);
    const qint64 hundredFold = 100 * qint64(std::ldexp(fraction, 53));
    const int k = 53 - e;
    qint64 cut = 0;
    // From k = 62 on, |average * 100| is below 1/4: plus 0.5 it is cut to 0.
    if (k < 62) {
        const qint64 half = qint64(1) << (k - 1);
        if (hundredFold >= 0) {
            cut = (hundredFold + half) >> k;
        } else if (-hundredFold > half) {
            // A negative sum is cut towards zero.
            cut = -((-hundredFold - half) >> k);
        }
    }
    return double(cut) / 100.0;
}

double roundedAverage(double total, qsizetype count) {
    return roundHalfUpHundredths(total / double(count));
}

QString hundredthsText(double rounded) {
    QString text = QString::number(rounded, 'f', 2);
    text.replace(u'.', u',');
    return text;
}

QString averageText(double total, qsizetype count) {
    if (count <= 0) return QStringLiteral("0,00");
    return hundredthsText(roundedAverage(total, count));
}

}  // namespace Summary
