/*
 * Draws the average score per period as a line and decides which markers and values fit beside it.
 * New data enters through setPeriods, which rebuilds the axis names, the points and one hidden
 * text per point, then has placeValues choose what to show. That choice depends on pixel
 * positions, so it is made again whenever the plot area changes. The points and the texts are
 * matched by index and must stay in the same order.
 */
#include "ui/screens/indices/TrendChart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>

#include "ui/screens/indices/ChartParts.h"

namespace {

const QColor kTrend(0x1F, 0x3A, 0x5F);
// At most this many period names, so that each has room for itself at the smallest width.
constexpr int kMaxPeriodLabels = 4;
// Space kept between a value and a marker or another value.
constexpr qreal kGap = 3;

// Rectangles that only touch along an edge do not count as overlapping.
bool overlapsAny(const QRectF& place, const QList<QRectF>& taken) {
    return std::any_of(taken.begin(), taken.end(),
                       [&](const QRectF& other) { return other.intersects(place); });
}

// The ends are tested first because a segment lying wholly inside the rectangle meets none of its
// edges. One that passes right through has both ends outside and is found by the edges.
bool crosses(const QLineF& segment, const QRectF& place) {
    if (place.contains(segment.p1()) || place.contains(segment.p2())) return true;
    const QLineF edges[] = {{place.topLeft(), place.topRight()},
                            {place.topRight(), place.bottomRight()},
                            {place.bottomRight(), place.bottomLeft()},
                            {place.bottomLeft(), place.topLeft()}};
    return std::any_of(std::begin(edges), std::end(edges), [&](const QLineF& edge) {
        return segment.intersects(edge, nullptr) == QLineF::BoundedIntersection;
    });
}

}  // namespace

TrendChart::TrendChart(QWidget* parent) : QChartView(ChartParts::newChart(), parent) {
    ChartParts::setUpView(this, QStringLiteral("chvAndamento"),
                          QStringLiteral("Andamento della media dei voti"));
    QChart* c = chart();
    series = new QLineSeries;
    series->setName(QStringLiteral("Media dei voti"));
    series->setColor(kTrend);
    series->setPointsVisible(true);
    series->setMarkerSize(kMarkerSize);
    c->addSeries(series);
    periodAxis = new QCategoryAxis;
    periodAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    // The names are few enough to stand whole; cut, they would say nothing.
    periodAxis->setTruncateLabels(false);
    periodAxis->setTitleText(QStringLiteral("Mese"));
    averageAxis = new QValueAxis;
    // Six ticks over 0 to 10 fall on 0, 2, 4, 6, 8 and 10, so the labels need no decimals.
    averageAxis->setRange(0, 10);
    averageAxis->setTickCount(6);
    averageAxis->setLabelFormat(QStringLiteral("%.0f"));
    averageAxis->setTitleText(QStringLiteral("Media dei voti"));
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(periodAxis), static_cast<QAbstractAxis*>(averageAxis)}) {
        axis->setLabelsFont(ChartParts::axisFont());
        axis->setTitleFont(ChartParts::axisFont(true));
    }
    // The chart must hold both the series and the axes before they can be attached to each other.
    c->addAxis(periodAxis, Qt::AlignBottom);
    c->addAxis(averageAxis, Qt::AlignLeft);
    series->attachAxis(periodAxis);
    series->attachAxis(averageAxis);
    c->legend()->hide();
    connect(c, &QChart::plotAreaChanged, this, &TrendChart::placeValues);
}

