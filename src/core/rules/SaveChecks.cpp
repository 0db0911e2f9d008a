/*
 * Decides whether a card may be saved and, if not, which message appears and which field takes the
 * focus. Presence and length are tested first, because the survey date can be built and tested
 * only from fields that are filled in. The first failure ends the run, so the order of the checks
 * decides which message a card with several gaps gets.
 */
#include "core/rules/SaveChecks.h"

#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"
#include "core/rules/DateRules.h"

namespace {

const QString kNeedValidDate =
    QStringLiteral("Per poter salvare la scheda è necessario indicare una data valida.");

// For failures found before there is a survey date: the date stays empty and the box is a warning
// one.
CardCheck fails(const QString& message, Campo focus) {
    return {CardProblem{message, focus, false}, QString()};
}

}  // namespace

CardCheck checkCard(const CardEntry& entry) {
    // Trimmed before anything is measured, so " 7 " has length 1 and fails the two-digit check.
    const QString day = TextRules::trim(entry.day);
    const QString month = TextRules::trim(entry.month);
    const QString year = TextRules::trim(entry.year);
    const QString hour = TextRules::trim(entry.hour);
    const QString minute = TextRules::trim(entry.minute);

    if (day.isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                    "giorno del sondaggio."),
                     Campo::GiornoRit);
    // Must follow the empty test, or a missing day would get this message. Only the length counts
    // here; whether the day is real is left to DataValida() below.
    if (day.size() < 2)
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                    "giorno del sondaggio usando due cifre."),
                     Campo::GiornoRit);
    if (month.isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                    "mese del sondaggio."),
                     Campo::MeseRit);
    if (year.isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare "
                                    "l'anno del sondaggio."),
                     Campo::AnnoRit);
    // A year such as "24" stops here, before any date is built from it.
    if (year.size() < 4)
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare "
                                    "l'anno del sondaggio usando quattro cifre."),
                     Campo::AnnoRit);
    if (hour.isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare "
                                    "l'ora del sondaggio."),
                     Campo::OreRit);
    if (minute.isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare i "
                                    "minuti dell'ora del sondaggio."),
                     Campo::MinutiRit);
    // Both lengths come after both presence tests: with hour "9" and no minutes, the user is told
    // of the minutes first.
    if (hour.size() < 2)
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare "
                                    "l'ora del sondaggio usando due cifre."),
                     Campo::OreRit);
    if (minute.size() < 2)
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare i "
                                    "minuti dell'ora del sondaggio usando due cifre."),
                     Campo::MinutiRit);
    // These three fields need only something besides blanks; their content is not judged.
    if (TextRules::trim(entry.product).isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                    "prodotto o servizio fornito."),
                     Campo::Prodotto);
    if (TextRules::trim(entry.employee).isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                    "nome del dipendente fornitore del servizio."),
                     Campo::Dipendente);
    if (TextRules::trim(entry.customer).isEmpty())
        return fails(QStringLiteral("Attenzione: per salvare la scheda è necessario indicare "
                                    "cognome e nome del cliente."),
                     Campo::Cliente);

    // Day, month and year are all filled in by now, so an empty result is put down to a month that
    // is not one of the menu's, and the focus goes there.
    const QString surveyDate = buildDataRit(day, month, year);
    if (surveyDate.isEmpty())
        return fails(QStringLiteral("Attenzione: selezionare il mese dal menu a cascata.\n\n") +
                         kNeedValidDate,
                     Campo::MeseRit);
    // Day 31 with February passes every earlier check and is caught here. This is the one failure
    // that returns the built date, quotes it in its message and asks for the plain box.
    if (!DataValida(surveyDate)) {
        return {CardProblem{QStringLiteral("Attenzione: la data ") + surveyDate +
                                QStringLiteral(" non esiste.\n\n") + kNeedValidDate,
                            Campo::GiornoRit, true},
                surveyDate};
    }
    // The date goes back with the success, so the caller need not build it again.
    return {std::nullopt, surveyDate};
}
