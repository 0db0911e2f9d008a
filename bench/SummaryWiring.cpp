/*
 * Runs the summary building for the benchmark in one of three ways: on its own, followed by a PDF,
 * or inside a screen that is shown. Each entry point takes the benchmark's request and translates
 * it through the same two helpers. The first two call Summary::build directly and keep only the
 * line count and the average, while the third hands the request to a screen.
 */
#include "SummaryHook.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/widgets/SummaryPdf.h"

namespace SummaryHook {

namespace {

IndexKind indexKind(Kind kind) {
    return kind == Kind::Prodotti ? IndexKind::ProdottiServizi : IndexKind::Dipendenti;
}

Summary::Request summaryRequest(const Request& request) {
    // A single `insight` switch drives both options, so a summary with the comparison but without
    // the themes cannot be asked for here.
    Summary::Request built{request.text, request.start, request.end};
    built.compare = request.insight;
    built.themes = request.insight;
    return built;
}

}  // namespace

Result build(const QString& archivePath, const Request& request) {
    const Summary::Result summary =
        Summary::build(indexKind(request.kind), archivePath, summaryRequest(request));
    return Result{summary.lines.size(), summary.averageText};
}

QString reportToPdf(const QString& archivePath, const Request& request, const QString& pdfPath) {
    const Summary::Result summary =
        Summary::build(indexKind(request.kind), archivePath, summaryRequest(request));
    if (!SummaryPdf::write(summary, pdfPath, QDate::currentDate()))
        return QStringLiteral("not written");
    return QStringLiteral("%1 lines").arg(summary.lines.size());
}

QWidget* openScreen(const Request& request) {
    TSummaryScreen* screen = nullptr;
    if (request.kind == Kind::Prodotti)
        screen = new TfrmRiepCosti;
    else
        screen = new TfrmRiepDipendenti;
    // The request must be set before show(), since showing the screen starts the building.
    screen->setRequest(summaryRequest(request));
    screen->show();
    return screen;
}

}  // namespace SummaryHook
