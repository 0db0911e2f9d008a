#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QStringView>
#include <optional>

// Dates as the program writes them: "dd/mm/yyyy", two-digit day and month, four-digit year,
// naming a real day of the Gregorian calendar (years 0001 to 9999). Any other text, blanks
// around it included, is no date.
namespace DateText {

// The date as the number yyyymmdd, which orders like the dates.
std::optional<int> key(QStringView text);
// The same over stored Windows-1252 bytes.
std::optional<int> key(QByteArrayView bytes);

std::optional<QDate> parse(QStringView text);

// The first and the last day that such a text can name: 01/01/0001 and 31/12/9999.
QDate firstDay();
QDate lastDay();

}  // namespace DateText
