#pragma once

#include <QString>

#include "core/record/SchedaSondaggio.h"

// The two satisfaction indices: everything that tells them apart is in this table.
enum class IndexKind { ProdottiServizi, Dipendenti };

struct IndexKindInfo {
    QString intervalForm;    // form name of the interval screen
    QString summaryForm;     // form name of the summary screen
    QString caption;         // window caption of both screens
    QString searchCaption;   // lblCampo01 of the interval screen
    QString searchHint;      // lblCampo02 of the interval screen
    QString subjectCaption;  // lblTipologia of the summary screen
    QString titlePicture;    // the title picture of the interval screen
    QString figure;          // the picture beside the search field
    Campo searchedField;     // the field that must hold the search text
    Campo scoreField;        // the score added up and averaged
};

const IndexKindInfo& indexKindInfo(IndexKind kind);
