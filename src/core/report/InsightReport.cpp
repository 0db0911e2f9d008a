/*
 * Lays out the chart page of a summary as a flat list of boxes, polylines and texts at fixed
 * places. chartPage writes the heading figures and divides the remaining height between two plots;
 * distribution and trend fill one each, after frame has drawn the grid and scale. All of them
 * append to the same Items, whose list becomes the page at the end. Y grows downwards, so a
 * value's height is subtracted from the bottom of its plot.
 */
#include "core/report/InsightReport.h"

#include <algorithm>
#include <cmath>

#include "core/summary/InsightText.h"

namespace InsightReport {

namespace {

const QString kDissatisfied = QStringLiteral("#c62828");
const QString kNeutral = QStringLiteral("#f2a900");
const QString kSatisfied = QStringLiteral("#2e7d32");
const QString kTrend = QStringLiteral("#1f3a5f");
const QString kGrid = QStringLiteral("#c8c8c8");

// Narrower slots than these leave no room for a value over each point, or for a period label.
constexpr double kPointLabelRoom = 7.5;
// From this slot width on, each value stands above its point at size 7; between kPointLabelRoom
// and this width the values alternate above and below at size 6.5.
constexpr double kRoomyPointLabel = 12;
constexpr double kPeriodLabelRoom = 16;

// Collects the items in the order of the calls. A caller that needs another style than text() sets
// changes the last item straight after adding it.
struct Items {
    QList<PreparedItem> list;

    void box(const QRectF& rect, const QString& fill, const QString& name = QString()) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Box;
        item.objectName = name;
        item.rect = rect;
        item.fill = fill;
        list.append(item);
    }
    void line(const QList<QPointF>& points, const QString& color, double width,
              const QString& name = QString()) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Polyline;
        item.objectName = name;
        item.points = points;
        item.style.color = color;
        item.lineWidth = width;
        list.append(item);
    }
    void text(const QString& name, const QRectF& rect, const QString& content, double pointSize,
              HAlign align = HAlign::Left, bool bold = false,
              const QString& color = QStringLiteral("black")) {
        PreparedItem item;
        item.kind = PreparedItem::Kind::Text;
        item.objectName = name;
        item.rect = rect;
        item.text = content;
        item.style.family = QStringLiteral("Arial");
        item.style.pointSize = pointSize;
        item.style.bold = bold;
        item.style.color = color;
        item.style.hAlign = align;
        item.style.vAlign = VAlign::Center;
        list.append(item);
    }
};

// The dissatisfied case leaves the switch for the final return, so the function has a result
// whatever segmentOf gives.
QString colourOf(int score) {
    switch (Summary::segmentOf(score)) {
        case Summary::Segment::Satisfied:
            return kSatisfied;
        case Summary::Segment::Neutral:
            return kNeutral;
        case Summary::Segment::Dissatisfied:
            break;
    }
    return kDissatisfied;
}

// A step of 1, 2 or 5 times a power of ten that cuts `top` into about five parts.
int niceStep(int top) {
    // A top of 37 gives rough 7.4 and power 1; 1, 2 and 5 are too small, so the step is 10. A top
    // of 60 gives rough 12 and power 10, hence 20. The minimum of 1 keeps the steps whole for
    // small counts.
    const double rough = std::max(1.0, top / 5.0);
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= rough) return int(factor * power);
    }
    return int(10 * power);
}

// Axes, grid lines and scale of a plot from 0 to `top`, marked every `step`.
void frame(Items& items, const QRectF& plot, double top, double step, const QString& scaleName) {
    // The small slack keeps the mark at `top` even if adding up a fractional step rounds slightly
    // over it.
    for (double value = 0; value <= top + 1e-9; value += step) {
        const double y = plot.bottom() - value / top * plot.height();
        // Zero gets its number but no grid line, since the horizontal axis is drawn there below.
        if (value > 0) items.line({QPointF(plot.left(), y), QPointF(plot.right(), y)}, kGrid, 0);
        items.text(scaleName, QRectF(plot.left() - 13, y - 2, 11, 4), QString::number(value), 7,
                   HAlign::Right);
    }
    items.line({QPointF(plot.left(), plot.top()), plot.bottomLeft(), plot.bottomRight()},
               QStringLiteral("black"), 0.3);
}

