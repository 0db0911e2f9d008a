/*
 * Declares a dialog whose public button lives as long as it.
 */
#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmExpChiamate : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmExpChiamate(QWidget* owner = nullptr);

    QPushButton* cmdEsci;
};
