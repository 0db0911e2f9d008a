#pragma once

#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <array>
#include <initializer_list>

#include "core/export/SurveyRows.h"

// The card grid of the export screens over its rows: cells are converted only when shown, and
// an edit is kept by the rows as an override of that cell, never written to the archive.
class SurveyGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using EditableColumns = std::array<bool, kGridColumnCount>;

    SurveyGridModel(const EditableColumns& editable, QObject* parent = nullptr);

    // The flags of the given columns set, the others clear.
    static EditableColumns editableColumns(std::initializer_list<GridColumn> columns);

    // The grid's own header texts and column widths (the exported header row has others).
    static QString headerText(GridColumn column);
    static int columnWidth(GridColumn column);

    void setRows(SurveyRows rows);
    const SurveyRows& rows() const { return m_rows; }
    bool isEditable(GridColumn column) const { return m_editable[std::size_t(column)]; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    EditableColumns m_editable;
    SurveyRows m_rows;
};

// The grid's cell editor: a row whose card arrives while one of its cells is being edited (an
// archive on a server reads the rows off the window's thread) leaves what the user has typed
// in place, instead of putting the stored text back into the editor.
class SurveyGridDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
};
