#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "core/import/RowCard.h"

// The rows of the file that the import refuses, for the import screen's table: row, column,
// reason. A list of any length is shown a screenful at a time by its view.
class ImportProblemsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void setProblems(std::vector<CardImport::RowProblem> problems);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    std::vector<CardImport::RowProblem> m_problems;
};
