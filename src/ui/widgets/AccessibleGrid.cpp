/*
 * Presents a table view to assistive technology as a table whose children are the data cells, the
 * header cells and the corner. Requests for a child, whether by number, by screen point, by focus
 * or from a cell asking for its headers, end in GridInterface::at(), which finds or makes the cell
 * for a place. A cell holds just the view and its place, so its text, position and state come from
 * the view, its model and its GridCellNames child, if it has one. Selection requests go the other
 * way, into the view's selection model, within the limits of the view's selection mode and
 * behaviour.
 */
#include "ui/widgets/AccessibleGrid.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QTableView>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace {

// A child's place in the grid: row -1 holds the column headers, column -1 the row headers, and
// both -1 is the corner between the two headers.
struct Place {
    int row = 0;
    int column = 0;
    bool isData() const { return row >= 0 && column >= 0; }
    bool isCorner() const { return row < 0 && column < 0; }
    friend bool operator==(Place a, Place b) { return a.row == b.row && a.column == b.column; }
};

// QHash finds this by argument type for the keys of GridInterface::m_cells. It mixes the same two
// fields that operator== compares; a field added to one must be added to the other, or equal
// places could hash apart.
size_t qHash(Place place, size_t seed = 0) {
    return qHashMulti(seed, place.row, place.column);
}

// Moves a rectangle from the coordinates of `area` to those of the screen. An empty one comes back
// as a null rectangle, which state() reads as not drawn.
QRect onScreen(const QWidget* area, const QRect& rect) {
    return rect.isEmpty() ? QRect() : rect.translated(area->mapToGlobal(QPoint(0, 0)));
}

// Whether `area` is shown and shows some of `rect`, given in screen coordinates.
bool shows(const QWidget* area, const QRect& rect) {
    // One shared pixel is enough: in a viewport 300 high, a cell from 290 to 320 counts as shown,
    // one from 310 to 340 does not.
    return area->isVisible() && !rect.isEmpty() &&
           QRect(area->mapToGlobal(QPoint(0, 0)), area->size()).intersects(rect);
}

// Declared ahead because a cell needs its grid to reach the header cells, while GridInterface is
// defined after GridCell.
QAccessibleInterface* childAtPlace(QTableView* view, Place place);

// Looks among the view's direct children, where the GridCellNames constructor puts itself. Gives
// null when the view has no such object, and the callers then fall back on the model.
const GridCellNames* namesOf(const QTableView* view) {
    return view ? view->findChild<const GridCellNames*>(QString(), Qt::FindDirectChildrenOnly)
                : nullptr;
}

