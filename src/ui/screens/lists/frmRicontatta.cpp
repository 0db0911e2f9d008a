#include "ui/screens/lists/frmRicontatta.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "core/rules/Formats.h"
#include "core/search/CardSearch.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListPrint.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/Widgets.h"

using ListScreenParts::button;
using ListScreenParts::textFont;

QString& TfrmRicontatta::lastQuickFindText() {
    static QString text;
    return text;
}

TfrmRicontatta::TfrmRicontatta(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmRicontatta"),
                   QStringLiteral(" Riepilogo clienti da ricontattare"), owner, Placement::Screen,
                   QSize(1000, 660)) {
    Formats::applyProcessFormats();

    panContainer = new QWidget(this);
    panContainer->setObjectName(QStringLiteral("panContainer"));
    txtTrova = new QLineEdit(panContainer);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(textFont(11, true));
    txtTrova->setAccessibleName(QStringLiteral("Testo da trovare nell'elenco"));
    txtTrova->installEventFilter(this);
    btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), panContainer);
    lstRecords = new CardLineView(QStringLiteral("lstRecords"), panContainer);
    lstRecords->setAccessibleName(QStringLiteral("Clienti da ricontattare"));
    lblRigo03 = ListScreenParts::centredLabel(
        QStringLiteral("lblRigo03"),
        QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"),
        panContainer);
    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), panContainer);
    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), panContainer);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(new Picture(QStringLiteral("icoLente"), QStringLiteral("find"), panContainer,
                                   QSize(32, 32)));
    findRow->addWidget(txtTrova, 1);
    findRow->addWidget(btnTrova);
    auto* hintRow = new QHBoxLayout;
    hintRow->addStretch();
    hintRow->addWidget(new Picture(QStringLiteral("icoMano"), QStringLiteral("pointing-hand"),
                                   panContainer, QSize(28, 28)));
    hintRow->addWidget(lblRigo03);
    hintRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStampa);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);
    auto* container = new QVBoxLayout(panContainer);
    container->setContentsMargins(0, 0, 0, 0);
    container->addLayout(findRow);
    container->addWidget(lstRecords, 1);
    container->addLayout(hintRow);
    container->addSpacing(6);
    container->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 18);
    layout->addLayout(
        ListScreenParts::titleBand(QStringLiteral("Riepilogo clienti da ricontattare"), this));
    layout->addSpacing(8);
    layout->addWidget(panContainer, 1);

    connect(btnTrova, &QPushButton::clicked, this, &TfrmRicontatta::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmRicontatta::btnStampaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmRicontatta::btnChiudiClick);
    connect(lstRecords, &CardLineView::listDoubleClicked, this,
            &TfrmRicontatta::lstRecordsDblClick);
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnChiudi);
}

void TfrmRicontatta::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

void TfrmRicontatta::FormShow() {
    lastQuickFindText().clear();
    txtTrova->clear();
    CardLines found;
    try {
        CardSearch::listCardLines(Files::archive(), CardSearch::isToRecontact, found);
    } catch (const std::exception&) {
        // Not reported: the list shows the cards read before the failure.
    }
    lstRecords->lines()->setLines(std::move(found));
    txtTrova->setFocus();
}

void TfrmRicontatta::done(int result) {
    FormClose();
    PerUseScreen::done(result);
}

void TfrmRicontatta::FormClose() {
    lstRecords->lines()->clear();
}

bool TfrmRicontatta::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtTrova && event->type() == QEvent::KeyPress)
        return txtTrovaKeyDown(static_cast<QKeyEvent*>(event)->key());
    return PerUseScreen::eventFilter(watched, event);
}

bool TfrmRicontatta::txtTrovaKeyDown(int key) {
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    btnTrova->setFocus(Qt::TabFocusReason);
    return true;
}

void TfrmRicontatta::btnTrovaClick() {
    lstRecords->quickFind(txtTrova->text(), lastQuickFindText());
}

void TfrmRicontatta::btnStampaClick() {
    printList(this, ListReport::kTitoloRicontatta, lstRecords->lines()->texts());
}

void TfrmRicontatta::btnChiudiClick() {
    reject();
}

void TfrmRicontatta::lstRecordsDblClick() {
    const auto load = [this](const TSchedaSondaggio& record, qint32 cardNumber) {
        emit cardChosen(record, cardNumber);
    };
    try {
        // Over every card of the archive, not only those to call back.
        const int row = lstRecords->selectedRow();
        if (row >= 0)
            CardSearch::forEachCardWithLine(Files::archive(), lstRecords->lines()->line(row), load);
    } catch (const std::exception&) {
        // The register keeps what was copied before the failure; the screen closes all the same.
    }
    accept();
}
