#pragma once

#include "ui/widgets/Screen.h"

class ClickablePicture;
class Picture;
class QLabel;
class QPushButton;

// The indices menu: leads to the interval screen of either index, or back to the launcher.
class TfrmMenuGradimento : public PersistentScreen {
    Q_OBJECT
public:
    TfrmMenuGradimento();

    Picture* imgTitolo;
    QLabel* lblIstruzioni;
    QPushButton* btnProdotti;
    ClickablePicture* icoProdotti;
    QPushButton* btnDipendenti;
    ClickablePicture* icoDipendenti;
    ClickablePicture* imgEsci;
    ClickablePicture* imgGuida;
    QLabel* lblMemory;  // next-screen tag: "avvio", "prodotti" or "dipendenti"

public slots:
    void btnProdottiClick();
    void btnDipendentiClick();
    void imgEsciClick();
    void imgGuidaClick();

protected:
    void FormShow() override;
    void FormClose() override;
};
