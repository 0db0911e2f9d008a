#pragma once

#include <QWidget>

#include "core/summary/IndexKind.h"
#include "core/summary/SummaryInsight.h"
#include "ui/screens/indices/TrendChart.h"

class ComparisonPage;
class QBarSet;
class QComboBox;
class ThemesPage;
class QBarCategoryAxis;
class QCategoryAxis;
class QChartView;
class QLabel;
class QLineSeries;
class QStackedBarSeries;
class QTabWidget;
class QTableView;
class QValueAxis;
class RankingModel;

// The column beside a summary's list that shows how its scores spread and move: the segment
// figures, and tabs with the distribution of the scores, the average per period and the
// ranking of the subjects.
class InsightPanel : public QWidget {
    Q_OBJECT
public:
    InsightPanel(IndexKind kind, QWidget* parent);

    // Shows the figures; `complete` false when the building stopped early, so they cover the
    // cards read until then.
    void setInsight(const Summary::Insight& insight, bool complete);

    QLabel* infNumeroVoti;
    QLabel* lblNumeroVoti;
    QLabel* infSoddisfatti;
    QLabel* lblSoddisfatti;
    QLabel* infNeutrali;
    QLabel* lblNeutrali;
    QLabel* infInsoddisfatti;
    QLabel* lblInsoddisfatti;
    // The NPS with its margin, its segments, the scores it leaves out and whom it counts.
    QLabel* infNps;
    QLabel* lblNps;
    QLabel* lblNpsSegmenti;
    QLabel* lblNpsNota;
    QLabel* infConteggioNps;
    QComboBox* cmbConteggioNps;
    QLabel* lblCampionePiccolo;  // small sample, or no scores at all
    QLabel* lblLetturaInterrotta;
    QTabWidget* tabAnalisi;
    QChartView* chvDistribuzione;
    TrendChart* chvAndamento;
    // One bar set per segment, each holding the counts of its own scores and 0 elsewhere.
    QBarSet* barInsoddisfatti;
    QBarSet* barNeutrali;
    QBarSet* barSoddisfatti;
    QBarCategoryAxis* axVoti;
    QValueAxis* axConteggi;
    QLineSeries* serAndamento;  // x: index of the period, y: its rounded average
    QCategoryAxis* axPeriodi;
    QValueAxis* axMedie;
    QTableView* grdClassifica;
    RankingModel* ranking;
    QLabel* lblClassificaAssente;  // in place of the ranking when a search text was given
    ComparisonPage* panConfronto;
    ThemesPage* panTemi;

    Summary::CountMode countMode() const;

signals:
    // The user chose whom the NPS counts: the summary is to be built again.
    void countModeChanged(Summary::CountMode mode);

private:
    void buildDistribution();
    void showNps(const Summary::Insight& insight);
};
