#pragma once

#include <QStringView>

// Whether the text is a date "dd/mm/yyyy" (two-digit day and month, four-digit year, "/"
// between them, nothing else) that names a real day of the Gregorian calendar, years 0001 to
// 9999. Any other text, blanks around it included, is no date.
bool DataValida(QStringView text);
