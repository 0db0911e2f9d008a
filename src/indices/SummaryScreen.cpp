/*
 * Builds the maximised summary dialog from the texts of its kind; its one button rejects the
 * dialog.
 */
#include "indices/SummaryScreen.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"

// The base is initialised before kind_, so the lookups use the parameter and not the member.
TSummaryScreen::TSummaryScreen(IndexKind kind, QWidget* owner)
    : PerUseScreen(indexKindInfo(kind).summaryForm, indexKindInfo(kind).caption, owner,
                   Placement::Maximised),
      kind_(kind) {
    Formats::applyProcessFormats();
    cmdEsci = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdEsci->setObjectName(QStringLiteral("cmdEsci"));
    auto* layout = new QVBoxLayout(this);
    layout->addStretch();
    layout->addWidget(cmdEsci, 0, Qt::AlignRight);
    connect(cmdEsci, &QPushButton::clicked, this, &QDialog::reject);
}
