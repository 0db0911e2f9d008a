#include "ui/screens/indices/ChartParts.h"

#include <QChart>
#include <QChartView>
#include <QLocale>

#include "ui/widgets/ListScreenParts.h"

namespace ChartParts {

namespace {
// Room for the eleven score labels of the distribution and four period names of the trend,
// beside the axis of the counts.
constexpr int kMinimumViewWidth = 360;
constexpr int kMinimumViewHeight = 220;
}  // namespace

QChart* newChart() {
    auto* chart = new QChart;
    chart->setLocale(QLocale(QLocale::Italian, QLocale::Italy));
    chart->setLocalizeNumbers(true);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    return chart;
}

QFont axisFont(bool bold) {
    return ListScreenParts::textFont(9, bold);
}

void setUpView(QChartView* view, const QString& objectName, const QString& accessibleName) {
    view->setObjectName(objectName);
    view->setAccessibleName(accessibleName);
    view->setRenderHint(QPainter::Antialiasing);
    // The view takes the focus for the chart, from Tab too, so that a reader reads its name and
    // the figures its description holds. The drawing surface passes its focus policy on to the
    // view, whose focus it holds: the view's own comes after. A frame shows where the focus is.
    view->viewport()->setFocusPolicy(Qt::NoFocus);
    view->setFocusPolicy(Qt::StrongFocus);
    view->setStyleSheet(
        QStringLiteral("QAbstractScrollArea { border: 2px solid transparent; }"
                       "QAbstractScrollArea:focus { border: 2px solid #1F3A5F; }"));
    view->setMinimumSize(kMinimumViewWidth, kMinimumViewHeight);
}

}  // namespace ChartParts
