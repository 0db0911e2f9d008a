#pragma once

#include <QString>
#include <optional>

#include "core/record/CardTexts.h"
#include "core/rules/SaveChecks.h"

// A card as the register's fields hold it, made ready for the archive: the one way a card
// becomes a record, for the register's save and for the import of a file alike.
struct PreparedCard {
    std::optional<CardProblem> problem;  // the first check that failed, if any
    QString surveyDate;                  // as CardCheck::surveyDate
    TSchedaSondaggio record;             // the record to write, when no check failed
};

// What leaving each field does to its text (EntryRules): the drop-down lists keep only one of
// their items, the scores follow their rule. The register runs them as the focus leaves a
// field; texts from elsewhere go through them all at once.
void applyExitRules(CardTexts& texts);

// The save's checks (checkCard), the survey date and time built from their parts, then every
// text into its field. `texts` are indexed by Campo; DataRit and OraRit are built here.
PreparedCard prepareCard(CardTexts texts);
