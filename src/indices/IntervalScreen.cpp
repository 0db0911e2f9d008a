/*
 * Builds the interval screen from the texts of its kind, with an exit button at the bottom right.
 * The button closes the window, and FormClose() brings up the launcher.
 */
#include "indices/IntervalScreen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "app/frmAvvio.h"

// The base is built before kind_ is set, so its texts must come from the parameter.
TIntervalScreen::TIntervalScreen(IndexKind kind)
    : PersistentScreen(indexKindInfo(kind).intervalForm, indexKindInfo(kind).caption, true),
      kind_(kind) {
    Formats::applyProcessFormats();
    QWidget* background = addGradientBackground(this);
    cmdEsci = new QPushButton(QStringLiteral("Esci"), background);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    auto* layout = new QVBoxLayout(background);
    layout->addStretch();
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    connect(cmdEsci, &QPushButton::clicked, this, &QWidget::close);
}

// Leaving an interval screen always leads to the launcher, not back to the indices menu.
void TIntervalScreen::FormClose() { frmAvvio->ShowScreen(); }
