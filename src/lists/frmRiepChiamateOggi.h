/*
 * Declares a dialog with one button, deleted along with it.
 */
#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmRiepChiamateOggi : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmRiepChiamateOggi(QWidget* owner = nullptr);

    QPushButton* cmdEsci;
};
