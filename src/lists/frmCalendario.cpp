/*
 * Builds a fixed-name dialog whose only button, at the bottom right, closes it as rejected, so the
 * opener can tell it was cancelled.
 */
#include "lists/frmCalendario.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmCalendario::TfrmCalendario(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmCalendario"), QStringLiteral(" Importazione data"), owner,
                   Placement::Opener, QSize(360, 380)) {
    Formats::applyProcessFormats();
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Otherwise Enter pressed elsewhere in the dialog could trigger the cancel button.
    btnAnnulla->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(btnAnnulla, 0, Qt::AlignRight);
    connect(btnAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}
