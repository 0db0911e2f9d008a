/*
 * Declares a dialog that exposes its close button to callers.
 */
#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmRicontatta : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmRicontatta(QWidget* owner = nullptr);

    QPushButton* cmdChiudi;
};
