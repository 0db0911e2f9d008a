/*
 * Declares a dialog whose button is owned by Qt parenting.
 */
#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmCalendario : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmCalendario(QWidget* owner = nullptr);

    QPushButton* btnAnnulla;
};
