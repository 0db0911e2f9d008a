#pragma once

#include <QString>
#include <optional>

#include "core/summary/SummaryBuilder.h"

// The checks an interval screen's entries pass before a summary is asked for.
namespace Summary {

// The entries as they stand on the screen.
struct IntervalEntry {
    QString searchText;
    QString startDay;
    QString startMonth;
    QString startYear;
    QString endDay;
    QString endMonth;
    QString endYear;
};

enum class IntervalField { StartDay, StartMonth, StartYear, EndDay, EndMonth, EndYear };

struct IntervalProblem {
    QString message;
    // The field the user is sent back to; none when the focus stays where it is (an end date
    // before the start date).
    std::optional<IntervalField> focus;
    bool plainBox;  // the dates have plain boxes, the missing entries warning boxes
};

struct IntervalCheck {
    std::optional<IntervalProblem> problem;  // the first check that failed, if any
    // The dates "dd/mm/yyyy" built from the day, month and year of each end, as far as the
    // checks got: a date that does not exist is built all the same; empty when the checks
    // stopped before it or its month names no month.
    QString startDate;
    QString endDate;
    // When every check passed: the summary to build.
    std::optional<Request> request;
};

// Runs the checks in their fixed order and stops at the first that fails: the six entries
// (day and month not blank, year of exactly four characters), then each date must exist, then
// the end must not come before the start.
IntervalCheck checkInterval(const IntervalEntry& entry);

}  // namespace Summary
