/*
 * Declares the launcher screen, whose widgets are public members created in the constructor and
 * whose public slots each answer one picture. The two application buttons have no slots of their
 * own and use those of their pictures. Forward declarations suffice because only pointers are
 * held.
 */
#pragma once

#include "ui/widgets/Screen.h"

class AppButton;
class ClickablePicture;
class Picture;

// The launcher: reaches the survey register, the satisfaction indices and the archive's
// maintenance.
class TfrmAvvio : public PersistentScreen {
    Q_OBJECT
public:
    TfrmAvvio();

    ClickablePicture* imgInfo;
    ClickablePicture* imgGuida;
    ClickablePicture* imgManutenzione;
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
    void imgManutenzioneClick();
    void imgApp01Click();
    void imgApp02Click();
    void imgSitoClick();
    void imgCopyrightClick();
    void imgEsciClick();

protected:
    void FormClose() override;
};