void TrendChart::setPeriods(const QList<Summary::Period>& periods, Summary::PeriodUnit unit) {
    switch (unit) {
        case Summary::PeriodUnit::Day:
            periodAxis->setTitleText(QStringLiteral("Giorno"));
            break;
        case Summary::PeriodUnit::Month:
            periodAxis->setTitleText(QStringLiteral("Mese"));
            break;
        case Summary::PeriodUnit::Year:
            periodAxis->setTitleText(QStringLiteral("Anno"));
            break;
    }
    const qsizetype n = periods.size();
    // The loop runs over a copy of the names, so removing them meanwhile is fine. They must go
    // before the new ones come, as the axis takes only a name it does not hold yet, with a value
    // above the last.
    for (const QString& old : periodAxis->categoriesLabels()) periodAxis->remove(old);
    // Division rounded up: 12 periods give step 3 and names at 0, 3, 6 and 9; 5 give step 2 and
    // names at 0, 2 and 4. With no periods the step is raised to 1.
    const qsizetype step = std::max<qsizetype>(1, (n + kMaxPeriodLabels - 1) / kMaxPeriodLabels);
    for (qsizetype i = 0; i < n; i += step) periodAxis->append(periods[i].label, double(i));
    // The room of the first name reaches back as far as the others'.
    periodAxis->setStartValue(-double(step));
    // Half a place is left free at each end, so 12 periods span -0.5 to 11.5. With none the upper
    // end stays at 0.5, which keeps the range from turning round.
    periodAxis->setRange(-0.5, std::max<double>(0.5, double(n) - 0.5));

    // Periods without scores keep their place on the axis but have no point.
    QList<QPointF> points;
    // The texts are child items of the chart, and deleting them takes them off it. The list is
    // cleared at once so that no dead pointer is left for placeValues.
    qDeleteAll(valueLabels);
    valueLabels.clear();
    for (qsizetype i = 0; i < n; ++i) {
        const Summary::Period& period = periods[i];
        if (period.count == 0) continue;
        // With counts 4, 0 and 2 the points stand at x 0 and 2, and the line runs straight across
        // place 1.
        points.append(QPointF(double(i), period.average));
        auto* label = new QGraphicsSimpleTextItem(period.averageText, chart());
        label->setFont(ChartParts::axisFont());
        label->setBrush(kTrend);
        label->setZValue(100);  // over the line
        label->hide();
        valueLabels.append(label);
    }
    series->replace(points);
    // New points need not change the plot area, so its signal cannot be relied on to place the new
    // values.
    placeValues();
}

void TrendChart::placeValues() {
    const QList<QPointF> points = series->points();
    const QRectF plot = chart()->plotArea();
    QList<QPointF> at;
    for (const QPointF& point : points) at.append(chart()->mapToPosition(point, series));
    // Markers only where they stand apart: a crowd of them hides the line.
    bool apart = true;
    // Neighbours must be at least 6 + 2 * 3 = 12 pixels apart. A single closer pair turns off all
    // the markers; with one point or none they stay on.
    for (qsizetype i = 1; i < at.size(); ++i)
        apart = apart && at[i].x() - at[i - 1].x() >= kMarkerSize + 2 * kGap;
    series->setPointsVisible(apart);
    const qreal half = apart ? kMarkerSize / 2.0 + 1 : 1;

    QList<QLineF> line;
    for (qsizetype i = 1; i < at.size(); ++i) line.append(QLineF(at[i - 1], at[i]));
    const auto onLine = [&](const QRectF& place) {
        return std::any_of(line.begin(), line.end(),
                           [&](const QLineF& segment) { return crosses(segment, place); });
    };
    QList<QRectF> taken;
    if (apart) {
        for (const QPointF& c : at)
            taken.append(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half));
    }
    for (qsizetype i = 0; i < at.size() && i < valueLabels.size(); ++i) {
        QGraphicsSimpleTextItem* label = valueLabels[i];
        const QSizeF size = label->boundingRect().size();
        // The value is centred on its point, then pushed inside the plot: 30 wide at x 52 with the
        // plot starting at 50, it moves from 37 to 50. The inner max keeps the upper bound from
        // falling below the lower, which std::clamp does not allow, when the value is wider than
        // the plot.
        const qreal x = std::clamp(at[i].x() - size.width() / 2, plot.left(),
                                   std::max(plot.left(), plot.right() - size.width()));
        const QRectF above(QPointF(x, at[i].y() - half - kGap - size.height()), size);
        const QRectF below(QPointF(x, at[i].y() + half + kGap), size);
        bool shown = false;
        // Above is tried first. For a point at y 100 with markers on and a text 14 high, that is
        // 79 to 93, and below starts at 107. Values are placed from left to right, so an earlier
        // one keeps its room and a later one gives way.
        for (const QRectF& place : {above, below}) {
            if (place.top() < plot.top() || place.bottom() > plot.bottom()) continue;
            if (overlapsAny(place, taken) || onLine(place)) continue;
            label->setPos(place.topLeft());
            // Widened by the gap on both sides, so that the next value keeps its distance
            // sideways.
            taken.append(place.adjusted(-kGap, 0, kGap, 0));
            shown = true;
            break;
        }
        // Until the chart has a plot area with some width and height, the values stay hidden.
        label->setVisible(shown && plot.isValid());
    }
}
