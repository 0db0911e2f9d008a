// DataValida on arbitrary text, against a calendar of our own; and the register's survey date,
// built from a day, a month name and a year taken from the input, checked the same way.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "archive/SchedaSondaggio.h"
#include "register/DateRules.h"

namespace {

int digitsValue(QStringView text) {
    int value = 0;
    for (const QChar c : text) {
        if (c.unicode() < u'0' || c.unicode() > u'9') return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool leap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// "dd/mm/yyyy" naming a day of the Gregorian calendar in the years 0001 to 9999.
bool reference(QStringView text) {
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/') return false;
    const int day = digitsValue(text.mid(0, 2));
    const int month = digitsValue(text.mid(3, 2));
    const int year = digitsValue(text.mid(6, 4));
    if (day < 1 || month < 1 || month > 12 || year < 1) return false;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const int last = month == 2 && leap(year) ? 29 : kDays[month - 1];
    return day <= last;
}

void check(const QString& text) {
    const bool valid = DataValida(text);
    FUZZ_REQUIRE(valid == reference(text));
    if (valid) {
        const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
        FUZZ_REQUIRE(date.isValid());
        FUZZ_REQUIRE(date.toString(QStringLiteral("dd/MM/yyyy")) == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    check(QString::fromUtf8(bytes));
    check(QString::fromLatin1(bytes));
    // Any UTF-16, lone surrogates included.
    check(QString(reinterpret_cast<const QChar*>(bytes.constData()), bytes.size() / 2));

    // Day, month and year as the register's fields hold them, separated by '|' in the input.
    const QList<QByteArray> parts = bytes.split('|');
    if (parts.size() == 3) {
        const QString day = QString::fromUtf8(parts[0]);
        const QString month = QString::fromUtf8(parts[1]);
        const QString year = QString::fromUtf8(parts[2]);
        const QString built = buildDataRit(day, month, year);
        FUZZ_REQUIRE(built.isEmpty() == MonthTable::numberFromName(month).isEmpty());
        if (!built.isEmpty()) check(built);
    }
    return 0;
}
