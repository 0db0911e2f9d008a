// The program's tables, lists and charts from the keyboard, as a screen reader's user meets
// them: Tab leaves every table and list (the arrows move inside), and each chart takes the
// focus and reads its figures.
#include <QAccessible>
#include <QApplication>
#include <QChartView>
#include <QListView>
#include <QStandardItemModel>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/record/SampleCards.h"
#include "core/summary/RankingModel.h"
#include "core/summary/SummaryInsight.h"
#include "support/EveryScreen.h"
#include "support/FilledGrids.h"
#include "support/TestEnvironment.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

// A view on its screen, with rows in it; the screen goes with it.
struct OpenView {
    // Owns the screen, and through it the view: letting this go destroys both, so keep the struct
    // for as long as the view is in use.
    std::shared_ptr<QWidget> screen;
    // Borrowed from the screen and never deleted on its own. It stays null for the chart test,
    // which has no item view.
    QAbstractItemView* view = nullptr;
};
using ViewMaker = std::function<OpenView()>;

// Turns the grid helpers' result into an OpenView; sharing the screen pointer keeps the grid alive
// after the helper's own struct is gone.
OpenView fewRows(const OpenGrid& open) {
    return {open.screen, open.grid};
}
template <class Screen>
OpenView surveyRows() {
    return fewRows(surveyGrid<Screen>(5));
}
OpenView subjects() {
    return fewRows(rankingGrid(5));
}
OpenView backups() {
    return fewRows(backupGrid(3));
}

OpenView foundCards() {
    auto screen = std::make_shared<TfrmManutenzione>();
    screen->show();
    // The rows go straight into the list's own model, with no search behind them. The cast holds
    // only while that model is a QStandardItemModel; with another kind it gives null and the loop
    // below would crash.
    auto* model = qobject_cast<QStandardItemModel*>(screen->lstSchede->model());
    for (int i = 0; i < 3; ++i)
        model->appendRow(new QStandardItem(QStringLiteral("Scheda %1").arg(i)));
    return {screen, screen->lstSchede};
}

// Adds no rows itself, so the list may be empty. The test allows for that by choosing a current
// cell only when the model has rows.
template <class Screen>
OpenView cardLines() {
    auto screen = std::make_shared<Screen>(screens().frmSondaggi());
    screen->show();
    return {screen, screen->panContainer->lstRecords};
}

OpenView foundLines() {
    auto screen = std::make_shared<TfrmTrovaChiamate>(screens().frmSondaggi());
    screen->show();
    // The results page, as a search shows it.
    screen->panAvvio->hide();
    // Without this swap of pages the list could stay hidden, and the test's check that the view is
    // visible would fail.
    screen->panContainer->show();
    return {screen, screen->panContainer->lstRecords};
}

OpenView summaryLines() {
    auto screen = std::make_shared<TfrmRiepCosti>(screens().frmMenuRiepCosti());
    screen->show();
    return {screen, screen->lstRecords};
}

// True for the container itself as well as for its descendants: isAncestorOf() is false for the
// widget itself, hence the separate comparison. A null widget, meaning no focus at all, counts as
// outside.
bool inside(const QWidget* w, const QWidget* container) {
    return w && (w == container || container->isAncestorOf(w));
}

}  // namespace

// Lets QTest keep a maker in a data column and QFETCH read it back. The macro has to stand outside
// every namespace.
Q_DECLARE_METATYPE(ViewMaker)

