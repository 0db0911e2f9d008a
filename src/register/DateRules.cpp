/*
 * Accepts a text as a date exactly when DateText::key yields a key for it.
 */
#include "register/DateRules.h"

#include "archive/DateText.h"

bool DataValida(QStringView text) { return DateText::key(text).has_value(); }
