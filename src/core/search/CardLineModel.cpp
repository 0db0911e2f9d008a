#include "core/search/CardLineModel.h"

#include <memory>
#include <optional>

#include "core/record/Windows1252.h"
#include "core/search/CardSearch.h"

CardLineModel::CardLineModel(QObject* parent) : QAbstractListModel(parent) {}

int CardLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lineCount();
}

QVariant CardLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lineCount()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return m_lines.text(index.row());
    return QVariant();
}

void CardLineModel::setLines(CardLines lines) {
    beginResetModel();
    m_lines = std::move(lines);
    endResetModel();
}

void CardLineModel::clear() {
    setLines(CardLines());
}

namespace {

// The rows the quick find and the print read at a time: one archive access each.
constexpr qsizetype kSearchedRows = 16384;

}  // namespace

std::function<bool(int row)> CardLineModel::containing(const QString& loweredText) const {
    // A text that Windows-1252 cannot hold exactly occurs in no line.
    std::optional<QByteArray> needle = CardSearch::exactWindows1252(loweredText);
    if (!needle || needle->isEmpty()) return [](int) { return false; };
    // The search goes on from row to row: the lines are read a block at a time, from the row
    // asked for on.
    auto block = std::make_shared<CardLines::Block>();
    return [this, block, needle = std::move(*needle)](int row) {
        if (!block->holds(row))
            block->readOrEmpty(m_lines, row, qMin(kSearchedRows, m_lines.size() - row));
        return CardSearch::containsLowerAZ(block->line(row), needle);
    };
}

QStringList CardLineModel::texts() const {
    QStringList out;
    out.reserve(m_lines.size());
    m_lines.forEachLine(0, m_lines.size(), kSearchedRows,
                        [&](qsizetype, QByteArrayView line) { out.append(fromWindows1252(line)); });
    return out;
}
