/*
 * Turns lists of text lines into printed pages. Both functions fill a new template and end at the
 * printer; the summary one first refuses an empty list and asks for confirmation, and when it has
 * an insight it adds a chart page after the text pages.
 */
#include "printing/ListPrint.h"

#include "app/Environment.h"
#include "printing/InsightReport.h"
#include "printing/ReportOutput.h"

bool printList(QWidget* parent, const QString& title, const QStringList& lines) {
    // Each print starts from the designed template, as a freshly opened screen does.
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, title, lines);
    return ReportOutput::prepareAndPrint(parent, frxReport);
}

bool printSummary(QWidget* parent, const QString& subjectLabel, const QStringList& lines,
                  const QString& interval, const QString& average,
                  const Summary::Insight* insight) {
    if (lines.isEmpty()) {
        env().messages->typed(parent, MessageKind::Warning, ListReport::kRiepilogoVuoto);
        return false;
    }
    if (!env().messages->typed(parent, MessageKind::Confirmation, ListReport::kConfermaStampa)) {
        return false;
    }
    const QString title = ListReport::summaryTitle(subjectLabel);
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, title, ListReport::summaryLines(lines, interval, average, insight));
    if (!insight) return ReportOutput::prepareAndPrint(parent, frxReport);
    // The chart page has to be appended between preparing and printing, so this path does both
    // steps itself instead of calling prepareAndPrint.
    PreparedReport report = frxReport.prepare(now().date());
    report.pages.append(InsightReport::chartPage(
        *insight, title + QStringLiteral(" - distribuzione e andamento dei voti"), report.page));
    ReportPrinter* printer = env().printer;
    // With no printer in the environment the result is false.
    return printer && printer->print(parent, report);
}
