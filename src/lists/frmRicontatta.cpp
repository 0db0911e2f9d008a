/*
 * Builds a dialog with a stretch that keeps its single button at the bottom; clicking it ends the
 * dialog as rejected.
 */
#include "lists/frmRicontatta.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmRicontatta::TfrmRicontatta(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmRicontatta"), QStringLiteral(" Riepilogo clienti da ricontattare"), owner,
                   Placement::Screen, QSize(980, 640)) {
    Formats::applyProcessFormats();
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // Keeps Enter from closing the dialog while the focus is on another widget.
    cmdChiudi->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdChiudi, 0, Qt::AlignRight);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}
