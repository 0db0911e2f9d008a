// What a screen reader learns of the program's grids: only the rows on screen show, the hidden
// row headers never do, the column headers read their captions, and the current cell has the
// focus. Each grid holds more rows than fit, so that most of them are scrolled away.
#include <QAccessible>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/EveryScreen.h"
#include "support/FilledGrids.h"
#include "support/TestEnvironment.h"

namespace {

// Row count that the grid makers fill and the checks work from: the last row is 2999, and the
// middle one, kRows / 2, is 1500. The count must stay well above what fits on a screen, or the
// "scrolled away" checks lose their meaning.
constexpr int kRows = 3000;

QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

// Both flags must be clear. A hidden part is invisible, a cell scrolled out of view is only
// offscreen, and either one means that the user does not see it.
bool showing(const QAccessibleInterface* iface) {
    const QAccessible::State s = iface->state();
    return !s.invisible && !s.offscreen;
}

// A grid on its screen, filled with kRows rows, so that most of them are scrolled away.
template <class Screen>
OpenGrid manySurveyRows() {
    return surveyGrid<Screen>(kRows);
}
OpenGrid manySubjects() {
    return rankingGrid(kRows);
}
OpenGrid manyBackups() {
    return backupGrid(kRows);
}

using GridMaker = std::function<OpenGrid()>;

// The child of `table` that Qt's table view names in its events for the row header of `row`.
QAccessibleInterface* rowHeaderSlot(QAccessibleInterface* table, int row) {
    // Children run row by row, the column headers first, and each row starts with a slot for its
    // row header. With the three columns of the backup grid a row takes four slots, so row 0 has
    // its header at child 4 and row 1 at child 8.
    return table->child((row + 1) * (table->tableInterface()->columnCount() + 1));
}

}  // namespace

// QTest::addColumn and QFETCH carry a GridMaker only once it is a known metatype. The macro
// specialises a Qt template, so it stands at global scope, after the unnamed namespace and before
// the first use.
Q_DECLARE_METATYPE(GridMaker)

class TestAccessibleGrids : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;
    // Keeps the screen alive for as long as a test uses the plain grid pointer taken from it.
    OpenGrid m_open;

    // Runs the maker of the current data row and hands back its grid, ready to read. It returns
    // null when the window does not appear or the row count is not kRows, so callers check the
    // result first. QFETCH needs the "make" column, so only tests fed by gridTable can call this.
    QTableView* openGrid() {
        QFETCH(GridMaker, make);
        m_open = make();
        QTableView* grid = m_open.grid;
        if (!QTest::qWaitForWindowExposed(m_open.screen.get())) return nullptr;
        grid->setFocus();
        // The tests count on row 0 being in view at the start, wherever filling the grid left the
        // scroll position.
        grid->scrollToTop();
        return grid->model()->rowCount() == kRows ? grid : nullptr;
    }