// A data cell, a column or row header cell, or the corner: what it says and where it is are
// read from the view each time it is asked, so that it follows scrolling and editing.
class GridCell : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    GridCell(QTableView* view, Place place) : m_view(view), m_place(place) {}

    Place place() const { return m_place; }
    const QTableView* view() const { return m_view; }

    // Tests the upper bounds alone, so that the -1 of the headers passes: with 3 rows, rows -1 to
    // 2 are valid and row 3 is not. A model without rows still has its column headers. The other
    // methods check this before they use index(), header() or read().
    bool isValid() const override {
        const QAbstractItemModel* model = m_view ? m_view->model() : nullptr;
        return model && m_place.row < model->rowCount(m_view->rootIndex()) &&
               m_place.column < model->columnCount(m_view->rootIndex());
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        return QAccessible::queryAccessibleInterface(m_view);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QAccessible::Role role() const override {
        if (m_place.isData()) return QAccessible::Cell;
        if (m_place.isCorner()) return QAccessible::Pane;
        return m_place.row < 0 ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }

    // For a name, the GridCellNames object is asked first, then the model's accessible text, then
    // what the cell displays; an empty answer passes the question on. Column headers are asked for
    // with row -1, while row headers and the corner, in column -1, go straight to the model.
    QString text(QAccessible::Text t) const override {
        if (!isValid()) return QString();
        if (t == QAccessible::Description) return read(Qt::AccessibleDescriptionRole);
        if (t != QAccessible::Name) return QString();
        if (const GridCellNames* names = namesOf(m_view); names && m_place.column >= 0) {
            QString named = names->name(m_place.row, m_place.column);
            if (!named.isEmpty()) return named;
        }
        const QString own = read(Qt::AccessibleTextRole);
        return own.isEmpty() ? read(Qt::DisplayRole) : own;
    }
    // Name and value are both taken as the cell's content and written through the model, but just
    // where the model marks the cell as editable. Headers and the corner are never changed.
    void setText(QAccessible::Text t, const QString& text) override {
        if ((t != QAccessible::Name && t != QAccessible::Value) || !isValid() || !m_place.isData())
            return;
        if (index().flags() & Qt::ItemIsEditable) m_view->model()->setData(index(), text);
    }

    QRect rect() const override {
        if (!isValid()) return QRect();
        if (m_place.isData()) return onScreen(m_view->viewport(), m_view->visualRect(index()));
        const QHeaderView* columns = m_view->horizontalHeader();
        const QHeaderView* rows = m_view->verticalHeader();
        // The corner has no section of its own, so its place is put together from both headers:
        // left edge and width from the row header, top edge and height from the column header.
        // With a row header 30 wide and a column header 20 high it measures 30 by 20. With either
        // header hidden there is no corner.
        if (m_place.isCorner()) {
            if (columns->isHidden() || rows->isHidden()) return QRect();
            return QRect(
                QPoint(rows->mapToGlobal(QPoint(0, 0)).x(), columns->mapToGlobal(QPoint(0, 0)).y()),
                QSize(rows->width(), columns->height()));
        }
        const QHeaderView* h = header();
        // A column header is found by its column and a row header by its row, since the other
        // number is -1.
        const int section = m_place.row < 0 ? m_place.column : m_place.row;
        if (h->isSectionHidden(section)) return QRect();
        // The position already allows for scrolling: a section that starts at 200 in a header
        // scrolled by 50 is at 150.
        const int at = h->sectionViewportPosition(section);
        const int size = h->sectionSize(section);
        const QWidget* area = h->viewport();
        return onScreen(area, h->orientation() == Qt::Horizontal
                                  ? QRect(at, 0, size, area->height())
                                  : QRect(0, at, area->width(), size));
    }

    QAccessible::State state() const override {
        QAccessible::State s;
        if (!isValid()) {
            // A cell may be asked for its state after its row, its column or the view has gone; it
            // then reports itself as out of sight, and nothing below touches the model.
            s.invisible = s.offscreen = true;
            return s;
        }
        const QRect where = rect();
        const QWidget* area = m_place.isData()     ? m_view->viewport()
                              : m_place.isCorner() ? static_cast<const QWidget*>(m_view)
                                                   : header()->viewport();
        // A hidden header, row or column is not drawn at all; a cell scrolled away only
        // waits out of sight.
        s.invisible = !area->isVisible() || where.isEmpty();
        s.offscreen = s.invisible || !shows(area, where);
        // Headers and the corner stop here: they have no model index, so the selection, focus and
        // check marks below do not apply to them.
        if (!m_place.isData()) {
            s.disabled = !m_view->isEnabled();
            return s;
        }
        const QModelIndex i = index();
        const Qt::ItemFlags flags = i.flags();
        s.disabled = !m_view->isEnabled() || !(flags & Qt::ItemIsEnabled);
        // Focused means that this is the view's current cell, whether or not the view itself has
        // the keyboard focus. Selected is separate, as the current cell need not be selected.
        if (const QItemSelectionModel* selection = m_view->selectionModel()) {
            s.selected = selection->isSelected(i);
            s.focused = selection->currentIndex() == i;
        }
        if (flags & Qt::ItemIsSelectable) {
            s.selectable = s.focusable = true;
            s.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
            s.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
        }
        if (flags & Qt::ItemIsUserCheckable) {
            s.checkable = true;
            s.checked = i.data(Qt::CheckStateRole).toInt() == Qt::Checked;
        }
        return s;
    }

    // Just data cells offer the table cell interface; headers and the corner are known by their
    // role alone.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface && m_place.isData())
            return static_cast<QAccessibleTableCellInterface*>(this);
        return nullptr;
    }

    bool isSelected() const override {
        return isValid() && m_view->selectionModel() &&
               m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        return headerCell(m_view->horizontalHeader(), {-1, m_place.column});
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override {
        return headerCell(m_view->verticalHeader(), {m_place.row, -1});
    }
    int columnIndex() const override { return m_place.column; }
    int rowIndex() const override { return m_place.row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return parent(); }

private:
    // Needs a live view with a model, so callers check isValid() first. A header's -1 gives an
    // invalid index, which the selection model reports as not selected.
    QModelIndex index() const {
        return m_view->model()->index(m_place.row, m_place.column, m_view->rootIndex());
    }
    // Meant for header cells alone: a data cell would get the row header here and the corner the
    // column header, so rect() and state() deal with those two kinds first.
    QHeaderView* header() const {
        return m_place.row < 0 ? m_view->horizontalHeader() : m_view->verticalHeader();
    }
    QString read(int role) const {
        const QAbstractItemModel* model = m_view->model();
        if (m_place.isData()) return model->data(index(), role).toString();
        if (m_place.isCorner()) return QString();
        if (m_place.row < 0)
            return model->headerData(m_place.column, Qt::Horizontal, role).toString();
        return model->headerData(m_place.row, Qt::Vertical, role).toString();
    }
    // A header the user cannot see labels nothing.
    QList<QAccessibleInterface*> headerCell(const QHeaderView* header, Place place) const {
        if (!m_view || header->isHidden() || !m_place.isData()) return {};
        // Goes through the grid rather than making a new cell, so that a header reached from a
        // data cell is the same object as the one among the grid's children.
        QAccessibleInterface* cell = childAtPlace(m_view, place);
        return cell ? QList<QAccessibleInterface*>{cell} : QList<QAccessibleInterface*>{};
    }

    // Becomes null when the view is destroyed, which isValid() then notices.
    QPointer<QTableView> m_view;
    Place m_place;
};

