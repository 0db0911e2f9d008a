#include "printing/ListPrint.h"

#include "app/Environment.h"
#include "printing/ReportOutput.h"

bool printList(QWidget* parent, const QString& title, const QStringList& lines) {
    // Each print starts from the designed template, as a freshly opened screen does.
    ReportTemplate frxReport = ListReport::makeTemplate();
    ListReport::fill(frxReport, title, lines);
    return ReportOutput::prepareAndPrint(parent, frxReport);
}

bool printSummary(QWidget* parent, const QString& subjectLabel, const QStringList& lines,
                  const QString& interval, const QString& average) {
    if (lines.isEmpty()) {
        env().messages->typed(parent, MessageKind::Warning, ListReport::kRiepilogoVuoto);
        return false;
    }
    if (!env().messages->typed(parent, MessageKind::Confirmation, ListReport::kConfermaStampa)) {
        return false;
    }
    return printList(parent, ListReport::summaryTitle(subjectLabel),
                     ListReport::summaryLines(lines, interval, average));
}
