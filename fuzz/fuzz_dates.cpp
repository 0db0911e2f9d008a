// DataValida on arbitrary text, against a calendar of our own; and the register's survey date,
// built from a day, a month name and a year taken from the input, checked the same way.
#include <QByteArray>
#include <QDate>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzCheck.h"
#include "ReferenceCalendar.h"
#include "core/record/SchedaSondaggio.h"
#include "core/rules/DateRules.h"

namespace {

void check(const QString& text) {
    const bool valid = DataValida(text);
    FUZZ_REQUIRE(valid == referenceDate(text).has_value());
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
