/*
 * Builds a small dialog that prints one card. On Stampa it asks valuesSource for the card's
 * values, fills repDocumento with them and a footer of the current date and time, hands it to
 * ReportOutput and closes. The default source finds the fields of frmSondaggi by object name, so
 * the two screens are tied by those names.
 */
#include "printing/frmStampaChiamata.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Formats.h"
#include "app/Screens.h"
#include "app/Widgets.h"
#include "printing/ReportOutput.h"
#include "register/frmSondaggi.h"

namespace {

const QString kExplanation = QStringLiteral(
    "Il documento viene stampato su carta con i dati inseriti nei campi di testo. "
    "Premere Stampa per avviare la stampa, Annulla per annullarla.");

// Tries the widget kinds in turn and returns the text of the first that fits. A null form, an
// unknown name or another kind of widget gives an empty string, the same result as an empty field.
QString fieldText(const QWidget* form, const QString& objectName) {
    if (!form) return QString();
    const QWidget* w = form->findChild<QWidget*>(objectName);
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) return edit->text();
    if (const auto* combo = qobject_cast<const QComboBox*>(w)) return combo->currentText();
    if (const auto* label = qobject_cast<const QLabel*>(w)) return label->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) return memo->toPlainText();
    return QString();
}

}  // namespace

// The default source captures nothing and reads the global frmSondaggi when called, so the values
// are those on the register when Stampa is pressed, not when the dialog was built.
TfrmStampaChiamata::TfrmStampaChiamata(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmStampaChiamata"), QStringLiteral(" Stampa documento"), owner,
                   Placement::Opener, QSize(520, 300)),
      repDocumento(CardReport::makeTemplate()),
      valuesSource([] { return valuesOf(frmSondaggi); }) {
    Formats::applyProcessFormats();

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("panLogo"));
    // Without this the panel would not paint the white set below.
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    panel->setPalette(white);
    panel->setFrameShape(QFrame::StyledPanel);
    imgLogo01 = new Picture(QStringLiteral("imgLogo01"), QStringLiteral("print-dialog"), panel,
                            QSize(480, 220));
    imgLogo01->setAccessibleName(kExplanation);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(8, 8, 8, 8);
    panelLayout->addWidget(imgLogo01, 0, Qt::AlignCenter);

    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // With auto-default off, Annulla does not take the default role from Stampa when it gets the
    // focus.
    btnAnnulla->setAutoDefault(false);
    btnAnnulla->setMinimumWidth(110);
    btnStampa = new QPushButton(QStringLiteral("Stampa"), this);
    btnStampa->setObjectName(QStringLiteral("btnStampa"));
    btnStampa->setDefault(true);
    btnStampa->setMinimumWidth(110);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnAnnulla);
    buttons->addStretch();
    buttons->addWidget(btnStampa);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(panel);
    layout->addStretch();
    layout->addLayout(buttons);

    setTabOrder(btnAnnulla, btnStampa);
    btnStampa->setFocus();
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaChiamata::btnAnnullaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaChiamata::btnStampaClick);
}

// The tick of chkRicontatta is passed apart from the texts, since fieldText does not read buttons;
// a missing box counts as unticked.
CardPrintValues TfrmStampaChiamata::valuesOf(const QWidget* form) {
    const auto* check =
        form ? form->findChild<QAbstractButton*>(QStringLiteral("chkRicontatta")) : nullptr;
    return CardPrintValues::fromFields(
        [form](const QString& objectName) { return fieldText(form, objectName); },
        check && check->isChecked());
}

void TfrmStampaChiamata::btnAnnullaClick() {
    reject();
}

void TfrmStampaChiamata::btnStampaClick() {
    // Calling an empty std::function throws, so a cleared source gives default values instead.
    const CardPrintValues values = valuesSource ? valuesSource() : CardPrintValues();
    // The date and the time are read one after the other, as the footer shows them.
    const QDate date = now().date();
    const QTime time = now().time();
    CardReport::fill(repDocumento, values, CardReport::footer(date, time));
    ReportOutput::prepareAndPrint(this, repDocumento);
    // The dialog closes whether the pages went to the printer or the print dialog was cancelled.
    accept();
}
