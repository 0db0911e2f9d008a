/*
 * Builds a record from entry-screen texts, field by field.
 */
#include "core/record/CardTexts.h"

TSchedaSondaggio recordFromTexts(const CardTexts& texts) {
    TSchedaSondaggio record = emptyRecord();
    // Each Campo value doubles as array index, so must stay below kCampoCount.
    for (Campo c : kCampi) PutField(record, c, texts[std::size_t(c)]);
    return record;
}
