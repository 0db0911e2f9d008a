#pragma once

class QAccessibleInterface;
class QTableView;

// The accessible table of a grid, for assistive technology. Its children are numbered as Qt's
// own table numbers them in the focus and selection events of the view (a row of column
// headers first, a row header before each row), but a cell shows only while it is on screen:
// cells and headers scrolled away are off screen, hidden headers are invisible. Every answer
// takes the same time for a million rows as for ten: no query walks the rows.
QAccessibleInterface* newAccessibleGrid(QTableView* grid);
