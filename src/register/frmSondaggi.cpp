#include "register/frmSondaggi.h"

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
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);
    cmdEsci = new QPushButton(QStringLiteral("Esci"), background);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    auto* layout = new QVBoxLayout(background);
    layout->addWidget(cmdEsci, 0, Qt::AlignRight | Qt::AlignTop);
    layout->addStretch();
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmSondaggi::cmdEsciClick);
}

void TfrmSondaggi::cmdEsciClick() { close(); }

void TfrmSondaggi::FormClose() { frmAvvio->ShowScreen(); }
