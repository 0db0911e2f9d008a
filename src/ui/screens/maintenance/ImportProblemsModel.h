#pragma once

#include <QObject>

#include "core/import/RowCard.h"
#include "ui/widgets/RowsTableModel.h"

// The rows of the file that the import refuses, for the import screen's table: row, column,
// reason; a screen reader reads each line whole.
using ImportProblemsModel = RowsTableModel<CardImport::RowProblem>;
ImportProblemsModel* importProblemsModel(QObject* parent);
