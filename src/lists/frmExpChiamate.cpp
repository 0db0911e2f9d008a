/*
 * Builds a dialog opened with a size of 1100 by 680, whose single button at the bottom right
 * rejects it.
 */
#include "lists/frmExpChiamate.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmExpChiamate::TfrmExpChiamate(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmExpChiamate"), QStringLiteral(" Esportazione registro sondaggi in Excel"), owner,
                   Placement::Screen, QSize(1100, 680)) {
    Formats::applyProcessFormats();
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    // Dialog buttons are auto-default unless told otherwise, and Enter could then close the
    // window.
    cmdEsci->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}
