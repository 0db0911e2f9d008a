/*
 * Maps a kind of index to its form names and caption, built on the first call and returned by
 * reference, valid until the program's static objects are destroyed.
 */
#include "indices/IndexKind.h"

const IndexKindInfo& indexKindInfo(IndexKind kind) {
    static const IndexKindInfo products{
        QStringLiteral("frmMenuRiepCosti"), QStringLiteral("frmRiepCosti"),
        QStringLiteral(" Valutiva - Indici Gradimento Prodotti e Servizi")};
    static const IndexKindInfo employees{
        QStringLiteral("frmMenuRiepDipendenti"), QStringLiteral("frmRiepDipendenti"),
        QStringLiteral(" Valutiva - Indici Gradimento Dipendenti")};
    return kind == IndexKind::ProdottiServizi ? products : employees;
}