private slots:
    // QtTest calls this before each test and each of its data rows, so no grid or scroll position
    // carries over. The environment comes first because the screens are created within it, and
    // cleanup takes things down in the opposite order.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        m_open = {};
        destroyScreens();
        m_env.reset();
    }

    void onlyRowsOnScreenShow_data() { gridTable(); }
    void onlyRowsOnScreenShow() {
        QTableView* grid = openGrid();
        QVERIFY(grid);
        QAccessibleInterface* table = accessible(grid);
        QCOMPARE(table->role(), QAccessible::Table);
        QAccessibleTableInterface* cells = table->tableInterface();
        QVERIFY(cells);
        QCOMPARE(cells->rowCount(), kRows);
        const int columns = grid->model()->columnCount();
        QCOMPARE(cells->columnCount(), columns);
        // The header row and the row header slots count as children too. The backup grid, with
        // three columns, has 3001 * 4 = 12004.
        QCOMPARE(table->childCount(), (kRows + 1) * (columns + 1));

        QAccessibleInterface* first = cells->cellAt(0, 0);
        QAccessibleInterface* last = cells->cellAt(kRows - 1, 0);
        QCOMPARE(first->role(), QAccessible::Cell);
        QCOMPARE(first->text(QAccessible::Name), grid->model()->index(0, 0).data().toString());
        QVERIFY(showing(first));
        QVERIFY(!last->state().invisible);  // there, only scrolled away
        QVERIFY(last->state().offscreen);
        QVERIFY(!showing(cells->cellAt(kRows / 2, columns - 1)));

        grid->scrollToBottom();
        // Both interfaces were fetched before the scroll. Their state is worked out when asked
        // for, so the same two objects now give the opposite answers.
        QVERIFY(showing(last));
        QVERIFY(!showing(first));
        // The same objects all along: a reader keeps hold of what it found.
        QCOMPARE(cells->cellAt(0, 0), first);
        // One past the header slot of the last row. With three columns the slot is child 12000 and
        // the cell child 12001, and looking up by object or by number must agree.
        QCOMPARE(table->indexOfChild(last), kRows * (columns + 1) + 1);
        QCOMPARE(table->child(kRows * (columns + 1) + 1), last);

        // A row scrolled just out of the viewport lies behind the column headers, still
        // within the grid's own frame: it is not showing either.
        grid->scrollToTop();
        // One step of the bar has to push at least one whole row out of view. The check that
        // topRow is above 0 proves it did, and makes topRow - 1 a valid row.
        grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() + 1);
        const int topRow = grid->rowAt(0);
        QVERIFY(topRow > 0);
        QVERIFY(!showing(cells->cellAt(topRow - 1, 0)));
        QVERIFY(showing(cells->cellAt(topRow, 0)));
        // Accessible rectangles are in screen coordinates, so the corner is mapped back to the
        // grid first. The overlap proves that comparing with the grid's whole frame would count
        // this row as showing; only the viewport tells it apart.
        QVERIFY(grid->rect().intersects(
            QRect(grid->mapFromGlobal(cells->cellAt(topRow - 1, 0)->rect().topLeft()),
                  cells->cellAt(topRow - 1, 0)->rect().size())));
    }

    void hiddenRowHeadersNeverShow_data() { gridTable(); }
    void hiddenRowHeadersNeverShow() {
        QTableView* grid = openGrid();
        QVERIFY(grid);
        QVERIFY(grid->verticalHeader()->isHidden());
        QAccessibleInterface* table = accessible(grid);
        QAccessibleInterface* corner = table->child(0);
        QVERIFY(corner);
        QVERIFY(corner->state().invisible);
        // Two rows at the top and two far out of view: the header is hidden in both cases, not
        // merely scrolled away.
        for (int row : {0, 1, kRows / 2, kRows - 1}) {
            QAccessibleInterface* header = rowHeaderSlot(table, row);
            QVERIFY(header);
            QCOMPARE(header->role(), QAccessible::RowHeader);
            QVERIFY2(header->state().invisible, qPrintable(QString::number(row)));
            QVERIFY(header->state().offscreen);
            QAccessibleTableCellInterface* cell =
                table->tableInterface()->cellAt(row, 0)->tableCellInterface();
            QVERIFY(cell);
            // A cell must not refer a reader to a header that is hidden. The row number still
            // comes from the cell itself.
            QVERIFY(cell->rowHeaderCells().isEmpty());
            QCOMPARE(cell->rowIndex(), row);
        }
    }

    void columnHeadersReadTheirCaptions_data() { gridTable(); }
    void columnHeadersReadTheirCaptions() {
        QTableView* grid = openGrid();
        QVERIFY(grid);
        QAccessibleInterface* table = accessible(grid);
        const int columns = grid->model()->columnCount();
        QVERIFY(columns > 1);
        grid->scrollToBottom();  // the headers stay where they are
        for (int column = 0; column < columns; ++column) {
            const QString caption = grid->model()->headerData(column, Qt::Horizontal).toString();
            QVERIFY(!caption.isEmpty());
            // Child 0 is the corner, so the header of column 0 is child 1.
            QAccessibleInterface* header = table->child(column + 1);
            QCOMPARE(header->role(), QAccessible::ColumnHeader);
            QCOMPARE(header->text(QAccessible::Name), caption);
            // Asked from the last row, far from the headers, a cell must still name exactly one
            // header, and it must be the very object that the table lists as its child.
            const auto named = table->tableInterface()
                                   ->cellAt(kRows - 1, column)
                                   ->tableCellInterface()
                                   ->columnHeaderCells();
            QCOMPARE(named.size(), 1);
            QCOMPARE(named.first(), header);
        }
        QVERIFY(showing(table->child(1)));
        // Applies only where the last column starts beyond the right edge of the viewport. In a
        // grid whose columns fit, or where the last one is partly in view, there is nothing to
        // check.
        if (grid->columnViewportPosition(columns - 1) >= grid->viewport()->width()) {
            QVERIFY(!showing(table->child(columns)));
        }
    }

    void currentCellHasTheFocus_data() { gridTable(); }
    void currentCellHasTheFocus() {
        QTableView* grid = openGrid();
        QVERIFY(grid);
        QAccessibleInterface* table = accessible(grid);
        QAccessibleTableInterface* cells = table->tableInterface();
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QCOMPARE(table->focusChild(), cells->cellAt(0, 1));
        QVERIFY(cells->cellAt(0, 1)->state().focused);

        const QModelIndex far = grid->model()->index(kRows - 10, 0);
        grid->setCurrentIndex(far);
        grid->scrollTo(far);
        // Fetched again after the move, since the focus child follows the current index. The old
        // cell must also drop its focused flag, or a reader would find two.
        QAccessibleInterface* focused = table->focusChild();
        QCOMPARE(focused, cells->cellAt(kRows - 10, 0));
        QVERIFY(focused->state().focused);
        QVERIFY(showing(focused));
        QVERIFY(!cells->cellAt(0, 1)->state().focused);
        QCOMPARE(focused->tableCellInterface()->rowIndex(), kRows - 10);
        QCOMPARE(focused->text(QAccessible::Name), far.data().toString());
    }

    // Rows taken away take their cells with them, even those a reader still holds.
    void cellsGoWithTheirRows() {
        m_open = manyBackups();
        QVERIFY(QTest::qWaitForWindowExposed(m_open.screen.get()));
        QAccessibleInterface* table = accessible(m_open.grid);
        QAccessibleInterface* last = table->tableInterface()->cellAt(kRows - 1, 2);
        QCOMPARE(last->text(QAccessible::Name), QStringLiteral("copia-%1.pro").arg(kRows - 1));
        // The id is taken while the cell exists. After the removal `last` may point to a deleted
        // object, so the lookup goes by id and does not touch the pointer.
        const QAccessible::Id id = QAccessible::uniqueId(last);
        // Takes away rows 1500 to 2999. The 1500 left, with the header row and four slots each,
        // give 1501 * 4 = 6004 children.
        m_open.grid->model()->removeRows(kRows / 2, kRows - kRows / 2);
        QCOMPARE(table->tableInterface()->rowCount(), kRows / 2);
        QCOMPARE(table->childCount(), (kRows / 2 + 1) * 4);
        QVERIFY(!table->tableInterface()->cellAt(kRows - 1, 2));
        QAccessibleInterface* kept = QAccessible::accessibleInterface(id);
        // Two outcomes are right: the id is no longer known, or its object remains but reports
        // itself invalid.
        QVERIFY(!kept || !kept->isValid());
        QCOMPARE(table->tableInterface()->cellAt(kRows / 2 - 1, 2)->text(QAccessible::Name),
                 QStringLiteral("copia-%1.pro").arg(kRows / 2 - 1));
    }

private:
    // Data shared by the tests that run on each grid. The makers are wrapped in GridMaker
    // explicitly because the type streamed into a row must match the type of its column, and a
    // bare function does not.
    void gridTable() {
        QTest::addColumn<GridMaker>("make");
        QTest::newRow("frmExpChiamate/grdRecords") << GridMaker(manySurveyRows<TfrmExpChiamate>);
        QTest::newRow("frmRiepChiamateOggi/grdRecords")
            << GridMaker(manySurveyRows<TfrmRiepChiamateOggi>);
        QTest::newRow("frmRiepCosti/grdClassifica") << GridMaker(manySubjects);
        QTest::newRow("frmManutenzione/tblBackup") << GridMaker(manyBackups);
    }
};

QTEST_MAIN(TestAccessibleGrids)
#include "tst_accessiblegrids.moc"
