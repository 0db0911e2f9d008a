#pragma once

#include <QChartView>
#include <QList>

#include "core/summary/SummaryInsight.h"

class QCategoryAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QValueAxis;

// The average score per period as a line: a point for each period with scores, some period
// names along the axis, and each point's value above it (below it near the top) wherever the
// value has room clear of the markers, the line and the other values. Where the points crowd, fewer
// values are shown and the markers give way to the bare line, rather than a smear.
class TrendChart : public QChartView {
    Q_OBJECT
public:
    explicit TrendChart(QWidget* parent);

    void setPeriods(const QList<Summary::Period>& periods, Summary::PeriodUnit unit);

    QLineSeries* series;  // x: index of the period, y: its rounded average
    QCategoryAxis* periodAxis;
    QValueAxis* averageAxis;
    // One value per point, in the order of the points; hidden where it has no room.
    QList<QGraphicsSimpleTextItem*> valueLabels;

    static constexpr int kMarkerSize = 6;

private:
    // Shows the markers and the values that have room at the chart's present size.
    void placeValues();
};
