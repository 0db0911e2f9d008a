#pragma once

#include <QFont>
#include <QPageLayout>
#include <QString>

#include "core/report/PreparedReport.h"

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

// The notice of the progress shown while the pages are prepared.
inline const QString kPreparazioneStampa =
    QStringLiteral("Preparazione delle pagine da stampare in corso...");

// Prepares the template with today's date, with the progress of the pages shown and a cancel
// button when it takes a while. False when the user cancelled: there are no pages then.
bool prepare(QWidget* parent, ReportTemplate& report);

// Prepares the template as above and hands the pages to the printer seam, which shows the
// print dialog first. False when nothing was printed: preparation or dialog cancelled, or no
// printer. A cancel is the user's own choice, so nothing is said about it.
bool prepareAndPrint(QWidget* parent, ReportTemplate& report);

}  // namespace ReportOutput
