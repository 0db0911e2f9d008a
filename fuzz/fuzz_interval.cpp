// The interval screens' date parsing on arbitrary text: each end of the interval is built from
// a day, a month name and a year as the fields hold them, then read as a date; checked against
// a calendar of our own, and the order of two dates against QDate's. The input is
// "day|month|year|day|month|year"; any other input is read whole as one date text.
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "FuzzCheck.h"
#include "ReferenceCalendar.h"
#include "core/record/DateText.h"
#include "core/record/SchedaSondaggio.h"
#include "core/summary/SummaryBuilder.h"

namespace {

struct Parsed {
    QDate date;
    int key;
};

std::optional<Parsed> check(const QString& text) {
    const std::optional<QDate> parsed = Summary::parseDayMonthYear(text);
    const std::optional<QDate> expected = referenceDate(text);
    FUZZ_REQUIRE(parsed.has_value() == expected.has_value());
    if (!parsed) {
        FUZZ_REQUIRE(!DateText::key(text));
        return std::nullopt;
    }
    FUZZ_REQUIRE(*parsed == *expected);
    // The key that the summary compares orders like the date, and stored bytes read the same.
    const std::optional<int> key = DateText::key(text);
    FUZZ_REQUIRE(key && *key == parsed->year() * 10000 + parsed->month() * 100 + parsed->day());
    FUZZ_REQUIRE(DateText::key(QByteArrayView(text.toLatin1())) == key);
    return Parsed{*parsed, *key};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('|');
    if (parts.size() != 6) {
        check(QString::fromUtf8(bytes));
        check(QString::fromLatin1(bytes));
        return 0;
    }
    std::optional<Parsed> ends[2];
    for (int i = 0; i < 2; ++i) {
        const QString day = QString::fromUtf8(parts[3 * i]);
        const QString month = QString::fromUtf8(parts[3 * i + 1]);
        const QString year = QString::fromUtf8(parts[3 * i + 2]);
        const QString built = buildDataRit(day, month, year);
        FUZZ_REQUIRE(built.isEmpty() == MonthTable::numberFromName(month).isEmpty());
        if (!built.isEmpty()) ends[i] = check(built);
    }
    // The summary compares keys where the interval screen compares dates: they must agree.
    if (ends[0] && ends[1]) {
        FUZZ_REQUIRE((ends[0]->key < ends[1]->key) == (ends[0]->date < ends[1]->date));
        FUZZ_REQUIRE((ends[0]->key == ends[1]->key) == (ends[0]->date == ends[1]->date));
    }
    return 0;
}
