/*
 * Lets the user pick a day from a calendar and hands it back through the datePicked signal. The
 * opener must set the caller tag first, because Importa answers only to the tag of the register's
 * supply date. The dialog writes to no field itself; whoever receives the signal does that.
 */
#include "ui/screens/register/frmCalendario.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/record/DateText.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {
// Must stay equal, letter by letter, to the tag the register passes to setCallerTag; with any
// other text Importa does nothing.
const QString kRegisterSupplyDate = QStringLiteral("sondaggi_datapro");
}

// Builds the controls, connects them and only then calls FormCreate, which needs the calendar to
// exist.
TfrmCalendario::TfrmCalendario(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmCalendario"), QStringLiteral(" Importazione data"), owner,
                   Placement::Opener, QSize(360, 380)) {
    // The calendar takes its month and day names from the locale set here.

    lblCampo001 = new QLabel(QStringLiteral("Importare una data:"), this);
    lblCampo001->setObjectName(QStringLiteral("lblCampo001"));

    bkgCalendario = new QWidget(this);
    bkgCalendario->setObjectName(QStringLiteral("bkgCalendario"));
    // Needed for the grey of the palette to be painted behind the calendar.
    bkgCalendario->setAutoFillBackground(true);
    QPalette grey = bkgCalendario->palette();
    grey.setColor(QPalette::Window, QColor(0xD3, 0xD3, 0xD3));
    bkgCalendario->setPalette(grey);

    calAppuntamenti = new QCalendarWidget(bkgCalendario);
    calAppuntamenti->setObjectName(QStringLiteral("calAppuntamenti"));
    calAppuntamenti->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calAppuntamenti->setAccessibleName(QStringLiteral("Calendario"));
    // Only days that the supply date can hold: a four-digit year, from 0001 on.
    calAppuntamenti->setDateRange(DateText::firstDay(), DateText::lastDay());
    // Ties the caption to the calendar for keyboard and screen reader use.
    lblCampo001->setBuddy(calAppuntamenti);
    auto* calendarLayout = new QVBoxLayout(bkgCalendario);
    calendarLayout->setContentsMargins(6, 6, 6, 6);
    calendarLayout->addWidget(calAppuntamenti);

    btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
    btnImportaData->setObjectName(QStringLiteral("btnImportaData"));
    btnImportaData->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    // Keeps Importa as the button that Enter presses, even after Annulla has had the focus.
    btnAnnulla->setAutoDefault(false);

    // Holds the caller tag without showing it. Its starting text is not the supply date's tag, so
    // Importa has no effect until setCallerTag is called.
    lblMemory = hiddenLabel(QStringLiteral("lblMemory"), this, QStringLiteral("lblMemory"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnImportaData);
    buttons->addWidget(btnAnnulla);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(8);
    layout->addWidget(lblCampo001);
    layout->addWidget(bkgCalendario, 1);
    layout->addLayout(buttons);

    connect(btnImportaData, &QPushButton::clicked, this, &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);

    FormCreate();
}

void TfrmCalendario::FormCreate() {
    // Every opening is a new dialog, so the calendar always starts on today.
    const QDate today = now().date();
    // Today is also what Importa returns if the user picks nothing else.
    calAppuntamenti->setSelectedDate(today);
    calAppuntamenti->setCurrentPage(today.year(), today.month());
    // The calendar takes the focus so that the arrow keys can move the day at once.
    calAppuntamenti->setFocus(Qt::OtherFocusReason);
}

void TfrmCalendario::setCallerTag(const QString& tag) {
    lblMemory->setText(tag);
}

// Sends the selected day and then closes. With a foreign tag it returns early and the dialog stays
// open.
void TfrmCalendario::btnImportaDataClick() {
    // Only the register's supply date is ever written; any other caller gets nothing.
    if (lblMemory->text() != kRegisterSupplyDate) return;
    // Sent before accept, so the receiver has the date while the dialog is still there.
    emit datePicked(calAppuntamenti->selectedDate());
    accept();
}

void TfrmCalendario::btnAnnullaClick() {
    reject();
}
