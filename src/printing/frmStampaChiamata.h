#pragma once

#include "app/Screen.h"

class QPushButton;

class TfrmStampaChiamata : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmStampaChiamata(QWidget* owner = nullptr);

    QPushButton* cmdAnnulla;
};
