/*
 * Prints list screens through a fresh ListReport template, filled with a title and lines and then
 * passed to ReportOutput. A plain list goes straight to prepareAndPrint; a summary first has to be
 * non-empty and confirmed, and a complete one with an insight takes a longer path that adds a
 * chart page.
 */
#include "ui/widgets/ListPrint.h"

#include "core/report/InsightReport.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/ReportOutput.h"

bool printList(QWidget* parent, const QString& title, const QStringList& lines) {
    // Each print starts from the designed template, as a freshly opened screen does.
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, title, lines);
    return ReportOutput::prepareAndPrint(parent, frxReport);
}

bool printSummary(QWidget* parent, const QString& subjectLabel, const QStringList& lines,
                  const QString& interval, const QString& average, const Summary::Insight* insight,
                  bool complete) {
    if (lines.isEmpty()) {
        env().messages->typed(parent, MessageKind::Warning, ListReport::kRiepilogoVuoto);
        return false;
    }
    if (!env().messages->typed(parent, MessageKind::Confirmation, ListReport::kConfermaStampa)) {
        return false;
    }
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, ListReport::summaryTitle(subjectLabel),
                     ListReport::summaryLines(lines, interval, average, insight, complete));
    // After a stop the figures cover only the cards read: no page of charts either.
    if (!insight || !complete) return ReportOutput::prepareAndPrint(parent, frxReport);
    if (!ReportOutput::prepare(parent, frxReport)) return false;
    // The chart page joins the finished pages, so it must wait until prepare has succeeded.
    // Printing then goes to the printer directly: prepareAndPrint would prepare again and hand
    // over the template's pages without the charts.
    PreparedReport report = frxReport.prepared();
    report.pages.append(InsightReport::chartPage(
        *insight, ListReport::chartTitle(subjectLabel, insight->ranked), report.page));
    ReportPrinter* printer = env().printer;
    return printer && printer->print(parent, report);
}
