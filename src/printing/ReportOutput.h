#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>

#include "printing/PreparedReport.h"

class QPagedPaintDevice;
class QPainter;
class QWidget;
class ReportTemplate;

// Paints prepared reports on paged devices (printer, PDF file) and prints through the printer
// seam.
namespace ReportOutput {

QPageLayout pageLayout(const PageSetup& page);

// The font a text style asks for; fixed-pitch styles fall back on any fixed-pitch family.
QFont font(const TextStyle& style);

// Paints one page; the painter's origin is the top left corner of the printable area.
void paintPage(QPainter& painter, const PreparedPage& page);

// Paints pages `fromPage` to `toPage` (1-based, both included) on a device whose page
// layout is already set.
bool paint(QPagedPaintDevice& device, const PreparedReport& report, int fromPage, int toPage);

// Writes every page into a PDF file.
bool writePdf(const PreparedReport& report, const QString& path);

// Prepares the template with today's date and hands the pages to the printer seam, which
// shows the print dialog first. False when nothing was printed.
bool prepareAndPrint(QWidget* parent, ReportTemplate& report);

}  // namespace ReportOutput