// The grid itself. Its cells are made when first asked for and kept, so that each keeps its
// identity on the bus; a change of the model's rows or columns lets them all go.
class GridInterface : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit GridInterface(QTableView* view) : QAccessibleWidget(view, QAccessible::Table) {}
    // The cells are registered with QAccessible and not owned through pointers here, so they must
    // be let go explicitly or they would stay registered after the grid's interface.
    ~GridInterface() override { forget(); }

    QTableView* view() const { return static_cast<QTableView*>(widget()); }

    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    // Counts one row and one column more than the model for the headers: 3 rows and 4 columns make
    // 4 x 5 = 20 children. Hidden headers count too, so hiding one does not renumber the cells;
    // state() marks them invisible. The product is taken in 64 bits and capped at the largest int.
    int childCount() const override {
        if (!view()->model()) return 0;
        const qint64 count = qint64(rows() + 1) * (columns() + 1);
        return int(std::min<qint64>(count, std::numeric_limits<int>::max()));
    }
    // Children are numbered row by row from the corner. With 4 columns there are 5 to a row: child
    // 0 is the corner, children 1 to 4 the column headers, child 5 the first row header, and child
    // 7 has 7 / 5 - 1 = 0 and 7 % 5 - 1 = 1, so row 0, column 1.
    QAccessibleInterface* child(int i) const override {
        if (i < 0 || i >= childCount()) return nullptr;
        const int perRow = columns() + 1;
        return at({i / perRow - 1, i % perRow - 1});
    }
    // The inverse of child(), and the two must change together: row 0, column 1 of 4 columns gives
    // 1 x 5 + 1 + 1 = 7. A cell of another view, or one no longer valid, is no child of this grid.
    int indexOfChild(const QAccessibleInterface* child) const override {
        const auto* cell = dynamic_cast<const GridCell*>(child);
        if (!cell || cell->view() != view() || !cell->isValid()) return -1;
        return (cell->place().row + 1) * (columns() + 1) + cell->place().column + 1;
    }
    // Takes a screen point and tries the data area first, then the two headers. The point is made
    // a rectangle of one pixel because shows() tests rectangles.
    QAccessibleInterface* childAt(int x, int y) const override {
        const QRect point(x, y, 1, 1);
        const QWidget* viewport = view()->viewport();
        if (shows(viewport, point)) {
            const QModelIndex index = view()->indexAt(viewport->mapFromGlobal(point.topLeft()));
            return index.isValid() ? at({index.row(), index.column()}) : nullptr;
        }
        for (const QHeaderView* header : {view()->horizontalHeader(), view()->verticalHeader()}) {
            if (!shows(header->viewport(), point)) continue;
            const int section =
                header->logicalIndexAt(header->viewport()->mapFromGlobal(point.topLeft()));
            // The point is on the header but past its last section.
            if (section < 0) return nullptr;
            return header->orientation() == Qt::Horizontal ? at({-1, section}) : at({section, -1});
        }
        return nullptr;
    }
    QAccessibleInterface* focusChild() const override {
        const QModelIndex current = view()->currentIndex();
        return current.isValid() ? at({current.row(), current.column()}) : nullptr;
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    // Counts in the model's rows and columns, without headers: cellAt(0, 0) is the first data
    // cell, while child(0) is the corner. The bounds check keeps -1 from reaching a header through
    // at().
    QAccessibleInterface* cellAt(int row, int column) const override {
        if (row < 0 || column < 0 || row >= rows() || column >= columns()) return nullptr;
        return at({row, column});
    }
    int rowCount() const override { return rows(); }
    int columnCount() const override { return columns(); }
    // Asks with row -1, as GridCell::text() does for a column header, so that the description and
    // the header's name agree when GridCellNames supplies them.
    QString columnDescription(int column) const override {
        if (const GridCellNames* names = namesOf(view())) {
            QString named = names->name(-1, column);
            if (!named.isEmpty()) return named;
        }
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString()
                               : QString();
    }
    QString rowDescription(int row) const override {
        return view()->model() ? view()->model()->headerData(row, Qt::Vertical).toString()
                               : QString();
    }

    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    int selectedColumnCount() const override { return int(selectedColumns().size()); }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    QList<QAccessibleInterface*> selectedCells() const override {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes())
            if (QAccessibleInterface* cell = at({index.row(), index.column()})) cells << cell;
        return cells;
    }
    // Lists the columns selected from top to bottom, not those that merely hold a selected cell;
    // selectedRows() does the same for rows. Three cells selected in a row of four give a
    // selectedCellCount() of 3 and a selectedRowCount() of 0.
    QList<int> selectedColumns() const override {
        QList<int> found;
        if (const QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedColumns()) found << index.column();
        return found;
    }
    QList<int> selectedRows() const override {
        QList<int> found;
        if (const QItemSelectionModel* selection = view()->selectionModel())
            for (const QModelIndex& index : selection->selectedRows()) found << index.row();
        return found;
    }
    bool isColumnSelected(int column) const override {
        return view()->selectionModel() &&
               view()->selectionModel()->isColumnSelected(column, view()->rootIndex());
    }
    bool isRowSelected(int row) const override {
        return view()->selectionModel() &&
               view()->selectionModel()->isRowSelected(row, view()->rootIndex());
    }
    // Column 0 only serves to name the row; the Rows flag extends the selection to the whole of
    // it. selectColumn() uses row 0 in the same way.
    bool selectRow(int row) override {
        if (!mayPick(QAbstractItemView::SelectRows)) return false;
        return pick(row, 0, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
    bool selectColumn(int column) override {
        if (!mayPick(QAbstractItemView::SelectColumns)) return false;
        return pick(0, column, QItemSelectionModel::Select | QItemSelectionModel::Columns);
    }
    // Unlike selecting, this does not ask mayPick(), since taking a selection away cannot exceed
    // what the view allows.
    bool unselectRow(int row) override {
        return pick(row, 0, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
    }
    bool unselectColumn(int column) override {
        return pick(0, column, QItemSelectionModel::Deselect | QItemSelectionModel::Columns);
    }

    // Changed data leaves the cells in place, as they read their values when asked. Other changes
    // can shift the numbering: after a row is inserted at the top, the cell kept for row 2 would
    // speak for what was row 1.
    void modelChange(QAccessibleTableModelChangeEvent* event) override {
        if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) forget();
    }

    // Gives the one cell for a place, making and registering it if needed, or null for a place the
    // model does not have. It is const because the queries that call it are, hence the mutable
    // members.
    QAccessibleInterface* at(Place place) const {
        // Cells of an earlier model go before any look-up, so that setting another model on the
        // view does not bring back its predecessor's cells.
        if (view()->model() != m_model) {
            forget();
            m_model = view()->model();
        }
        if (const auto found = m_cells.constFind(place); found != m_cells.constEnd()) {
            // The id is looked up again each time, as the interface behind it may be gone. A
            // missing or invalid one is dropped and the code below makes a fresh cell.
            if (QAccessibleInterface* cell = QAccessible::accessibleInterface(*found))
                if (cell->isValid()) return cell;
            QAccessible::deleteAccessibleInterface(*found);
            m_cells.remove(place);
        }
        auto* cell = new GridCell(view(), place);
        // Not yet registered, so it is still ours to delete. From registration on the cell belongs
        // to QAccessible, and it must be removed by its id.
        if (!cell->isValid()) {
            delete cell;
            return nullptr;
        }
        m_cells.insert(place, QAccessible::registerAccessibleInterface(cell));
        return cell;
    }

private:
    int rows() const {
        return view()->model() ? view()->model()->rowCount(view()->rootIndex()) : 0;
    }
    int columns() const {
        return view()->model() ? view()->model()->columnCount(view()->rootIndex()) : 0;
    }
    QModelIndexList selectedIndexes() const {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes()
                                        : QModelIndexList();
    }
    // Picking a whole row (or column) where a single cell is the most one may pick is refused.
    bool mayPick(QAbstractItemView::SelectionBehavior whole) const {
        // A view that selects whole rows refuses columns, and the reverse. Where single items are
        // selected, a whole row is allowed if several may be picked, or if the row is just one
        // cell wide: with single selection, selectRow() is refused in a grid of 4 columns and
        // allowed in a grid of 1.
        const QAbstractItemView::SelectionBehavior behaviour = view()->selectionBehavior();
        if (behaviour != whole && behaviour != QAbstractItemView::SelectItems) return false;
        if (view()->selectionMode() != QAbstractItemView::SingleSelection) return true;
        const int across = whole == QAbstractItemView::SelectRows ? columns() : rows();
        return behaviour == whole || across <= 1;
    }
    bool pick(int row, int column, QItemSelectionModel::SelectionFlags how) {
        QItemSelectionModel* selection = view()->selectionModel();
        // An out-of-range row or column gives an invalid index, and so does any column of a model
        // without rows, as row 0 is missing; the request is then refused.
        const QModelIndex index = view()->model()
                                      ? view()->model()->index(row, column, view()->rootIndex())
                                      : QModelIndex();
        if (!selection || !index.isValid() ||
            view()->selectionMode() == QAbstractItemView::NoSelection)
            return false;
        // The selection model does not know the view's selection mode. Without Clear, a pick made
        // here would add to the earlier one and leave two selections in a view that permits one.
        if ((how & QItemSelectionModel::Select) &&
            view()->selectionMode() == QAbstractItemView::SingleSelection)
            how |= QItemSelectionModel::Clear;
        selection->select(index, how);
        return true;
    }
    // Uses the kept ids and not the view, so the destructor can call it too.
    void forget() const {
        for (const QAccessible::Id id : std::as_const(m_cells))
            QAccessible::deleteAccessibleInterface(id);
        m_cells.clear();
    }

    // Holds ids instead of pointers, so that a cell deleted elsewhere is found missing by look-up
    // rather than reached through a dangling pointer.
    mutable QHash<Place, QAccessible::Id> m_cells;
    // The model the kept cells belong to. It turns null when that model is destroyed, so a new
    // model at the same address is not taken for the old one.
    mutable QPointer<QAbstractItemModel> m_model;
};

// Gives null when the view's accessible interface is not a GridInterface; the cell then reports no
// header.
QAccessibleInterface* childAtPlace(QTableView* view, Place place) {
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(view);
    auto* table = grid ? dynamic_cast<GridInterface*>(grid) : nullptr;
    return table ? table->at(place) : nullptr;
}

}  // namespace

// Being the view's child is what lets namesOf() find this object, and the view deletes it with
// itself.
GridCellNames::GridCellNames(QTableView* view) : QObject(view) {}

// Called by the interface factory in Accessibility.cpp; QAccessible takes ownership of the result.
QAccessibleInterface* newAccessibleGrid(QTableView* grid) {
    return new GridInterface(grid);
}
