// What a keyboard user with a screen reader meets: one Tab stop per command in the order of the
// screen, and a date picker whose days, headers and buttons read as words.
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"

namespace {

// An object without an accessible interface gives an empty name, so the check for blank names
// reports it instead of the test crashing.
QString nameOf(QObject* object) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// Turns the name in a data row into the screen itself. A name other than the first two falls
// through to the register.
QWidget* screenNamed(const QString& name) {
    if (name == u"frmAvvio") return screens().frmAvvio();
    if (name == u"frmMenuGradimento") return screens().frmMenuGradimento();
    return screens().frmSondaggi();
}

}  // namespace

// Drives the screens with real key events and compares what the accessible tree then says. Key
// focus exists only in an active window, so the tests wait for activation, not just for the window
// to appear. The calendar tests start from openPicker and reach the day grid through days() and
// daysTable(), which need the picker to be open.
class TestAccessibleKeyboard : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;
    // Owned by the test and created over the register, so cleanup resets it before the screens are
    // destroyed.
    std::unique_ptr<TfrmCalendario> m_picker;

    // The picker over the register, on 24 December 2026.
    TfrmCalendario* openPicker() {
        screens().frmSondaggi()->ShowScreen();
        m_picker = std::make_unique<TfrmCalendario>(screens().frmSondaggi());
        // A fixed day keeps the expected dates independent of today. It is a Thursday near the end
        // of a month and a year, so short moves from it cross into both.
        m_picker->calAppuntamenti->setSelectedDate(QDate(2026, 12, 24));
        m_picker->show();
        m_picker->activateWindow();
        // Null when the window does not become active; callers check this before they send keys or
        // ask for the focus.
        if (!QTest::qWaitForWindowActive(m_picker.get())) return nullptr;
        return m_picker.get();
    }
    // Finds the table inside QCalendarWidget by the object name that Qt gives it, as the calendar
    // has no public accessor for its view.
    QTableView* days() const {
        return m_picker->calAppuntamenti->findChild<QTableView*>(
            QStringLiteral("qt_calendar_calendarview"));
    }
    QAccessibleTableInterface* daysTable() const {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(days());
        return iface ? iface->tableInterface() : nullptr;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        m_picker.reset();
        destroyScreens();
        m_env.reset();
    }

    // --- Tab -------------------------------------------------------------------------------

    void tabStopsOncePerCommandInTheOrderOfTheScreen_data() {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QStringList>("stops");
        QTest::newRow("launcher") << "frmAvvio"
                                  << QStringList{"imgInfo",  "imgManutenzione", "imgGuida",
                                                 "btnApp01", "btnApp02",        "imgCopyright",
                                                 "imgSito",  "imgEsci"};
        QTest::newRow("indices menu")
            << "frmMenuGradimento"
            << QStringList{"btnProdotti", "btnDipendenti", "imgGuida", "imgEsci"};
    }
    void tabStopsOncePerCommandInTheOrderOfTheScreen() {
        QFETCH(QString, screen);
        QFETCH(QStringList, stops);
        QWidget* w = screenNamed(screen);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        QWidget* first = w->findChild<QWidget*>(stops.first());
        QVERIFY(first);
        // The walk needs a known start: where the focus lies when a screen opens is not what is
        // tested here.
        first->setFocus(Qt::TabFocusReason);
        QStringList visited;
        QStringList names;
        for (int i = 0; i < stops.size(); ++i) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY(focus);
            // Recorded before Tab is pressed, so the first stop is in the list and the last press
            // only has to lead back to it. On the launcher, eight presses record eight stops and
            // end on imgInfo again. An extra stop would shift the list or leave the focus
            // elsewhere.
            visited << focus->objectName();
            names << nameOf(focus);
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(visited, stops);
        QCOMPARE(QApplication::focusWidget(), first);
        // Each stop is a command of its own: named, and by a name no other stop has.
        for (const QString& name : std::as_const(names)) {
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(names.join(u'|')));
            // Two stops with one name would sound alike to a listener, so each name may occur once
            // in the list.
            QCOMPARE(names.count(name), 1);
        }
    }

    // --- The date picker -------------------------------------------------------------------

    void pickerIsAModalDialog() {
        QVERIFY(openPicker());
        QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(m_picker.get());
        QCOMPARE(dialog->role(), QAccessible::Dialog);
        QVERIFY(dialog->state().modal);
    }

    void monthButtonsAreNamed_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::newRow("previous") << "qt_calendar_prevmonth"
                                  << "Mese precedente";
        QTest::newRow("next") << "qt_calendar_nextmonth"
                              << "Mese successivo";
    }
    void monthButtonsAreNamed() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QVERIFY(openPicker());
        // These are the object names Qt gives the calendar's own buttons. A null result here means
        // that the calendar is built differently, not that a name is wrong.
        auto* b = m_picker->calAppuntamenti->findChild<QToolButton*>(button);
        QVERIFY(b);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(b);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), name);
    }

    // The focus is on the day grid, named, and on its current day, read as a date in words.
    void focusIsOnTheDayReadAsADate() {
        QVERIFY(openPicker());
        // The focus must be on the inner table, not on the calendar around it, because a reader
        // follows the focus widget to its current cell.
        QCOMPARE(QApplication::focusWidget(), days());
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(days());
        QCOMPARE(grid->role(), QAccessible::Table);
        QCOMPARE(grid->text(QAccessible::Name), QStringLiteral("Calendario"));
        QAccessibleInterface* day = grid->focusChild();
        QVERIFY(day);
        QCOMPARE(day->role(), QAccessible::Cell);
        QCOMPARE(day->text(QAccessible::Name), QStringLiteral("giovedì 24 dicembre 2026"));
        QVERIFY(day->state().focused);

        QTest::keyClick(days(), Qt::Key_Right);
        // The focus child is asked for again after each key, as another cell is now the current
        // one. Right goes from 24 to 25 December, and Page Down keeps the day number and lands on
        // 25 January 2027.
        QCOMPARE(grid->focusChild()->text(QAccessible::Name),
                 QStringLiteral("venerdì 25 dicembre 2026"));
        // Page Down turns to the next month; its days read as theirs.
        QTest::keyClick(days(), Qt::Key_PageDown);
        QCOMPARE(grid->focusChild()->text(QAccessible::Name),
                 QStringLiteral("lunedì 25 gennaio 2027"));
    }

    // Six weeks of days, also those of the months before and after, each read as its date:
    // forty-two days one after the other.
    void everyDayReadsAsItsDate() {
        QVERIFY(openPicker());
        QAccessibleTableInterface* table = daysTable();
        QVERIFY(table);
        QCOMPARE(table->columnCount(), 7);
        QCOMPARE(table->rowCount(), 7);  // the weekday names, then six weeks
        QStringList names;
        // Starts at 1 to pass over the weekday names. Going row by row puts the days in calendar
        // order, which the loop over the dates below depends on.
        for (int row = 1; row < 7; ++row)
            for (int column = 0; column < 7; ++column)
                names << table->cellAt(row, column)->text(QAccessible::Name);
        // Fixed dates from three months tie the grid to December 2026. The sequence check that
        // follows starts from whatever the grid shows first, so alone it would accept any other
        // month.
        for (const char* date :
             {"lunedì 30 novembre 2026", "martedì 1 dicembre 2026", "giovedì 24 dicembre 2026",
              "giovedì 31 dicembre 2026", "venerdì 1 gennaio 2027"})
            QVERIFY2(names.contains(QString::fromUtf8(date)), qPrintable(names.join(u'|')));
        const QLocale italian(QLocale::Italian, QLocale::Italy);
        const QString format = QStringLiteral("dddd d MMMM yyyy");
        // Reads the first name back into a date and expects one day more for each cell. If the
        // grid starts on 30 November, index 24 must read 24 December and index 41 must read 10
        // January.
        const QDate first = italian.toDate(names.first(), format);
        QVERIFY2(first.isValid(), qPrintable(names.first()));
        for (int i = 0; i < names.size(); ++i)
            QCOMPARE(names[i], italian.toString(first.addDays(i), format));
    }

    // The weekday headers read as the weekdays' names, in the calendar's order.
    void weekdayHeadersReadTheirNames() {
        QVERIFY(openPicker());
        const QStringList week = {"lunedì",  "martedì", "mercoledì", "giovedì",
                                  "venerdì", "sabato",  "domenica"};
        // Qt counts Monday as 1 and Sunday as 7, while `week` starts with Monday at 0. For a
        // calendar starting on Sunday this gives 6: column 0 reads week[6], "domenica", and column
        // 1 wraps round to week[0], "lunedì".
        const int firstDay = int(m_picker->calAppuntamenti->firstDayOfWeek()) - 1;
        QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(days());
        QAccessibleTableInterface* table = daysTable();
        for (int column = 0; column < 7; ++column) {
            const QString expected = week[(firstDay + column) % 7];
            QCOMPARE(table->cellAt(0, column)->text(QAccessible::Name), expected);
            // A reader may ask for the header text in several ways: through the cell in row 0, the
            // column description or the header child. All three must agree.
            QCOMPARE(table->columnDescription(column), expected);
            // The column headers, first children of the grid after its corner.
            QAccessibleInterface* header = grid->child(1 + column);
            QCOMPARE(header->role(), QAccessible::ColumnHeader);
            QCOMPARE(header->text(QAccessible::Name), expected);
        }
    }

    // Enter on a day imports it, as "Importa" does, for the register's supply date only.
    void enterOnADayImportsIt_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("imports");
        QTest::newRow("register's supply date") << "sondaggi_datapro" << true;
        QTest::newRow("another caller") << "sondaggi" << false;
    }
    void enterOnADayImportsIt() {
        QFETCH(QString, tag);
        QFETCH(bool, imports);
        QVERIFY(openPicker());
        // The tag tells the picker who opened it, and it alone makes the difference between the
        // two rows: the keys pressed are the same.
        m_picker->setCallerTag(tag);
        QSignalSpy picked(m_picker.get(), &TfrmCalendario::datePicked);
        // Down moves one week, from 24 to 31 December. The imported date therefore shows that
        // Enter takes the day under the focus, not the one first selected.
        QTest::keyClick(days(), Qt::Key_Down);
        QTest::keyClick(days(), Qt::Key_Return);
        QCOMPARE(picked.size(), imports ? 1 : 0);
        if (imports) {
            QCOMPARE(picked.first().first().toDate(), QDate(2026, 12, 31));
            QVERIFY(!m_picker->isVisible());
            QCOMPARE(m_picker->result(), int(QDialog::Accepted));
        } else {
            // For another caller Enter emits nothing and leaves the picker open.
            QVERIFY(m_picker->isVisible());
        }
    }
};

QTEST_MAIN(TestAccessibleKeyboard)
#include "tst_accessiblekeyboard.moc"
