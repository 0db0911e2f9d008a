/*
 * Lists the cards to call back: each time the program shows the screen, the results panel is
 * emptied, the archive is read again, and the lines found go to the panel with the conditions that
 * chose them. An archive on a server is read through a background task with a progress text, a
 * local one by a direct call. A card chosen in the panel is passed on as the screen's own signal,
 * and the end of a load accepts the dialog. Closing goes through done(), which clears the list
 * first.
 */
#include "ui/screens/lists/frmRicontatta.h"

#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/archive/SurveyArchive.h"
#include "core/report/ListReport.h"
#include "core/search/CardSearch.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

const QString kReadingText = QStringLiteral("Ricerca dei clienti da ricontattare in corso...");

}  // namespace

QString& TfrmRicontatta::lastQuickFindText() {
    // Lives as long as the program, so the reference given to the panel stays valid after a screen
    // is destroyed.
    static QString text;
    return text;
}

TfrmRicontatta::TfrmRicontatta(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmRicontatta"),
                   QStringLiteral(" Riepilogo clienti da ricontattare"), owner, Placement::Screen,
                   QSize(1000, 660)) {
    panContainer = new ResultsPanel(
        {QStringLiteral("Clienti da ricontattare"),
         QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"),
         ListReport::kTitoloRicontatta, true, false, QStringLiteral("Clienti_da_ricontattare"),
         QStringLiteral("Da ricontattare")},
        lastQuickFindText(), this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 18);
    layout->addLayout(
        ListScreenParts::titleBand(QStringLiteral("Riepilogo clienti da ricontattare"), this));
    layout->addSpacing(8);
    layout->addWidget(panContainer, 1);

    connect(panContainer->btnChiudi, &QPushButton::clicked, this, &TfrmRicontatta::btnChiudiClick);
    connect(panContainer, &ResultsPanel::cardChosen, this, &TfrmRicontatta::cardChosen);
    connect(panContainer, &ResultsPanel::loadFinished, this, &TfrmRicontatta::accept);
}

void TfrmRicontatta::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored; reading the archive again then would replace the list the operator is using.
    if (!event->spontaneous()) FormShow();
}

void TfrmRicontatta::FormShow() {
    panContainer->startAfresh();
    // Declared outside the try, so that the lines already read outlive an exception.
    CardLines found;
    try {
        const QString archive = Files::archive();
        if (SurveyArchive::isServerLocation(archive)) {
            // Over a network the list may take its time: the window goes on answering, with
            // its progress and its cancel (which shows the cards found until then).
            auto watch = std::make_shared<ScanWatch>();
            CardConditions conditions = CardSearch::toRecontact();
            conditions.setWatch(watch);
            BackgroundTask::run(this, kReadingText, *watch, [&] {
                CardSearch::listCardLinesWhere(archive, conditions, found);
            });
        } else {
            CardSearch::listCardsToRecontact(archive, found);
        }
    } catch (const std::exception&) {
        // Not reported: the list shows the cards read before the failure.
    }
    panContainer->showLines(std::move(found), CardSearch::toRecontact());
    panContainer->txtTrova->setFocus();
}

void TfrmRicontatta::done(int result) {
    // QDialog's accept() and reject() both call done(), so the list is emptied on either way out.
    FormClose();
    PerUseScreen::done(result);
}

void TfrmRicontatta::FormClose() {
    panContainer->clearLines();
}

void TfrmRicontatta::btnChiudiClick() {
    reject();
}
