#include "core/search/CardLineModel.h"

#include <memory>
#include <optional>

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

std::function<bool(int row)> CardLineModel::containing(const QString& loweredText) const {
    // A text that Windows-1252 cannot hold exactly occurs in no line.
    std::optional<QByteArray> needle = CardSearch::exactWindows1252(loweredText);
    if (!needle || needle->isEmpty()) return [](int) { return false; };
    // One buffer for every line of the search: each line is put together in turn.
    auto line = std::make_shared<QByteArray>();
    return [this, line, needle = std::move(*needle)](int row) {
        m_lines.bytes(row, *line);
        return CardSearch::containsLowerAZ(*line, needle);
    };
}

QStringList CardLineModel::texts() const {
    QStringList out;
    out.reserve(m_lines.size());
    for (qsizetype row = 0; row < m_lines.size(); ++row) out.append(m_lines.text(row));
    return out;
}
