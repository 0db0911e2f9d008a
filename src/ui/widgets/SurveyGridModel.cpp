/*
 * Puts survey rows behind a table view, with a fixed table for headers and widths and a flag per
 * column for editing. The view reads cells through data(), which asks the rows for their text, and
 * a finished edit goes back through setData() into the same rows. Rows may still be arriving when
 * they are shown, so their reader's signal triggers a repaint of the cells concerned. The delegate
 * keeps such a refresh from overwriting an edit in progress.
 */
#include "ui/widgets/SurveyGridModel.h"

#include <QLineEdit>

#include "core/archive/ShownCards.h"

namespace {

struct ColumnLook {
    const char16_t* header;
    int width;
};

// Indexed by the GridColumn value, so the entries must stay in the order of that enumeration.
constexpr std::array<ColumnLook, kGridColumnCount> kColumnLook = {{
    {u"N.", 60},
    {u"Data sondaggio", 150},
    {u"Ora sondaggio", 150},
    {u"Prodotto o servizio", 250},
    {u"Data fornitura", 150},
    {u"Voto", 80},
    {u"Dipendente fornitore del servizio", 250},
    {u"Tel. cellulare", 180},
    {u"Voto", 80},
    {u"Cognome e nome cliente", 250},
    {u"Tel. cellulare", 180},
    {u"E-mail", 220},
    {u"Feedback", 300},
    {u"Da ricontattare", 120},
    {u"Note", 300},
    {u"Operatore sondaggio", 250},
}};

}  // namespace

SurveyGridModel::SurveyGridModel(const EditableColumns& editable, QObject* parent)
    : QAbstractTableModel(parent), m_editable(editable) {
    // Clears the number column's flag whatever the caller passed, so it can't be edited.
    m_editable[colNum] = false;
}

SurveyGridModel::EditableColumns SurveyGridModel::editableColumns(
    std::initializer_list<GridColumn> columns) {
    EditableColumns editable{};
    for (GridColumn c : columns) editable[std::size_t(c)] = true;
    return editable;
}

QString SurveyGridModel::headerText(GridColumn column) {
    return QString::fromUtf16(kColumnLook[std::size_t(column)].header);
}

int SurveyGridModel::columnWidth(GridColumn column) {
    return kColumnLook[std::size_t(column)].width;
}

void SurveyGridModel::setRows(SurveyRows rows) {
    beginResetModel();
    m_rows = std::move(rows);
    if (ShownCards* reader = m_rows.arrivals()) {
        connect(reader, &ShownCards::arrived, this, [this](qsizetype first, qsizetype count) {
            // Clamped to the rows now held, as the signal may name more: with 100 rows, first 90
            // and count 20 give last = 99. If nothing is left, last falls below first and no
            // signal goes out.
            const qsizetype last = qMin(first + count, m_rows.count()) - 1;
            if (last >= first)
                emit dataChanged(index(int(first), 0), index(int(last), kGridColumnCount - 1));
        });
    }
    endResetModel();
}

int SurveyGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_rows.count());
}

int SurveyGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kGridColumnCount;
}

QVariant SurveyGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // A cell whose card hasn't arrived has no shown text yet and gets the waiting text until
    // dataChanged makes the view ask again.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_rows.shownText(index.row(), GridColumn(index.column()))
            .value_or(ShownCards::waitingText());
    // An editor starts from the stored text itself.
    if (role == Qt::EditRole) return m_rows.text(index.row(), GridColumn(index.column()));
    return {};
}

QVariant SurveyGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kGridColumnCount) return {};
    if (role == Qt::DisplayRole) return headerText(GridColumn(section));
    if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SurveyGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (isEditable(GridColumn(index.column()))) f |= Qt::ItemIsEditable;
    return f;
}

bool SurveyGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const auto column = GridColumn(index.column());
    // Checked here as well as in flags(), because setData can be called without going through a
    // view's editor.
    if (!isEditable(column)) return false;
    m_rows.setText(index.row(), column, value.toString());
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void SurveyGridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // isModified() is true once the user has typed, and is false after a text set by the program,
    // so an untouched editor still takes the newly arrived text.
    if (const auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified()) return;
    QStyledItemDelegate::setEditorData(editor, index);
}
