#pragma once

#include <QString>
#include <QtGlobal>

// How a summary rounds and writes an average: its own average, those of the periods and those
// of the ranking all go through these, so that a chart, a list and a page agree to the digit.
namespace Summary {

// The average rounded half up to two decimals, as the value is held: average * 100, plus 0.5,
// cut to its integer part, divided by 100, where the first three steps are carried out on the
// exact value of the double (as a 64-bit mantissa holds it), so a tie that the double holds
// just below (107 / 40 = 2.675) goes down and one it holds exactly (57 / 8 = 7.125) goes up.
double roundHalfUpHundredths(double average);

// total / count rounded as above; `count` must be above 0.
double roundedAverage(double total, qsizetype count);

// A rounded average with a decimal comma, no grouping and two decimals: "7,50".
QString hundredthsText(double rounded);

// "0,00" for no scores; otherwise the rounded average of `count` scores adding up to `total`.
QString averageText(double total, qsizetype count);

}  // namespace Summary
