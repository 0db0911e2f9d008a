/*
 * Keeps one constant table for each satisfaction index and hands out a reference to the one asked
 * for. The tables are built on the first call and live until the program ends, so callers may hold
 * on to the reference.
 */
#include "core/summary/IndexKind.h"

const IndexKindInfo& indexKindInfo(IndexKind kind) {
    // The values are matched to the members of IndexKindInfo by position: two strings in the wrong
    // order would still compile.
    static const IndexKindInfo products{
        QStringLiteral("frmMenuRiepCosti"),
        QStringLiteral("frmRiepCosti"),
        QStringLiteral(" Valutiva - Indici Gradimento Prodotti e Servizi"),
        QStringLiteral("Indicare il prodotto o servizio:"),
        QStringLiteral("Per ottenere il riepilogo dell'indice di gradimento relativo a tutti i "
                       "prodotti e servizi, lasciare in bianco il campo di ricerca."),
        QStringLiteral("Prodotto o servizio:"),
        QStringLiteral("interval-title-products"),
        QStringLiteral("products"),
        Campo::Prodotto,
        Campo::GradPro,
    };
    static const IndexKindInfo employees{
        QStringLiteral("frmMenuRiepDipendenti"),
        QStringLiteral("frmRiepDipendenti"),
        QStringLiteral(" Valutiva - Indici Gradimento Dipendenti"),
        QStringLiteral("Indicare il dipendente:"),
        QStringLiteral("Per ottenere il riepilogo dell'indice di gradimento relativo a tutti i "
                       "dipendenti, lasciare in bianco il campo di ricerca."),
        QStringLiteral("Dipendente:"),
        QStringLiteral("interval-title-employees"),
        QStringLiteral("employees"),
        Campo::Dipendente,
        Campo::GradDip,
    };
    // Anything other than ProdottiServizi gets the employees table, so a further kind needs its
    // own branch here.
    return kind == IndexKind::ProdottiServizi ? products : employees;
}
