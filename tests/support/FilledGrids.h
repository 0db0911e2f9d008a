/*
 * Builds a screen, shows it, and only then replaces the grid's contents with generated rows, so
 * the screen's own filling on show cannot overwrite them. The three builders differ in how they
 * reach the model, and each returns the grid together with shared ownership of its screen.
 */
#pragma once

// The program's grids on their screens, filled with rows for a test; the screen goes with the
// grid.

#include <QStandardItemModel>
#include <QTableView>
#include <memory>

#include "core/record/SampleCards.h"
#include "core/summary/RankingModel.h"
#include "support/EveryScreen.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/maintenance/frmManutenzione.h"

struct OpenGrid {
    // Keep a copy of this while using `grid`, a plain pointer to a child that is destroyed with
    // the screen.
    std::shared_ptr<QWidget> screen;
    QTableView* grid = nullptr;
};

// Each screen fills its grid when shown (from the test's empty archive); the rows come after.
template <class Screen>
OpenGrid surveyGrid(int rows) {
    auto screen = std::make_shared<Screen>(screens().frmSondaggi());
    screen->show();
    SurveyRows cards;
    cards.reserve(rows);
    for (int i = 0; i < rows; ++i) cards.append(sampleCard(quint64(i)));
    screen->gridModel()->setRows(std::move(cards));
    return {screen, screen->grdRecords};
}

inline OpenGrid rankingGrid(int rows) {
    auto screen = std::make_shared<TfrmRiepCosti>(screens().frmMenuRiepCosti());
    screen->show();
    InsightPanel* panel = screen->panAnalisi;
    QList<Summary::Subject> subjects;
    for (int i = 0; i < rows; ++i)
        subjects.append(
            {QStringLiteral("Prodotto %1").arg(i), 10, 80.0, 8.0, QStringLiteral("8"), {}});
    panel->ranking->setSubjects(subjects);
    // The grid sits on a tab page, so its page must be the current one for the grid to be visible.
    panel->tabAnalisi->setCurrentWidget(panel->grdClassifica->parentWidget());
    panel->lblClassificaAssente->hide();
    panel->grdClassifica->show();
    return {screen, panel->grdClassifica};
}

inline OpenGrid backupGrid(int rows) {
    auto screen = std::make_shared<TfrmManutenzione>();
    screen->show();
    auto* model = qobject_cast<QStandardItemModel*>(screen->tblBackup->model());
    // Removes only rows, leaving the columns and their headers; with `rows` = 2 the grid then
    // holds just copia-0.pro and copia-1.pro.
    model->removeRows(0, model->rowCount());
    for (int i = 0; i < rows; ++i) {
        model->appendRow({new QStandardItem(QStringLiteral("01/01/2026")),
                          new QStandardItem(QStringLiteral("%1 KB").arg(i)),
                          new QStandardItem(QStringLiteral("copia-%1.pro").arg(i))});
    }
    return {screen, screen->tblBackup};
}
