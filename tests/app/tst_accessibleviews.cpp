// The program's tables, lists and charts from the keyboard, as a screen reader's user meets
// them: Tab leaves every table and list (the arrows move inside), and each chart takes the
// focus and reads its figures.
#include <QAccessible>
#include <QApplication>
#include <QListView>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>

#include "core/record/SampleCards.h"
#include "core/summary/RankingModel.h"
#include "support/EveryScreen.h"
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
    std::shared_ptr<QWidget> screen;
    QAbstractItemView* view = nullptr;
};
using ViewMaker = std::function<OpenView()>;

template <class Screen>
OpenView surveyGrid() {
    auto screen = std::make_shared<Screen>(screens().frmSondaggi());
    screen->show();
    SurveyRows rows;
    for (int i = 0; i < 5; ++i) rows.append(sampleCard(quint64(i)));
    screen->gridModel()->setRows(std::move(rows));
    return {screen, screen->grdRecords};
}

OpenView rankingGrid() {
    auto screen = std::make_shared<TfrmRiepCosti>(screens().frmMenuRiepCosti());
    screen->show();
    InsightPanel* panel = screen->panAnalisi;
    QList<Summary::Subject> subjects;
    for (int i = 0; i < 5; ++i)
        subjects.append({QStringLiteral("Prodotto %1").arg(i), 10, 80.0, 8.0, QStringLiteral("8")});
    panel->ranking->setSubjects(subjects);
    panel->tabAnalisi->setCurrentWidget(panel->grdClassifica->parentWidget());
    panel->lblClassificaAssente->hide();
    panel->grdClassifica->show();
    return {screen, panel->grdClassifica};
}

OpenView backupGrid() {
    auto screen = std::make_shared<TfrmManutenzione>();
    screen->show();
    auto* model = qobject_cast<QStandardItemModel*>(screen->tblBackup->model());
    for (int i = 0; i < 3; ++i) {
        model->appendRow({new QStandardItem(QStringLiteral("01/01/2026")),
                          new QStandardItem(QStringLiteral("%1 KB").arg(i)),
                          new QStandardItem(QStringLiteral("copia-%1.pro").arg(i))});
    }
    return {screen, screen->tblBackup};
}

OpenView foundCards() {
    auto screen = std::make_shared<TfrmManutenzione>();
    screen->show();
    auto* model = qobject_cast<QStandardItemModel*>(screen->lstSchede->model());
    for (int i = 0; i < 3; ++i)
        model->appendRow(new QStandardItem(QStringLiteral("Scheda %1").arg(i)));
    return {screen, screen->lstSchede};
}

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
    screen->panContainer->show();
    return {screen, screen->panContainer->lstRecords};
}

OpenView summaryLines() {
    auto screen = std::make_shared<TfrmRiepCosti>(screens().frmMenuRiepCosti());
    screen->show();
    return {screen, screen->lstRecords};
}

bool inside(const QWidget* w, const QWidget* container) {
    return w && (w == container || container->isAncestorOf(w));
}

}  // namespace

Q_DECLARE_METATYPE(ViewMaker)

class TestAccessibleViews : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;
    OpenView m_open;

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        m_open = {};
        destroyScreens();
        m_env.reset();
    }

    void tabLeavesTheView_data() {
        QTest::addColumn<ViewMaker>("make");
        QTest::addColumn<bool>("forward");
        const std::pair<const char*, ViewMaker> views[] = {
            {"frmExpChiamate/grdRecords", surveyGrid<TfrmExpChiamate>},
            {"frmRiepChiamateOggi/grdRecords", surveyGrid<TfrmRiepChiamateOggi>},
            {"frmRiepCosti/grdClassifica", rankingGrid},
            {"frmRiepCosti/lstRecords", summaryLines},
            {"frmManutenzione/tblBackup", backupGrid},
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
        QVERIFY(QTest::qWaitForWindowExposed(m_open.screen.get()));
        QVERIFY(view->isVisible());
        m_open.screen->activateWindow();
        view->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), view);
        // The keys travel from a cell inside: the first one when the view holds rows.
        if (view->model()->rowCount() > 0) view->setCurrentIndex(view->model()->index(0, 0));

        QTest::keyClick(view, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget* now = QApplication::focusWidget();
        QVERIFY2(now && !inside(now, view),
                 qPrintable(now ? now->objectName() + QStringLiteral(" (") +
                                      QString::fromLatin1(now->metaObject()->className()) + u')'
                                : QStringLiteral("nothing")));
        QVERIFY(inside(now, m_open.screen.get()));
        // Also for a list that shows no lines here.
        QVERIFY(!view->tabKeyNavigation());
    }
};

QTEST_MAIN(TestAccessibleViews)
#include "tst_accessibleviews.moc"
