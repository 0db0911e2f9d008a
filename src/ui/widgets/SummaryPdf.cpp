/*
 * Turns a finished summary into a PDF by decoding its lines, filling the list report's template,
 * preparing the pages for the given date and adding a page of charts before the file is written.
 */
#include "ui/widgets/SummaryPdf.h"

#include "core/record/Windows1252.h"
#include "core/report/InsightReport.h"
#include "core/report/ListReport.h"
#include "ui/widgets/ReportOutput.h"

namespace SummaryPdf {

bool write(const Summary::Result& summary, const QString& path, const QDate& today) {
    QStringList lines;
    lines.reserve(summary.lines.size());
    summary.lines.forEachLine(0, summary.lines.size(), 4096, [&](qsizetype, QByteArrayView line) {
        lines.append(fromWindows1252(line));
    });
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, ListReport::summaryTitle(summary.title),
                     ListReport::summaryLines(lines, summary.intervalText, summary.averageText,
                                              &summary.insight, summary.complete));
    PreparedReport report = frxReport.prepare(today);
    // Appended after prepare(), since the chart page takes its page setup from the prepared report
    // and has to follow the list pages.
    report.pages.append(InsightReport::chartPage(
        summary.insight, ListReport::chartTitle(summary.title, summary.insight.ranked),
        report.page));
    return ReportOutput::writePdf(report, path);
}

}  // namespace SummaryPdf
