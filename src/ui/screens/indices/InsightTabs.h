#pragma once

#include <QWidget>

#include "core/summary/SummaryInsight.h"

class CardLineView;
class QLabel;
class QTableWidget;

// The tab of a summary that sets its figures beside those of the interval before and of the
// same interval a year before, each change with its arrow and whether it is significant.
class ComparisonPage : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonPage(QWidget* parent);
    void setInsight(const Summary::Insight& insight);

    QTableWidget* grdConfronto;
    QLabel* lblConfrontoPeriodi;  // which intervals the columns cover
};

// The tab of a summary with what detractors and promoters write about; choosing a theme (a
// click, or Enter) lists the summary's cards that contain it.
class ThemesPage : public QWidget {
    Q_OBJECT
public:
    explicit ThemesPage(QWidget* parent);
    void setThemes(const Summary::Themes& themes);

    QTableWidget* grdTemiDetrattori;
    QTableWidget* grdTemiPromotori;
    QLabel* lblTemiAssenti;
    QLabel* lblSchedeTema;
    CardLineView* lstSchedeTema;

signals:
    void themeChosen(const QString& theme);

private:
    void fill(QTableWidget* grid, const QList<Summary::Theme>& themes);
};