void distribution(Items& items, const Summary::Insight& insight, const QRectF& plot) {
    const int highest = *std::max_element(insight.distribution.begin(), insight.distribution.end());
    const int step = niceStep(std::max(highest, 1));
    // Rounds the highest count up to a whole number of steps, so that the scale ends on a mark: 37
    // with step 10 gives 40. Without any score both step and top are 1, which keeps the divisions
    // by `top` valid.
    const int top = std::max(step, (highest + step - 1) / step * step);
    frame(items, plot, top, step, QStringLiteral("txtScalaConteggi"));
    // Eleven slots, one for each score from 0 to 10; the bar takes 60% of its slot and is centred
    // in it.
    const double slot = plot.width() / 11;
    const double width = slot * 0.6;
    for (int score = 0; score <= 10; ++score) {
        const int count = insight.distribution[std::size_t(score)];
        const double x = plot.left() + score * slot + (slot - width) / 2;
        const double height = double(count) / top * plot.height();
        if (count > 0) {
            items.box(QRectF(x, plot.bottom() - height, width, height), colourOf(score), kBarra);
        }
        // Printed for a count of 0 too, just above the axis, where no bar is drawn. The text box
        // reaches 3 beyond the bar on both sides to hold counts wider than the bar.
        items.text(kValoreBarra, QRectF(x - 3, plot.bottom() - height - 4.5, width + 6, 4),
                   QString::number(count), 7.5, HAlign::Center, true);
        items.text(kVoto, QRectF(x - 3, plot.bottom() + 1, width + 6, 4), QString::number(score), 8,
                   HAlign::Center);
    }
}

void trend(Items& items, const Summary::Insight& insight, const QRectF& plot) {
    // The scale is fixed from 0 to 10 and does not follow the data. It is drawn before the check
    // for periods, so an empty summary still shows its axes.
    frame(items, plot, 10, 2, QStringLiteral("txtScalaMedie"));
    const qsizetype n = insight.periods.size();
    if (n == 0) return;
    const double slot = plot.width() / double(n);
    // Labels only every so many periods, so that each has kPeriodLabelRoom. In a plot 255 wide, 60
    // periods give slots of 4.25; 16 / 4.25 rounds up to 4, so every fourth period is labelled, in
    // a room of 17.
    const qsizetype labelEvery =
        std::max<qsizetype>(1, qsizetype(std::ceil(kPeriodLabelRoom / slot)));
    QList<QPointF> points;
    for (qsizetype i = 0; i < n; ++i) {
        const Summary::Period& period = insight.periods[i];
        const double x = plot.left() + (double(i) + 0.5) * slot;
        if (i % labelEvery == 0) {
            const double room = std::max(slot * double(labelEvery), kPeriodLabelRoom);
            items.text(kPeriodo, QRectF(x - room / 2, plot.bottom() + 1, room, 4), period.label, 7,
                       HAlign::Center);
        }
        // A period without scores keeps its slot and its label but gets no point, so the line
        // joins the points on either side of it directly.
        if (period.count == 0) continue;
        const double y = plot.bottom() - period.average / 10 * plot.height();
        points.append(QPointF(x, y));
        if (slot >= kPointLabelRoom) {
            // Neighbours close together take turns above and below their points.
            const bool below = slot < kRoomyPointLabel && points.size() % 2 == 0;
            // The room is two slots wide and overlaps that of the neighbours, hence the turns.
            // They count points drawn, this one included, and not periods: the first goes above,
            // the second below.
            const QRectF room(x - slot, below ? y + 1.5 : y - 5.5, 2 * slot, 4);
            items.text(kValorePunto, room, period.averageText, slot < kRoomyPointLabel ? 6.5 : 7,
                       HAlign::Center, true, kTrend);
        }
    }
    // A single point has no line, only its marker.
    if (points.size() > 1) items.line(points, kTrend, 0.6, kAndamento);
    for (const QPointF& p : points) items.box(QRectF(p.x() - 0.9, p.y() - 0.9, 1.8, 1.8), kTrend);
}

