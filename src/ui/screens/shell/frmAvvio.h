#pragma once

#include "ui/widgets/Screen.h"

class AppButton;
class ClickablePicture;
class Picture;

// The launcher: reaches the survey register and the satisfaction indices.
class TfrmAvvio : public PersistentScreen {
    Q_OBJECT
public:
    TfrmAvvio();

    ClickablePicture* imgInfo;
    ClickablePicture* imgGuida;
    Picture* imgTitolo;
    Picture* imgSottotitolo;
    ClickablePicture* imgApp01;
    AppButton* btnApp01;
    ClickablePicture* imgApp02;
    AppButton* btnApp02;
    ClickablePicture* imgSito;
    ClickablePicture* imgCopyright;
    ClickablePicture* imgEsci;

public slots:
    void imgInfoClick();
    void imgGuidaClick();
    void imgApp01Click();
    void imgApp02Click();
    void imgSitoClick();
    void imgCopyrightClick();
    void imgEsciClick();

protected:
    void FormClose() override;
};
