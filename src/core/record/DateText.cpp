#include "core/record/DateText.h"

namespace DateText {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// "dd/mm/yyyy" as the number yyyymmdd, which orders like the dates; none for anything that is
// not a real date in exactly that form. `at(i)` gives the i-th character of a text `length`
// characters long.
template <class At>
std::optional<int> key(qsizetype length, At at) {
    if (length != 10 || at(2) != u'/' || at(5) != u'/') return std::nullopt;
    for (qsizetype i : {0, 1, 3, 4, 6, 7, 8, 9}) {
        if (!isDigit(at(i))) return std::nullopt;
    }
    const auto digit = [&](qsizetype i) { return int(at(i) - u'0'); };
    const int day = digit(0) * 10 + digit(1);
    const int month = digit(3) * 10 + digit(4);
    const int year = digit(6) * 1000 + digit(7) * 100 + digit(8) * 10 + digit(9);
    if (year < 1 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int lastDay = month == 2 && leap ? 29 : kDays[month - 1];
    if (day > lastDay) return std::nullopt;
    return year * 10000 + month * 100 + day;
}

}  // namespace

std::optional<int> key(QStringView text) {
    return key(text.size(), [&](qsizetype i) { return char16_t(text[i].unicode()); });
}

std::optional<int> key(QByteArrayView bytes) {
    return key(bytes.size(), [&](qsizetype i) { return char16_t(quint8(bytes[i])); });
}

std::optional<QDate> parse(QStringView text) {
    const std::optional<int> k = key(text);
    if (!k) return std::nullopt;
    return QDate(*k / 10000, *k / 100 % 100, *k % 100);
}

QDate firstDay() {
    return QDate(1, 1, 1);
}

QDate lastDay() {
    return QDate(9999, 12, 31);
}

}  // namespace DateText
