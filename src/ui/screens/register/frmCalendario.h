#pragma once

#include <QDate>

#include "ui/widgets/Screen.h"

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date picker of the register's supply date: opened per use by the register, which sets
// the caller tag, and writing the picked date into the register only for that caller.
class TfrmCalendario : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget* owner = nullptr);

    // Who opened the dialog; "Importa" picks a date only for the register's supply date.
    void setCallerTag(const QString& tag);

    QLabel* lblCampo001;
    QWidget* bkgCalendario;
    QCalendarWidget* calAppuntamenti;
    QPushButton* btnImportaData;
    QPushButton* btnAnnulla;
    QLabel* lblMemory;

public slots:
    void btnImportaDataClick();
    void btnAnnullaClick();

signals:
    // "Importa data" for the register's supply date: the date selected in the calendar.
    void datePicked(const QDate& date);

private:
    void FormCreate();
};
