/*
 * Builds two dialogs: one with the archive in use, the operator signed in and the e-mail link, the
 * other with the splash picture and the web link. Both fill their labels once, in the constructor,
 * so an open dialog does not follow a later change of archive or operator. In each, connectLink()
 * leads the picture and the link to that dialog's own lnkWeb handlers, which is why both classes
 * use the same handler names.
 */
#include "ui/screens/shell/frmInfo.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/help/Maker.h"
#include "core/settings/ArchiveSettings.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OpenURL.h"
#include "ui/widgets/OperatorSession.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

// Connects straight to QDialog::reject, so the dialogs here need no close slot of their own.
QPushButton* closeButton(QDialog* screen) {
    QPushButton* b = textButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), screen);
    QObject::connect(b, &QPushButton::clicked, screen, &QDialog::reject);
    return b;
}

// The row has no parent when it is returned; the caller must pass it to addLayout(), which takes
// ownership. The stretch pushes the close button to the right edge.
QHBoxLayout* linkRow(ClickablePicture* picture, LinkLabel* link, QPushButton* close) {
    auto* row = new QHBoxLayout;
    row->addWidget(picture);
    row->addWidget(link);
    row->addStretch();
    row->addWidget(close);
    return row;
}

}  // namespace

TfrmInfo::TfrmInfo(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmInfo"), QStringLiteral(" Informazioni su Valutiva"), owner,
                   Placement::Screen, QSize(520, 340)) {
    imgLogo = new Picture(QStringLiteral("imgLogo"), QStringLiteral("title"), this, QSize(460, 69));
    imgEmail = new ClickablePicture(QStringLiteral("imgEmail"), QStringLiteral("envelope"), this,
                                    QSize(32, 32));
    // Here the link holds the e-mail address, although the member is called lnkWeb as in the other
    // dialogs.
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), Maker::kEmail, this);
    btnChiudi = closeButton(this);
    auto* note = new QLabel(
        QStringLiteral("Per assistenza e informazioni scrivi all'indirizzo di posta elettronica:"),
        this);
    note->setWordWrap(true);
    lblArchivio = new QLabel(ArchiveSettings::describe(Files::archive()), this);
    lblArchivio->setObjectName(QStringLiteral("lblArchivio"));
    lblArchivio->setWordWrap(true);
    // Lets the user select the archive description with the mouse and copy it.
    lblArchivio->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // An empty optional means that nobody is signed in: the label then gets an empty text and is
    // hidden, so the optional is never read without a value.
    const std::optional<QString> signedIn = OperatorSession::name();
    lblOperatore = new QLabel(
        signedIn ? QStringLiteral("Operatore collegato: ") + *signedIn : QString(), this);
    lblOperatore->setObjectName(QStringLiteral("lblOperatore"));
    lblOperatore->setVisible(signedIn.has_value());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addWidget(lblArchivio);
    layout->addWidget(lblOperatore);
    layout->addWidget(note);
    layout->addLayout(linkRow(imgEmail, lnkWeb, btnChiudi));
    connectLink(this, imgEmail, lnkWeb);
}

// The released look is set first, then the address is opened as a quoted mailto: link.
void TfrmInfo::lnkWebClick() {
    lnkWeb->setPressedLook(false);
    TMisc::Open(this, QStringLiteral("\"mailto:%1\"").arg(Maker::kEmail));
}

// Pressing the picture also lands here, so the link text looks pressed whichever of the two is
// held down.
void TfrmInfo::lnkWebMouseDown() {
    lnkWeb->setPressedLook(true);
}

void TfrmInfo::lnkWebMouseUp() {
    lnkWeb->setPressedLook(false);
}

TfrmSplash::TfrmSplash(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmSplash"),
                   QStringLiteral(" Valutiva - © 2026 %1").arg(Maker::kName), owner,
                   Placement::Opener, QSize(620, 420)) {
    imgSplash =
        new Picture(QStringLiteral("imgSplash"), QStringLiteral("splash"), this, QSize(560, 300));
    imgWeb =
        new ClickablePicture(QStringLiteral("imgWeb"), QStringLiteral("web"), this, QSize(32, 32));
    lnkWeb = new LinkLabel(QStringLiteral("lnkWeb"), Maker::kWebSiteShown, this);
    btnChiudi = closeButton(this);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(imgSplash, 0, Qt::AlignHCenter);
    layout->addStretch();
    layout->addLayout(linkRow(imgWeb, lnkWeb, btnChiudi));
    connectLink(this, imgWeb, lnkWeb);
}

// Differs from the handler in TfrmInfo only in its target: the label shows kWebSiteShown, but
// kWebSite is what gets opened.
void TfrmSplash::lnkWebClick() {
    lnkWeb->setPressedLook(false);
    TMisc::Open(this, Maker::kWebSite);
}

void TfrmSplash::lnkWebMouseDown() {
    lnkWeb->setPressedLook(true);
}

void TfrmSplash::lnkWebMouseUp() {
    lnkWeb->setPressedLook(false);
}
