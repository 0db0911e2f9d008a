/*
 * Translates the benchmark's requests into the program's own types, then either builds a summary
 * straight from an archive path or shows the matching screen, so that SummaryHook.h exposes none
 * of those types.
 */
#include "SummaryHook.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/screens/indices/SummaryScreen.h"

namespace SummaryHook {

namespace {

IndexKind indexKind(Kind kind) {
    return kind == Kind::Prodotti ? IndexKind::ProdottiServizi : IndexKind::Dipendenti;
}

Summary::Request summaryRequest(const Request& request) {
    return Summary::Request{request.text, request.start, request.end};
}

}  // namespace

Result build(const QString& archivePath, const Request& request) {
    const Summary::Result summary =
        Summary::build(indexKind(request.kind), archivePath, summaryRequest(request));
    return Result{summary.lines.size(), summary.averageText};
}

QWidget* openScreen(const Request& request) {
    TSummaryScreen* screen = nullptr;
    if (request.kind == Kind::Prodotti)
        screen = new TfrmRiepCosti;
    else
        screen = new TfrmRiepDipendenti;
    // The request goes in before show(), because showing the screen is what starts the building of
    // its list.
    screen->setRequest(summaryRequest(request));
    screen->show();
    return screen;
}

}  // namespace SummaryHook
