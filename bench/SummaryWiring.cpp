#include <QLabel>
#include <QLineEdit>

#include "SummaryHook.h"
#include "app/ScreenRegistry.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"

namespace SummaryHook {

namespace {

IndexKind indexKind(Kind kind) {
    return kind == Kind::Prodotti ? IndexKind::ProdottiServizi : IndexKind::Dipendenti;
}

// The summary screen reads its request from the interval screen of its kind, as it does when
// the user presses "Visualizza"; the benchmark fills that screen in the same way the interval
// checks leave it.
TIntervalScreen* preparedIntervalScreen(const Request& request) {
    static ScreenRegistry* screens = new ScreenRegistry;
    TIntervalScreen* interval = nullptr;
    if (request.kind == Kind::Prodotti)
        interval = screens->frmMenuRiepCosti();
    else
        interval = screens->frmMenuRiepDipendenti();
    interval->txtCliente->setText(request.text);
    interval->lblDataInizio->setText(request.start);
    interval->lblDataFine->setText(request.end);
    return interval;
}

}  // namespace

Result build(const QString& archivePath, const Request& request) {
    const Summary::Result summary = Summary::build(indexKind(request.kind), archivePath,
                                                   {request.text, request.start, request.end});
    return Result{summary.lines.size(), summary.averageText};
}

QWidget* openScreen(const Request& request) {
    TIntervalScreen* interval = preparedIntervalScreen(request);
    TSummaryScreen* screen = nullptr;
    if (request.kind == Kind::Prodotti)
        screen = new TfrmRiepCosti(interval);
    else
        screen = new TfrmRiepDipendenti(interval);
    screen->show();
    return screen;
}

}  // namespace SummaryHook
