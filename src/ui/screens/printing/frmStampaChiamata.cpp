/*
 * Shows a small dialog with a picture and two buttons, and prints the card values its opener
 * placed in it. The report template is made with the dialog and filled only when Stampa is
 * pressed, so the values must be set before that. Either button closes the dialog.
 */
#include "ui/screens/printing/frmStampaChiamata.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/widgets/ReportOutput.h"
#include "ui/widgets/Widgets.h"

namespace {

const QString kExplanation = QStringLiteral(
    "Il documento viene stampato su carta con i dati inseriti nei campi di testo. "
    "Premere Stampa per avviare la stampa, Annulla per annullarla.");

}  // namespace

// The template is created in the initialiser list and stays with the dialog, ready to be filled.
TfrmStampaChiamata::TfrmStampaChiamata(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmStampaChiamata"), QStringLiteral(" Stampa documento"), owner,
                   Placement::Opener, QSize(520, 300)),
      repDocumento(CardReport::makeTemplate()) {
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panLogo"));
    // A plain widget paints its palette's Window colour only with this switched on; the white
    // background depends on it.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);
    imgLogo01 = new Picture(QStringLiteral("imgLogo01"), QStringLiteral("print-dialog"), panel,
                            QSize(480, 220));
    // A screen reader cannot read a picture, so the explanation is attached to it as text.
    imgLogo01->setAccessibleName(kExplanation);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->addWidget(imgLogo01, 0, Qt::AlignCenter);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Without this, the button would become the default one on getting the focus, and Enter would
    // cancel instead of print.
    btnAnnulla->setAutoDefault(false);
    btnAnnulla->setMinimumWidth(110);
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setDefault(true);
    btnStampa->setMinimumWidth(110);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAnnulla);
    buttons->addStretch();
    buttons->addWidget(btnStampa);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(btnAnnulla, btnStampa);
    // The focus starts on Stampa, although Annulla comes first in the tab order, so Enter prints
    // straight away.
    btnStampa->setFocus();
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaChiamata::btnAnnullaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaChiamata::btnStampaClick);
}

// Leaves without filling the template or printing.
void TfrmStampaChiamata::btnAnnullaClick() {
    reject();
}

void TfrmStampaChiamata::btnStampaClick() {
    // The date and the time are read one after the other, as the footer shows them.
    const QDate date = now().date();
    const QTime time = now().time();
    // The template must be filled before it is handed over, since the output works on this same
    // object.
    CardReport::fill(repDocumento, values, CardReport::footer(date, time));
    ReportOutput::prepareAndPrint(this, repDocumento);
    // The dialog closes whether the pages went to the printer or the print dialog was cancelled.
    accept();
}
