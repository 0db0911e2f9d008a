#include "printing/frmStampaChiamata.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

TfrmStampaChiamata::TfrmStampaChiamata(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmStampaChiamata"), QStringLiteral(" Stampa documento"), owner,
                   Placement::Opener, QSize(420, 220)) {
    Formats::applyProcessFormats();
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setAutoDefault(false);
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdAnnulla, 0, Qt::AlignRight);
    connect(cmdAnnulla, &QPushButton::clicked, this, &QDialog::reject);
}
