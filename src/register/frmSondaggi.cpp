/*
 * Builds the survey register as a gradient background with an exit button and a label for the
 * card's number. VisualizzaScheda keeps the record it is given and shows its number; cmdEsci
 * closes the screen, and FormClose brings up frmAvvio.
 */
#include "register/frmSondaggi.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "app/frmAvvio.h"

TfrmSondaggi::TfrmSondaggi()
    : PersistentScreen(QStringLiteral("frmSondaggi"),
                       QStringLiteral(" Valutiva - Registro Sondaggi"), true) {
    Formats::applyProcessFormats();
    auto* background = new GradientBackground(this);
    auto* outer = new QVBoxLayout(this);
    // Without margins the gradient reaches the edges of the window.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    cmdEsci = new QPushButton(QStringLiteral("Esci"), background);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    lblPosizione = new QLabel(background);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    auto* layout = new QVBoxLayout(background);
    layout->addWidget(cmdEsci, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(lblPosizione, 0, Qt::AlignRight);
    layout->addStretch();
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmSondaggi::cmdEsciClick);
}

// Stores the record by value for shownRecord(); only the number is written to a widget here.
void TfrmSondaggi::VisualizzaScheda(const TSchedaSondaggio& record, qint32 cardNumber) {
    m_shownRecord = record;
    lblPosizione->setText(QString::number(cardNumber));
}

void TfrmSondaggi::cmdEsciClick() { close(); }

void TfrmSondaggi::FormClose() { frmAvvio->ShowScreen(); }
