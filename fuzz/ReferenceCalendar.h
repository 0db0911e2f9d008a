#pragma once

#include <QDate>
#include <QStringView>
#include <optional>

// The date rule written out a second time, plainly, for the fuzz targets to check the program's
// readers against: "dd/mm/yyyy" naming a day of the Gregorian calendar in the years 0001 to 9999.
inline std::optional<QDate> referenceDate(QStringView text) {
    const auto digitsValue = [](QStringView digits) {
        int value = 0;
        for (const QChar c : digits) {
            if (c.unicode() < u'0' || c.unicode() > u'9') return -1;
            value = value * 10 + (c.unicode() - u'0');
        }
        return value;
    };
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return std::nullopt;
    const int day = digitsValue(text.mid(0, 2));
    const int month = digitsValue(text.mid(3, 2));
    const int year = digitsValue(text.mid(6, 4));
    if (day < 1 || month < 1 || month > 12 || year < 1) return std::nullopt;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (day > (month == 2 && leap ? 29 : kDays[month - 1])) return std::nullopt;
    return QDate(year, month, day);
}
