/*
 * Builds a dialog whose layout holds only a stretch and a close button, the button being wired to
 * reject().
 */
#include "lists/frmRiepChiamateOggi.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmRiepChiamateOggi::TfrmRiepChiamateOggi(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmRiepChiamateOggi"), QStringLiteral(" Riepilogo sondaggi di oggi"), owner,
                   Placement::Screen, QSize(1100, 680)) {
    Formats::applyProcessFormats();
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // Without this the button could become the dialog's default, and Enter would then close it.
    cmdEsci->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}