class TestAccessibleViews : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;
    // A member rather than a local, so that the screen lives until cleanup(), also when a failed
    // check leaves the test early.
    OpenView m_open;

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        // The opened screen goes first, since it may have been built on one from screens(); then
        // those screens, then the environment: the reverse of the order in which they were made.
        m_open = {};
        destroyScreens();
        m_env.reset();
    }

    // Holds makers, not open views: QTest runs this function before init(), when the shared
    // screens don't exist yet. Each of the 8 views gives two rows, one per direction, so 16 in
    // all.
    void tabLeavesTheView_data() {
        QTest::addColumn<ViewMaker>("make");
        QTest::addColumn<bool>("forward");
        const std::pair<const char*, ViewMaker> views[] = {
            {"frmExpChiamate/grdRecords", surveyRows<TfrmExpChiamate>},
            {"frmRiepChiamateOggi/grdRecords", surveyRows<TfrmRiepChiamateOggi>},
            {"frmRiepCosti/grdClassifica", subjects},
            {"frmRiepCosti/lstRecords", summaryLines},
            {"frmManutenzione/tblBackup", backups},
            {"frmManutenzione/lstSchede", foundCards},
            {"frmTrovaChiamate/lstRecords", foundLines},
            {"frmRicontatta/lstRecords", cardLines<TfrmRicontatta>},
        };
        for (const auto& [name, make] : views) {
            QTest::addRow("%s Tab", name) << make << true;
            QTest::addRow("%s Shift+Tab", name) << make << false;
        }
    }
    void tabLeavesTheView() {
        QFETCH(ViewMaker, make);
        QFETCH(bool, forward);
        m_open = make();
        QAbstractItemView* view = m_open.view;
        // Focus needs a shown and active window. Activation may arrive later through the event
        // loop, which is why the focus is then awaited with QTRY_COMPARE instead of being checked
        // once.
        QVERIFY(QTest::qWaitForWindowExposed(m_open.screen.get()));
        QVERIFY(view->isVisible());
        m_open.screen->activateWindow();
        view->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        // The keys travel from a cell inside: the first one when the view holds rows.
        if (view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));

        // Going backwards is sent as Tab with Shift held, which QWidget treats like Backtab. A
        // view with tab key navigation on would move to another cell here and keep the focus.
        QTest::keyClick(view, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        // Focus on a child of the view, such as a cell's editor, still counts as not having left.
        // On failure the message names the widget that holds the focus.
        QVERIFY2(now && !inside(now, view),
                 qPrintable(now ? now->objectName() + QStringLiteral(" (") +
                                      QString::fromLatin1(now->metaObject()->className()) + u')'
                                : QStringLiteral("nothing")));
        // Leaving the view is not enough: the focus must land on another widget of the same
        // screen.
        QVERIFY(inside(now, m_open.screen.get()));
        // Also for a list that shows no lines here.
        QVERIFY(!view->tabKeyNavigation());
    }

    // From the tab of a chart's page, Tab reaches the chart, and what it reads on getting the
    // focus holds its figures: the count of each score, the average of each period.
    void chartsTakeTheFocusWithTheirFigures_data() {
        // The index of the tab to open, which decides which figures are expected: 0 for the
        // scores, 1 for the periods.
        QTest::addColumn<int>("page");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("distribution")
            << 0
            << QStringList{QStringLiteral("voto 0: 1"), QStringLiteral("voto 7: 4"),
                           QStringLiteral("voto 10: 12")};
        QTest::newRow("trend") << 1
                               << QStringList{QStringLiteral("gen 2026: 7,50"),
                                              QStringLiteral("mar 2026: 9,25")};
    }
    void chartsTakeTheFocusWithTheirFigures() {
        QFETCH(int, page);
        QFETCH(QStringList, figures);
        auto screen = std::make_shared<TfrmRiepCosti>(screens().frmMenuRiepCosti());
        m_open = {screen, nullptr};
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
        screen->activateWindow();
        // The numbers agree with each other: 1 + 4 + 12 = 17 scores, 15 / 2 = 7.5 and 37 / 4 =
        // 9.25. February is left at zero with an empty average, to test a period that has nothing
        // to tell.
        Summary::Insight insight;
        insight.distribution[0] = 1;
        insight.distribution[7] = 4;
        insight.distribution[10] = 12;
        insight.scores = 17;
        insight.periods = {
            {QDate(2026, 1, 1), QStringLiteral("gen 2026"), 2, 15, 7.5, QStringLiteral("7,50")},
            {QDate(2026, 2, 1), QStringLiteral("feb 2026"), 0, 0, 0, QString()},
            {QDate(2026, 3, 1), QStringLiteral("mar 2026"), 4, 37, 9.25, QStringLiteral("9,25")}};
        InsightPanel* panel = screen->panAnalisi;
        panel->setInsight(insight, true);
        panel->tabAnalisi->setCurrentIndex(page);
        // The tab's page must be the chart view itself, not a container around it, because the
        // focus is compared with this pointer below.
        QWidget* chart = panel->tabAnalisi->currentWidget();
        QVERIFY(qobject_cast<QChartView*>(chart));

        // Starting from the tab bar makes a single Tab enough; any focusable widget in between
        // would fail the comparison with the chart.
        panel->tabAnalisi->tabBar()->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), panel->tabAnalisi->tabBar());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), chart);

        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(chart);
        QVERIFY(iface->state().focusable);
        QVERIFY(iface->state().focused);
        QVERIFY(!iface->text(QAccessible::Name).isEmpty());
        // Name and description are joined, so a figure may stand in either one; only the name is
        // required not to be empty.
        const QString read =
            iface->text(QAccessible::Name) + u' ' + iface->text(QAccessible::Description);
        for (const QString& figure : figures) QVERIFY2(read.contains(figure), qPrintable(read));
        // The period without an average must be left out altogether, not read as zero.
        QVERIFY2(!read.contains(QStringLiteral("feb 2026")), qPrintable(read));
    }
};

QTEST_MAIN(TestAccessibleViews)
#include "tst_accessibleviews.moc"
