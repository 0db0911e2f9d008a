/*
 * Builds the launcher window and gives each picture or button one action: opening a dialog, moving
 * to another screen, opening the web site or quitting. The constructor creates the widgets, gives
 * the pictures their accessible names, lays everything out and only then connects the clicks. The
 * slots are one-line hand-overs: links() supplies help, maintenance and the target screens, while
 * env() supplies the lifecycle object that ends the program. The slots change no member of this
 * class.
 */
#include "ui/screens/shell/frmAvvio.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/help/HelpTopics.h"
#include "core/help/Maker.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/widgets/OpenURL.h"
#include "ui/widgets/Widgets.h"

namespace {
constexpr int kAppCaptionSize = 21;  // pixels
}

TfrmAvvio::TfrmAvvio()
    : PersistentScreen(QStringLiteral("frmAvvio"), QStringLiteral(" Valutiva"), true) {
    // The pictures and buttons become children of this background widget, so the main layout
    // further down is installed on it and not on the window.
    QWidget* background = addGradientBackground(this);

    imgInfo = new ClickablePicture(QStringLiteral("imgInfo"), QStringLiteral("info"), background);
    imgInfo->setToolTip(QStringLiteral("Informazioni su Valutiva"));
    imgGuida = new ClickablePicture(QStringLiteral("imgGuida"), QStringLiteral("help"), background);
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgManutenzione = new ClickablePicture(QStringLiteral("imgManutenzione"),
                                           QStringLiteral("maintenance"), background);
    imgManutenzione->setToolTip(QStringLiteral(
        "Manutenzione archivio: cancellazione dei dati di un cliente, copie di sicurezza e "
        "periodo di conservazione"));
    imgTitolo = new Picture(QStringLiteral("imgTitolo"), QStringLiteral("title"), background);
    imgSottotitolo =
        new Picture(QStringLiteral("imgSottotitolo"), QStringLiteral("subtitle"), background);
    imgApp01 = new ClickablePicture(QStringLiteral("imgApp01"), QStringLiteral("app-register"),
                                    background);
    btnApp01 = new AppButton(QStringLiteral("btnApp01"), QStringLiteral("Registro Sondaggi"),
                             background, kAppCaptionSize);
    imgApp02 =
        new ClickablePicture(QStringLiteral("imgApp02"), QStringLiteral("app-indices"), background);
    btnApp02 = new AppButton(QStringLiteral("btnApp02"), QStringLiteral("Indici Gradimento"),
                             background, kAppCaptionSize);
    // Each application picture borrows its button's caption as its tooltip. This has to happen
    // before the loop below, which turns tooltips into accessible names.
    imgApp01->setToolTip(btnApp01->text());
    imgApp02->setToolTip(btnApp02->text());
    // A little under its drawn 900 x 50, so that the bottom row fits a screen 1024 pixels wide.
    imgSito = new ClickablePicture(QStringLiteral("imgSito"), QStringLiteral("site-banner"),
                                   background, QSize(864, 48));
    // The size above keeps the drawn proportions: 900 / 50 and 864 / 48 are both 18. The tooltip
    // shows kWebSiteShown, while a click opens kWebSite, so a change of site touches both
    // constants.
    imgSito->setToolTip(Maker::kWebSiteShown);
    imgCopyright = new ClickablePicture(QStringLiteral("imgCopyright"), QStringLiteral("copyright"),
                                        background, QSize(36, 36));
    imgCopyright->setToolTip(Maker::kName);
    imgEsci = new ClickablePicture(QStringLiteral("imgEsci"), QStringLiteral("exit"), background);
    imgEsci->setToolTip(QStringLiteral("Esci"));
    // A picture has no caption that a screen reader could speak, so its tooltip doubles as its
    // name. A picture added to this list needs its tooltip set beforehand, or its name stays
    // empty.
    for (ClickablePicture* p :
         {imgInfo, imgGuida, imgApp01, imgApp02, imgSito, imgCopyright, imgEsci}) {
        p->setAccessibleName(p->toolTip());
    }
    // Kept out of the loop because its tooltip is a whole sentence: the short text serves as the
    // name and the long one as the description.
    imgManutenzione->setAccessibleName(QStringLiteral("Manutenzione archivio"));
    imgManutenzione->setAccessibleDescription(imgManutenzione->toolTip());

    auto* top = new QHBoxLayout;
    top->addWidget(imgInfo);
    top->addStretch();
    top->addWidget(imgManutenzione);
    top->addSpacing(8);
    top->addWidget(imgGuida);

    // One column for each application, with the picture in row 0 and its button in row 1, so that
    // each caption stays centred under its picture.
    auto* apps = new QGridLayout;
    apps->setHorizontalSpacing(120);
    apps->setVerticalSpacing(12);
    apps->addWidget(imgApp01, 0, 0, Qt::AlignHCenter);
    apps->addWidget(btnApp01, 1, 0, Qt::AlignHCenter);
    apps->addWidget(imgApp02, 0, 1, Qt::AlignHCenter);
    apps->addWidget(btnApp02, 1, 1, Qt::AlignHCenter);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgCopyright, 0, Qt::AlignBottom);
    bottom->addStretch();
    bottom->addWidget(imgSito);
    bottom->addStretch();
    bottom->addWidget(imgEsci, 0, Qt::AlignBottom);

    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(top);
    layout->addWidget(imgTitolo, 0, Qt::AlignHCenter);
    layout->addWidget(imgSottotitolo, 0, Qt::AlignHCenter);
    // The stretches 1 and 2 divide the spare height around the applications: of 90 spare pixels,
    // 30 go above them and 60 below.
    layout->addStretch(1);
    layout->addLayout(apps);
    layout->addStretch(2);
    layout->addLayout(bottom);

    connect(imgInfo, &ClickablePicture::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgGuida, &ClickablePicture::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgManutenzione, &ClickablePicture::clicked, this, &TfrmAvvio::imgManutenzioneClick);
    connect(imgApp01, &ClickablePicture::clicked, this, &TfrmAvvio::imgApp01Click);
    // A button shares the slot of the picture above it, so both ways of starting an application
    // behave alike.
    connect(btnApp01, &QPushButton::clicked, this, &TfrmAvvio::imgApp01Click);
    connect(imgApp02, &ClickablePicture::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(btnApp02, &QPushButton::clicked, this, &TfrmAvvio::imgApp02Click);
    connect(imgSito, &ClickablePicture::clicked, this, &TfrmAvvio::imgSitoClick);
    connect(imgCopyright, &ClickablePicture::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(imgEsci, &ClickablePicture::clicked, this, &TfrmAvvio::imgEsciClick);
    // One stop per command, in the order of the screen: a picture above its button is the
    // button's for the mouse alone.
    for (ClickablePicture* p : {imgApp01, imgApp02}) p->setFocusPolicy(Qt::NoFocus);
    // setTabOrder links just two widgets at a time, so the loop starts at 1 and chains each entry
    // to the one before it. The pairs must be set from first to last for the chain to hold.
    const QList<QWidget*> order = {imgInfo,  imgManutenzione, imgGuida, btnApp01,
                                   btnApp02, imgCopyright,    imgSito,  imgEsci};
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

void TfrmAvvio::imgInfoClick() {
    openPerUse<TfrmInfo>(this);
}

void TfrmAvvio::imgGuidaClick() {
    links().openHelp(this, HelpTopics::launcher());
}

void TfrmAvvio::imgManutenzioneClick() {
    links().openMaintenance(this);
}

void TfrmAvvio::imgApp01Click() {
    MoveTo(links().screen(ScreenId::Register));
}

void TfrmAvvio::imgApp02Click() {
    MoveTo(links().screen(ScreenId::IndicesMenu));
}

void TfrmAvvio::imgSitoClick() {
    TMisc::Open(this, Maker::kWebSite);
}

void TfrmAvvio::imgCopyrightClick() {
    openPerUse<TfrmSplash>(this);
}

void TfrmAvvio::imgEsciClick() {
    env().lifecycle->quit();
}

// Requests the same quit as imgEsciClick, so closing the launcher ends the program just as the
// exit picture does.
void TfrmAvvio::FormClose() {
    env().lifecycle->quit();
}
