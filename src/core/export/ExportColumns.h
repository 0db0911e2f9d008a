#pragma once

#include <array>
#include <string_view>

#include "core/export/SurveyRows.h"

// The fifteen columns of an exported card, the same in every export file: the grid column
// (and so the record field) a cell comes from, the header text, the header width in pixels
// and how a spreadsheet types the value.
enum class CellKind {
    Text,   // a string, exactly as stored
    Date,   // a date cell when the text names a day a spreadsheet can hold, else the text
    Score,  // a number when the text reads as a score, else the text
};

struct ExportColumn {
    GridColumn column;
    std::string_view header;
    int width;
    CellKind kind;
};

inline constexpr int kExportColumnCount = kGridColumnCount - 1;

// The two "Tel. cellulare" headers differ in width; the header widths are not the grid's.
inline constexpr std::array<ExportColumn, kExportColumnCount> kExportColumns = {{
    {colDataRit, "Data sondaggio", 150, CellKind::Date},
    {colOraRit, "Ora sondaggio", 150, CellKind::Text},
    {colProdotto, "Prodotto o servizio", 280, CellKind::Text},
    {colDataPro, "Data fornitura", 150, CellKind::Date},
    {colGradPro, "Voto", 140, CellKind::Score},
    {colDipendente, "Dipendente fornitore del servizio", 280, CellKind::Text},
    {colCelDip, "Tel. cellulare", 200, CellKind::Text},
    {colVotoDip, "Voto", 140, CellKind::Score},
    {colCliente, "Cognome e nome cliente", 280, CellKind::Text},
    {colTelCel, "Tel. cellulare", 250, CellKind::Text},
    {colEmail, "E-mail", 250, CellKind::Text},
    {colFeedback, "Feedback", 400, CellKind::Text},
    {colRicontatta, "Da ricontattare", 180, CellKind::Text},
    {colNote, "Note", 400, CellKind::Text},
    {colOperatore, "Operatore sondaggio", 250, CellKind::Text},
}};

static_assert([] {
    for (int i = 0; i < kExportColumnCount; ++i) {
        if (kExportColumns[std::size_t(i)].column != GridColumn(colDataRit + i)) return false;
    }
    return true;
}());
