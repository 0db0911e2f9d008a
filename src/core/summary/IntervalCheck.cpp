/*
 * Checks the entries of an interval screen and either describes the first problem or produces the
 * request for the summary. Blank or wrongly sized entries are looked for first, then the two dates
 * are built and parsed, and last their order is compared. The outcome is filled in as the checks
 * go along, so an early return hands back the dates built up to then together with the problem.
 */
#include "core/summary/IntervalCheck.h"

#include <QDate>

#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"

namespace Summary {

namespace {

// Two line breaks, each a line feed followed by a carriage return.
const QString kBlankLine = QStringLiteral("\n\r\n\r");

// The date is quoted as it was built, so the user sees the very text that was refused; `end` is
// the Italian word for the start or the end of the interval.
QString missingDate(const QString& date, const QString& end) {
    return QStringLiteral("Attenzione: la data ") + date + QStringLiteral(" di ") + end +
           QStringLiteral(" intervallo non esiste.") + kBlankLine +
           QStringLiteral(
               "Per poter visualizzare il riepilogo è necessario indicare una data "
               "valida.");
}

// The `true` is plainBox: problems with dates come through here, while those of missing entries
// are made in checkInterval() with false.
IntervalProblem plainProblem(const QString& message, std::optional<IntervalField> focus) {
    return IntervalProblem{message, focus, true};
}

}  // namespace

IntervalCheck checkInterval(const IntervalEntry& entry) {
    IntervalCheck check;
    // The conditions are all evaluated while the table is built, and the loop below takes the
    // first that failed, so the order of the rows decides which message appears. Only blanks and
    // lengths are tested: a year "abcd" passes here and is left to the date checks.
    const struct {
        bool failed;
        const char* message;
        IntervalField focus;
    } entries[] = {
        {TextRules::trim(entry.startDay).isEmpty(),
         "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a "
         "cascata.",
         IntervalField::StartDay},
        {TextRules::trim(entry.startMonth).isEmpty(),
         "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a "
         "cascata.",
         IntervalField::StartMonth},
        // The year is counted as it stands, blanks and all.
        {entry.startYear.size() != 4,
         "Attenzione: indicare l'anno solare di inizio intervallo utilizzando quattro cifre.",
         IntervalField::StartYear},
        {TextRules::trim(entry.endDay).isEmpty(),
         "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a "
         "cascata.",
         IntervalField::EndDay},
        {TextRules::trim(entry.endMonth).isEmpty(),
         "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a "
         "cascata.",
         IntervalField::EndMonth},
        {entry.endYear.size() != 4,
         "Attenzione: indicare l'anno solare di fine intervallo utilizzando quattro cifre.",
         IntervalField::EndYear},
    };
    for (const auto& e : entries) {
        if (!e.failed) continue;
        check.problem = IntervalProblem{QString::fromUtf8(e.message), e.focus, false};
        return check;
    }

    // Stored before it is parsed, because both the message and the caller need the text of a date
    // that does not exist, such as 31 February.
    check.startDate = buildDataRit(entry.startDay, entry.startMonth, entry.startYear);
    const std::optional<QDate> start = parseDayMonthYear(check.startDate);
    if (!start) {
        check.problem = plainProblem(missingDate(check.startDate, QStringLiteral("inizio")),
                                     IntervalField::StartDay);
        return check;
    }

    check.endDate = buildDataRit(entry.endDay, entry.endMonth, entry.endYear);
    const std::optional<QDate> end = parseDayMonthYear(check.endDate);
    if (!end) {
        check.problem =
            plainProblem(missingDate(check.endDate, QStringLiteral("fine")), IntervalField::EndDay);
        return check;
    }

    // Equal dates pass, so an interval of a single day is accepted.
    if (*start > *end) {
        check.problem = plainProblem(
            QStringLiteral("Attenzione: la data di fine intervallo (") + check.endDate +
                QStringLiteral(") non può essere anteriore a quella di inizio intervallo (") +
                check.startDate + QStringLiteral(").") + kBlankLine +
                QStringLiteral("Per poter visualizzare il riepilogo è necessario indicare un "
                               "intervallo di tempo valido."),
            std::nullopt);
        return check;
    }

    // The search text goes on as typed; the summary trims it itself. Having a request is the sign
    // that no check failed, since the returns above leave it unset.
    check.request = Request{entry.searchText, check.startDate, check.endDate};
    return check;
}

}  // namespace Summary
