/*
 * Builds a dialog with one close button, which is a child of the dialog and so is destroyed with
 * it.
 */
#include "lists/frmTrovaChiamate.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmTrovaChiamate::TfrmTrovaChiamate(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmTrovaChiamate"), QStringLiteral(" Trova schede in registro sondaggi"), owner,
                   Placement::Screen, QSize(980, 680)) {
    Formats::applyProcessFormats();
    cmdChiudi = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdChiudi->setObjectName(QStringLiteral("cmdChiudi"));
    // As an auto-default button it could take Enter from other widgets and close the dialog.
    cmdChiudi->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdChiudi, 0, Qt::AlignRight);
    connect(cmdChiudi, &QPushButton::clicked, this, &QDialog::reject);
}
