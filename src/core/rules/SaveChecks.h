#pragma once

#include <QString>
#include <optional>

#include "core/record/SchedaSondaggio.h"

// The checks a card passes before the register writes it.

// The texts of the checked fields as they stand on the screen.
struct CardEntry {
    QString day;
    QString month;
    QString year;
    QString hour;
    QString minute;
    QString product;
    QString employee;
    QString customer;
};

struct CardProblem {
    QString message;
    Campo focus;    // the field the user is sent back to
    bool plainBox;  // the date that does not exist has a plain box, the rest warning boxes
};

struct CardCheck {
    std::optional<CardProblem> problem;  // the first check that failed, if any
    // The survey date "dd/mm/yyyy" built from day, month and year; empty when the checks
    // stopped before the month was known.
    QString surveyDate;
};

// Runs the checks in their fixed order (texts trimmed) and stops at the first that fails.
CardCheck checkCard(const CardEntry& entry);
