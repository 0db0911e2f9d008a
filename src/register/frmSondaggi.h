#pragma once

#include "app/Screen.h"

class QPushButton;

// The survey register.
class TfrmSondaggi : public PersistentScreen {
    Q_OBJECT
public:
    TfrmSondaggi();

    QPushButton* cmdEsci;

public slots:
    void cmdEsciClick();

protected:
    void FormClose() override;
};
