#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "core/import/ImportColumns.h"
#include "core/import/TableReader.h"
#include "core/record/SchedaSondaggio.h"

namespace CardImport {

// Why a row of the file is not imported: its row number, the header of the column at fault
// (empty when none is) and the reason, in Italian.
struct RowProblem {
    qint64 row = 0;
    QString column;
    QString reason;
    bool operator==(const RowProblem&) const = default;
};

struct RowCard {
    std::optional<TSchedaSondaggio> card;
    std::optional<RowProblem> problem;
};

// The card a row of the file makes, through the register's own save (prepareCard) after the
// fields' exit rules: the survey date "gg/mm/aaaa" (a day or month of one digit, or
// "aaaa-mm-gg", read too) split into day, month and year, the time "hh:mm" into hours and
// minutes, "Da ricontattare" as "Sì" or "No". A text longer than its field holds in
// Windows-1252, or a score that is no number from 0 to 10, is refused rather than cut.
RowCard rowCard(const TableRow& row, const QStringList& headers, const ColumnChoice& choice);

}  // namespace CardImport
