/*
 * Turns the texts of a card's fields into a record. The exit rules rewrite the texts in place, and
 * prepareCard does not run them itself, so texts that never passed through a field need
 * applyExitRules first.
 */
#include "core/rules/CardSave.h"

#include "core/rules/EntryRules.h"

void applyExitRules(CardTexts& texts) {
    const auto list = [&texts](Campo c, const EntryRules::ListedItems& items) {
        texts[std::size_t(c)] = items.onExit(texts[std::size_t(c)]);
    };
    list(Campo::GiornoRit, EntryRules::dayList());
    list(Campo::MeseRit, EntryRules::monthList());
    list(Campo::OreRit, EntryRules::hourList());
    list(Campo::MinutiRit, EntryRules::minuteList());
    for (const Campo score : {Campo::GradPro, Campo::GradDip})
        texts[std::size_t(score)] = EntryRules::scoreOnExit(texts[std::size_t(score)]);
}

PreparedCard prepareCard(CardTexts texts) {
    const auto text = [&texts](Campo c) -> QString& { return texts[std::size_t(c)]; };
    const CardCheck check =
        checkCard({text(Campo::GiornoRit), text(Campo::MeseRit), text(Campo::AnnoRit),
                   text(Campo::OreRit), text(Campo::MinutiRit), text(Campo::Prodotto),
                   text(Campo::Dipendente), text(Campo::Cliente)});
    // The record starts out empty, so a failed check returns a blank one beside the problem.
    PreparedCard prepared{check.problem, check.surveyDate, emptyRecord()};
    if (prepared.problem) return prepared;
    // These overwrite whatever the caller had put in the two fields, in this function's own copy,
    // and must precede recordFromTexts.
    text(Campo::DataRit) = check.surveyDate;
    text(Campo::OraRit) = buildOraRit(text(Campo::OreRit), text(Campo::MinutiRit));
    prepared.record = recordFromTexts(texts);
    return prepared;
}
