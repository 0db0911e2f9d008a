/*
 * Declares a screen opened per use, with one public button, cmdChiudi.
 */
#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmTrovaChiamate : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmTrovaChiamate(QWidget* owner = nullptr);

    QPushButton* cmdChiudi;
};
