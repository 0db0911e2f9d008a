#pragma once

#include <QString>

// The two satisfaction indices: everything that tells them apart is in this table.
enum class IndexKind { ProdottiServizi, Dipendenti };

struct IndexKindInfo {
    QString intervalForm;   // form name of the interval screen
    QString summaryForm;    // form name of the summary screen
    QString caption;        // window caption of both screens
};

const IndexKindInfo& indexKindInfo(IndexKind kind);
