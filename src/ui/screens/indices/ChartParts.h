#pragma once

#include <QFont>
#include <QString>

class QChart;
class QChartView;

// What the summary's charts share: Italian numbers, square corners, narrow margins, small
// axis texts, and a view that holds the focus for its chart.
namespace ChartParts {

// A chart of the summary's kind, not yet shown in any view.
QChart* newChart();
// The texts of the axes and the legend; bold for the axis titles.
QFont axisFont(bool bold = false);
// Names the view, smooths its drawing, gives it the room its chart needs and lets it take the
// focus from Tab, framed while it has it.
void setUpView(QChartView* view, const QString& objectName, const QString& accessibleName);

}  // namespace ChartParts
