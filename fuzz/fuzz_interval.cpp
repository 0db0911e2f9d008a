// The interval screens' checks on arbitrary text: each end of the interval is built from a day,
// a month name and a year as the fields hold them, then read as a date; checked against a
// calendar of our own, the order of two dates against QDate's, and the outcome of the interval
// check against both. The input is "day|month|year|day|month|year"; any other input is read
// whole as one date text.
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
#include "core/record/TextRules.h"
#include "core/summary/IntervalCheck.h"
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
    QString fields[6];
    for (int i = 0; i < 6; ++i) fields[i] = QString::fromUtf8(parts[i]);
    std::optional<Parsed> ends[2];
    QString built[2];
    bool entered = true;
    for (int i = 0; i < 2; ++i) {
        const QString& day = fields[3 * i];
        const QString& month = fields[3 * i + 1];
        const QString& year = fields[3 * i + 2];
        entered = entered && !TextRules::trim(day).isEmpty() && !TextRules::trim(month).isEmpty() &&
                  year.size() == 4;
        built[i] = buildDataRit(day, month, year);
        FUZZ_REQUIRE(built[i].isEmpty() == MonthTable::numberFromName(month).isEmpty());
        if (!built[i].isEmpty()) ends[i] = check(built[i]);
    }
    // The summary compares keys where the interval screen compares dates: they must agree.
    if (ends[0] && ends[1]) {
        FUZZ_REQUIRE((ends[0]->key < ends[1]->key) == (ends[0]->date < ends[1]->date));
        FUZZ_REQUIRE((ends[0]->key == ends[1]->key) == (ends[0]->date == ends[1]->date));
    }

    // The interval check asks for a summary exactly when both dates exist and are in order.
    const QString search = QStringLiteral("x");
    const Summary::IntervalCheck outcome = Summary::checkInterval(
        {search, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
    FUZZ_REQUIRE(outcome.problem.has_value() != outcome.request.has_value());
    if (!entered) {
        FUZZ_REQUIRE(outcome.problem && !outcome.problem->plainBox);
        FUZZ_REQUIRE(outcome.startDate.isEmpty() && outcome.endDate.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(outcome.startDate == built[0]);
    if (!ends[0]) {
        FUZZ_REQUIRE(outcome.problem && outcome.problem->plainBox &&
                     outcome.problem->focus == Summary::IntervalField::StartDay);
        FUZZ_REQUIRE(outcome.endDate.isEmpty());
        return 0;
    }
    FUZZ_REQUIRE(outcome.endDate == built[1]);
    if (!ends[1]) {
        FUZZ_REQUIRE(outcome.problem && outcome.problem->plainBox &&
                     outcome.problem->focus == Summary::IntervalField::EndDay);
    } else if (ends[1]->date < ends[0]->date) {
        FUZZ_REQUIRE(outcome.problem && outcome.problem->plainBox && !outcome.problem->focus);
    } else {
        FUZZ_REQUIRE(outcome.request && outcome.request->searchText == search &&
                     outcome.request->startDate == built[0] &&
                     outcome.request->endDate == built[1]);
    }
    return 0;
}