QString unitText(Summary::PeriodUnit unit) {
    switch (unit) {
        case Summary::PeriodUnit::Day:
            return QStringLiteral("per giorno");
        case Summary::PeriodUnit::Month:
            return QStringLiteral("per mese");
        case Summary::PeriodUnit::Year:
            return QStringLiteral("per anno");
    }
    return QString();
}

}  // namespace

PreparedPage chartPage(const Summary::Insight& insight, const QString& title,
                       const PageSetup& page) {
    const QSizeF area = page.printable();
    const double width = area.width();
    Items items;

    items.box(QRectF(2, 1, width - 4, 5), QStringLiteral("slategray"));
    items.text(kTitolo, QRectF(2, 1, width - 4, 5), title, 9, HAlign::Center, true,
               QStringLiteral("white"));
    // text() sets Arial, so the title's font is replaced here, while the title is still the last
    // item.
    items.list.last().style.family = QStringLiteral("Verdana");

    // The count fills %1 first; the three segment texts then go in with one call, which replaces
    // %2 to %4 in a single pass, so a percent sign inside one of them cannot be taken for a
    // placeholder.
    QString segments =
        QStringLiteral(
            "Numero di voti: %1      Soddisfatti (9-10): %2      Neutrali (7-8): %3"
            "      Insoddisfatti (0-6): %4")
            .arg(insight.scores)
            .arg(insight.segmentText(insight.satisfied), insight.segmentText(insight.neutral),
                 insight.segmentText(insight.dissatisfied));
    items.text(kSegmenti, QRectF(3, 8, width - 6, 5), segments, 8.5, HAlign::Left, true);
    items.text(kNps, QRectF(3, 13, width - 6, 5), Summary::npsLine(insight), 8.5, HAlign::Left,
               true);
    // The notice has its own place between the figures and the first plot's heading, so nothing
    // moves when it is absent.
    if (insight.smallSample()) {
        items.text(QStringLiteral("txtCampionePiccolo"), QRectF(3, 18, width - 6, 4),
                   QStringLiteral("Campione ridotto: meno di %1 voti, le percentuali sono poco "
                                  "indicative.")
                       .arg(Summary::kSmallSample),
                   7.5);
    }

    // Two plots one under the other, each as wide as the page allows.
    const double left = 18;
    const double right = width - 4;
    // 66 is the 34 above the first plot, the 22 between the plots and 10 below the second for its
    // period labels. A printable height of 190 gives plots of 62, from 34 to 96 and from 118 to
    // 180.
    const double plotHeight = (area.height() - 66) / 2;
    const double firstTop = 34;
    const double secondTop = firstTop + plotHeight + 22;

    items.text(QStringLiteral("txtGraficoDistribuzione"), QRectF(3, firstTop - 11, 200, 5),
               QStringLiteral("Distribuzione dei voti (numero di voti per voto)"), 9, HAlign::Left,
               true);
    distribution(items, insight, QRectF(left, firstTop, right - left, plotHeight));

    items.text(QStringLiteral("txtGraficoAndamento"), QRectF(3, secondTop - 11, 200, 5),
               QStringLiteral("Andamento della media dei voti ") + unitText(insight.unit), 9,
               HAlign::Left, true);
    trend(items, insight, QRectF(left, secondTop, right - left, plotHeight));

    PreparedPage prepared;
    prepared.items = std::move(items.list);
    return prepared;
}

}  // namespace InsightReport
