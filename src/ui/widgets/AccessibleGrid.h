#pragma once

#include <QObject>

class QAccessibleInterface;
class QTableView;

// Names the cells of a view whose model the program cannot change (a view made by Qt itself),
// in the place of the model's texts: made a child of a view that is read as a grid.
class GridCellNames : public QObject {
    Q_OBJECT
public:
    explicit GridCellNames(QTableView* view);
    // The name of the cell at `row`, `column` of the model, row -1 for the column headers; an
    // empty name leaves the model's text.
    virtual QString name(int row, int column) const = 0;
};

// The accessible table of a grid, for assistive technology. Its children are numbered as Qt's
// own table numbers them in the focus and selection events of the view (a row of column
// headers first, a row header before each row), but a cell shows only while it is on screen:
// cells and headers scrolled away are off screen, hidden headers are invisible. Every answer
// takes the same time for a million rows as for ten: no query walks the rows.
QAccessibleInterface* newAccessibleGrid(QTableView* grid);
