#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

// A table of rows that the screen shows and replaces whole, never edits: each column has its
// header and the text it shows of a row. A list of any length is shown a screenful at a time by
// its view.
template <typename Row>
class RowsTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString header;
        std::function<QString(const Row&)> text;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    };

    RowsTableModel(std::vector<Column> columns, QObject* parent)
        : QAbstractTableModel(parent), m_columns(std::move(columns)) {}

    // What a screen reader reads of a row's cells, when not their text.
    void setSpoken(std::function<QString(const Row&)> spoken) { m_spoken = std::move(spoken); }

    void setRows(QList<Row> rows) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    const Row& rowAt(int row) const { return m_rows.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : int(m_columns.size());
    }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override {
        if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
            return {};
        const Column& column = m_columns[std::size_t(index.column())];
        const Row& row = m_rows.at(index.row());
        if (role == Qt::DisplayRole) return column.text(row);
        if (role == Qt::AccessibleTextRole && m_spoken) return m_spoken(row);
        if (role == Qt::TextAlignmentRole) return QVariant(column.alignment);
        return {};
    }
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= columnCount())
            return {};
        return m_columns[std::size_t(section)].header;
    }

private:
    std::vector<Column> m_columns;
    std::function<QString(const Row&)> m_spoken;
    QList<Row> m_rows;
};
