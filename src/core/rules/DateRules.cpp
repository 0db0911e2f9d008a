/*
 * Accepts a text exactly when DateText::key() finds a key for it.
 */
#include "core/rules/DateRules.h"

#include "core/record/DateText.h"

bool DataValida(QStringView text) {
    return DateText::key(text).has_value();
}
