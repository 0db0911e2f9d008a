#include "register/DateRules.h"

#include <QDate>

namespace {

// The value of a run of ASCII digits, or -1 when anything else is in it (QChar::isDigit would
// also take Arabic-Indic or full-width digits).
int asciiNumber(QStringView digits) {
    int value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

bool DataValida(QStringView text) {
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return false;
    const int day = asciiNumber(text.mid(0, 2));
    const int month = asciiNumber(text.mid(3, 2));
    const int year = asciiNumber(text.mid(6, 4));
    // QDate counts no year 0, so 0000 is refused along with the impossible days.
    return day > 0 && month > 0 && year > 0 && QDate::isValid(year, month, day);
}
