#include "ui/screens/register/frmCalendario.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/record/DateText.h"
#include "ui/widgets/AccessibleGrid.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {
const QString kRegisterSupplyDate = QStringLiteral("sondaggi_datapro");

// A reader hears each day as a date in words, "martedì 24 dicembre 2026", and the weekday
// headers by their names, where the calendar shows bare numbers and short names.
class CalendarCellNames : public GridCellNames {
public:
    CalendarCellNames(QCalendarWidget* calendar, QTableView* view)
        : GridCellNames(view), m_calendar(calendar), m_view(view) {}

    QString name(int row, int column) const override {
        const int firstColumn =
            m_calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 0 : 1;
        const int firstRow =
            m_calendar->horizontalHeaderFormat() == QCalendarWidget::NoHorizontalHeader ? 0 : 1;
        if (column < firstColumn) return QString();
        const int weekday = (int(m_calendar->firstDayOfWeek()) - 1 + column - firstColumn) % 7 + 1;
        if (row < firstRow) return m_italian.dayName(weekday, QLocale::LongFormat);
        const QDate date = dateAt(row - firstRow, row, column);
        return date.isValid() ? m_italian.toString(date, QStringLiteral("dddd d MMMM yyyy"))
                              : QString();
    }

private:
    // The calendar draws six weeks: the first may begin in the month before, the last two
    // may end in the month after; the day's number tells which.
    QDate dateAt(int week, int row, int column) const {
        const int day = m_view->model()->index(row, column).data().toInt();
        if (day < 1) return QDate();
        QDate month(m_calendar->yearShown(), m_calendar->monthShown(), 1);
        if (week == 0 && day > 7) month = month.addMonths(-1);
        if (week >= 4 && day < 15) month = month.addMonths(1);
        return QDate(month.year(), month.month(), day);
    }

    QCalendarWidget* m_calendar;
    QTableView* m_view;
    QLocale m_italian{QLocale::Italian, QLocale::Italy};
};

}  // namespace

TfrmCalendario::TfrmCalendario(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmCalendario"), QStringLiteral(" Importazione data"), owner,
                   Placement::Opener, QSize(360, 380)) {
    // The calendar takes its month and day names from the locale set here.

    lblCampo001 = new QLabel(QStringLiteral("Importare una data:"), this);
    lblCampo001->setObjectName(QStringLiteral("lblCampo001"));

    bkgCalendario = new QWidget(this);
    bkgCalendario->setObjectName(QStringLiteral("bkgCalendario"));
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
    lblCampo001->setBuddy(calAppuntamenti);
    if (auto* days =
            calAppuntamenti->findChild<QTableView*>(QStringLiteral("qt_calendar_calendarview"))) {
        days->setAccessibleName(QStringLiteral("Calendario"));
        new CalendarCellNames(calAppuntamenti, days);
    }
    const std::pair<const char*, QString> monthButtons[] = {
        {"qt_calendar_prevmonth", QStringLiteral("Mese precedente")},
        {"qt_calendar_nextmonth", QStringLiteral("Mese successivo")}};
    for (const auto& [objectName, name] : monthButtons) {
        if (auto* button = calAppuntamenti->findChild<QToolButton*>(QLatin1String(objectName)))
            button->setAccessibleName(name);
    }
    auto* calendarLayout = new QVBoxLayout(bkgCalendario);
    calendarLayout->setContentsMargins(6, 6, 6, 6);
    calendarLayout->addWidget(calAppuntamenti);

    btnImportaData = new QPushButton(QStringLiteral("Importa"), this);
    btnImportaData->setObjectName(QStringLiteral("btnImportaData"));
    btnImportaData->setDefault(true);
    btnAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    btnAnnulla->setObjectName(QStringLiteral("btnAnnulla"));
    btnAnnulla->setAutoDefault(false);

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
    // Enter (or a double click) on a day imports it as "Importa" does.
    connect(calAppuntamenti, &QCalendarWidget::activated, this,
            &TfrmCalendario::btnImportaDataClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmCalendario::btnAnnullaClick);

    // Nothing else of the program answers while a date is picked.
    setModal(true);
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
