/*
 * Builds the menu of the two satisfaction indices and decides which screen follows it. The
 * commands that leave the menu do not open the next screen themselves: they write a tag into the
 * hidden label lblMemory and close, and FormClose reads the tag and shows the screen that matches.
 * FormShow puts the tag back to "avvio", so that a close without a choice leads to the launcher.
 * The guide leaves both the tag and the menu as they are.
 */
#include "ui/screens/indices/frmMenuGradimento.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/help/HelpTopics.h"
#include "core/record/TextRules.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/widgets/Widgets.h"

namespace {
constexpr int kChoiceCaptionSize = 15;  // pixels: both long captions side by side fit 1024 dots
}  // namespace

// The widgets come first, then the layouts, the connections and the tab order, because these last
// three use the pointers set before them.
TfrmMenuGradimento::TfrmMenuGradimento()
    : PersistentScreen(QStringLiteral("frmMenuGradimento"),
                       QStringLiteral(" Valutiva - Indici Gradimento"), true) {
    QWidget* background = addGradientBackground(this);

    auto* logoLeft = new Picture(QStringLiteral("imgLogo1"), QStringLiteral("app-logo"), background,
                                 QSize(72, 72));
    imgTitolo =
        new Picture(QStringLiteral("imgTitolo"), QStringLiteral("indices-title"), background);
    auto* logoRight = new Picture(QStringLiteral("imgLogo2"), QStringLiteral("app-logo"),
                                  background, QSize(72, 72));
    lblIstruzioni = new QLabel(
        QStringLiteral("In questo ambiente è possibile visualizzare gli indici di gradimento "
                       "relativi ai prodotti e servizi e ai dipendenti."),
        background);
    lblIstruzioni->setObjectName(QStringLiteral("lblIstruzioni"));
    // Without wrapping, the label would ask for the width of the whole sentence and widen the
    // window with it.
    lblIstruzioni->setWordWrap(true);
    lblIstruzioni->setAlignment(Qt::AlignCenter);
    QFont f = lblIstruzioni->font();
    f.setPointSize(13);
    lblIstruzioni->setFont(f);

    icoProdotti =
        new ClickablePicture(QStringLiteral("icoProdotti"), QStringLiteral("products"), background);
    btnProdotti = new AppButton(QStringLiteral("btnProdotti"),
                                QStringLiteral("INDICI GRADIMENTO PRODOTTI E SERVIZI"), background,
                                kChoiceCaptionSize);
    icoDipendenti = new ClickablePicture(QStringLiteral("icoDipendenti"),
                                         QStringLiteral("employees"), background);
    btnDipendenti = new AppButton(QStringLiteral("btnDipendenti"),
                                  QStringLiteral("INDICI GRADIMENTO DIPENDENTI"), background,
                                  kChoiceCaptionSize);
    // A picture has no text for a screen reader, so it takes its button's caption; this has to
    // wait until both buttons exist.
    icoProdotti->setAccessibleName(btnProdotti->text());
    icoDipendenti->setAccessibleName(btnDipendenti->text());
    imgGuida = new ClickablePicture(QStringLiteral("imgGuida"), QStringLiteral("help"), background);
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgGuida->setAccessibleName(imgGuida->toolTip());
    imgEsci = new ClickablePicture(QStringLiteral("imgEsci"), QStringLiteral("exit"), background);
    imgEsci->setToolTip(QStringLiteral("Torna alla schermata iniziale"));
    imgEsci->setAccessibleName(imgEsci->toolTip());
    lblMemory = hiddenLabel(QStringLiteral("lblMemory"), this, QStringLiteral("avvio"));

    auto* title = new QHBoxLayout;
    title->addStretch();
    title->addWidget(logoLeft);
    title->addWidget(imgTitolo);
    title->addWidget(logoRight);
    title->addStretch();

    // One column per index, picture in row 0 and button in row 1: each picture stays centred over
    // its button whatever the widths of the captions.
    auto* choices = new QGridLayout;
    choices->setHorizontalSpacing(60);
    choices->setVerticalSpacing(12);
    choices->addWidget(icoProdotti, 0, 0, Qt::AlignHCenter);
    choices->addWidget(btnProdotti, 1, 0, Qt::AlignHCenter);
    choices->addWidget(icoDipendenti, 0, 1, Qt::AlignHCenter);
    choices->addWidget(btnDipendenti, 1, 1, Qt::AlignHCenter);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(imgGuida);
    bottom->addStretch();
    bottom->addWidget(imgEsci);

    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->addLayout(title);
    layout->addSpacing(16);
    layout->addWidget(lblIstruzioni);
    // Spare height is shared 1 to 2 around the choices, so they sit above the middle: 90 spare
    // pixels give about 30 above and 60 below.
    layout->addStretch(1);
    layout->addLayout(choices);
    layout->addStretch(2);
    layout->addLayout(bottom);

    connect(btnProdotti, &QPushButton::clicked, this, &TfrmMenuGradimento::btnProdottiClick);
    connect(icoProdotti, &ClickablePicture::clicked, this, &TfrmMenuGradimento::btnProdottiClick);
    connect(btnDipendenti, &QPushButton::clicked, this, &TfrmMenuGradimento::btnDipendentiClick);
    connect(icoDipendenti, &ClickablePicture::clicked, this,
            &TfrmMenuGradimento::btnDipendentiClick);
    connect(imgEsci, &ClickablePicture::clicked, this, &TfrmMenuGradimento::imgEsciClick);
    connect(imgGuida, &ClickablePicture::clicked, this, &TfrmMenuGradimento::imgGuidaClick);
    // One stop per command: a picture above its button is the button's for the mouse alone.
    for (ClickablePicture* p : {icoProdotti, icoDipendenti}) p->setFocusPolicy(Qt::NoFocus);
    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from start to end.
    setTabOrder(btnProdotti, btnDipendenti);
    setTabOrder(btnDipendenti, imgGuida);
    setTabOrder(imgGuida, imgEsci);
}

// The label keeps its text between visits: without this, a menu left once for "prodotti" would
// still hold that tag when shown again.
void TfrmMenuGradimento::FormShow() {
    lblMemory->setText(QStringLiteral("avvio"));
}

// The tag has to be written before close(), since FormClose chooses by it; still at "avvio", it
// would bring back the launcher.
void TfrmMenuGradimento::btnProdottiClick() {
    lblMemory->setText(QStringLiteral("prodotti"));
    close();
}

void TfrmMenuGradimento::btnDipendentiClick() {
    lblMemory->setText(QStringLiteral("dipendenti"));
    close();
}

void TfrmMenuGradimento::imgEsciClick() {
    lblMemory->setText(QStringLiteral("avvio"));
    close();
}

void TfrmMenuGradimento::imgGuidaClick() {
    links().openHelp(this, HelpTopics::indices());
}

// After btnDipendentiClick the tag is "dipendenti", so the employees' interval screen is shown. A
// tag that matches none of the three shows nothing, so a new destination needs a branch here as
// well as its own tag.
void TfrmMenuGradimento::FormClose() {
    const QString tag = TextRules::trim(lblMemory->text());
    if (tag == QLatin1String("avvio")) {
        links().screen(ScreenId::Launcher)->ShowScreen();
    } else if (tag == QLatin1String("prodotti")) {
        links().screen(ScreenId::ProductsInterval)->ShowScreen();
    } else if (tag == QLatin1String("dipendenti")) {
        links().screen(ScreenId::EmployeesInterval)->ShowScreen();
    }
}
