#pragma once

#include "ui/widgets/Screen.h"
#include "ui/widgets/Widgets.h"

class QLabel;
class QPushButton;

// The information screen: the product's logo, the archive in use, the operator signed in at
// its server and the maker's e-mail address.
class TfrmInfo : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* owner = nullptr);

    Picture* imgLogo;
    ClickablePicture* imgEmail;
    LinkLabel* lnkWeb;
    QPushButton* btnChiudi;
    QLabel* lblArchivio;
    QLabel* lblOperatore;  // only while an operator is signed in

public slots:
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};

// The maker's notice.
class TfrmSplash : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmSplash(QWidget* owner = nullptr);

    Picture* imgSplash;
    ClickablePicture* imgWeb;
    LinkLabel* lnkWeb;
    QPushButton* btnChiudi;

public slots:
    void lnkWebClick();
    void lnkWebMouseDown();
    void lnkWebMouseUp();
};

// Wires a link text and the picture beside it to the three shared link handlers.
template <class Screen>
void connectLink(Screen* screen, ClickablePicture* picture, LinkLabel* link) {
    QObject::connect(link, &LinkLabel::pressed, screen, &Screen::lnkWebMouseDown);
    QObject::connect(link, &LinkLabel::released, screen, &Screen::lnkWebMouseUp);
    QObject::connect(link, &LinkLabel::clicked, screen, &Screen::lnkWebClick);
    QObject::connect(picture, &ClickablePicture::pressed, screen, &Screen::lnkWebMouseDown);
    QObject::connect(picture, &ClickablePicture::released, screen, &Screen::lnkWebMouseUp);
    QObject::connect(picture, &ClickablePicture::clicked, screen, &Screen::lnkWebClick);
    picture->setAccessibleName(link->text());
    link->setAccessibleName(link->text());
}
