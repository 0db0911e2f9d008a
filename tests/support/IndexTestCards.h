#pragma once

// Survey cards and archives for the satisfaction index tests.

#include <QList>
#include <QString>
#include <QStringList>

#include "core/summary/IndexKind.h"
#include "support/FindTestCards.h"

// A card of the survey day `date` ("dd/mm/yyyy") as the register writes it, with the product,
// the employee, their scores and the customer that the index tests look at.
inline TSchedaSondaggio indexCard(const QString& date, const QString& prodotto,
                                  const QString& gradPro, const QString& dipendente,
                                  const QString& gradDip,
                                  const QString& cliente = QStringLiteral("Cliente di prova")) {
    return cardWith({{Campo::GiornoRit, date.left(2)},
                     {Campo::MeseRit, MonthTable::nameFromNumber(date.mid(3, 2).toInt())},
                     {Campo::AnnoRit, date.right(4)},
                     {Campo::DataRit, date},
                     {Campo::OreRit, QStringLiteral("10")},
                     {Campo::MinutiRit, QStringLiteral("15")},
                     {Campo::OraRit, QStringLiteral("10:15")},
                     {Campo::Prodotto, prodotto},
                     {Campo::GradPro, gradPro},
                     {Campo::Dipendente, dipendente},
                     {Campo::GradDip, gradDip},
                     {Campo::Cliente, cliente},
                     {Campo::Ricontatta, QStringLiteral("No")}});
}

// One card per score, all on 15/03/2025, scored for `kind`; the other kind's score is always 0,
// so a mix-up of the two fields shows in every figure.
inline QList<TSchedaSondaggio> scoreCards(IndexKind kind, const QStringList& scores) {
    QList<TSchedaSondaggio> cards;
    for (const QString& score : scores) {
        cards << (kind == IndexKind::ProdottiServizi
                      ? indexCard(QStringLiteral("15/03/2025"), QStringLiteral("Prodotto"), score,
                                  QStringLiteral("Dip"), QStringLiteral("0"))
                      : indexCard(QStringLiteral("15/03/2025"), QStringLiteral("Prodotto"),
                                  QStringLiteral("0"), QStringLiteral("Dip"), score));
    }
    return cards;
}

inline QStringList repeated(int times, const QString& score) {
    QStringList scores;
    for (int i = 0; i < times; ++i) scores << score;
    return scores;
}
