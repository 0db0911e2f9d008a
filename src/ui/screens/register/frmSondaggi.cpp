#include "ui/screens/register/frmSondaggi.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>
#include <QVBoxLayout>
#include <optional>
#include <utility>

#include "core/archive/ArchivioSondaggi.h"
#include "core/help/HelpTopics.h"
#include "core/record/TextRules.h"
#include "core/rules/EntryRules.h"
#include "core/rules/Formats.h"
#include "core/rules/SaveChecks.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OpenURL.h"
#include "ui/widgets/Widgets.h"

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
const QString kNothingToDuplicate = QStringLiteral(
    "Attenzione: per duplicare i dati bisogna prima visualizzare una scheda già inserita in "
    "archivio.");
const QString kDuplicated = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
    "Al termine premere Salva per inserire la scheda in archivio.");
const QString kReady = QStringLiteral("Pronto per stampare una nuova scheda...");

const QSize kToolSize(40, 40);
const QSize kWideToolSize(100, 40);
const QColor kCaptionColour(0x1F, 0x3A, 0x5F);

// A white rounded box: the toolbar groups and the four sections of the card.
class WhiteBox : public QWidget {
public:
    WhiteBox(const QString& objectName, QWidget* parent) : QWidget(parent) {
        setObjectName(objectName);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xA8, 0xBC, 0xD4), 1));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The coloured bar along the bottom edge that carries the information text.
class InformationBar : public QWidget {
public:
    explicit InformationBar(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("shpInfo"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2B, 0x4C, 0x6F));
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

ClickablePicture* toolButton(const QString& name, const QString& picture, const QString& caption,
                             QWidget* parent, QSize size = kToolSize) {
    auto* button = new ClickablePicture(name, picture, parent, size);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    // Reachable with Tab; a click leaves the focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

QLabel* caption(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kCaptionColour);
    label->setPalette(pal);
    if (buddy) label->setBuddy(buddy);
    // The mouse over a caption is over the section behind it (which empties the bar).
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

QLineEdit* textField(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    return field;
}

bool isEnterKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<const QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// A field is left for another control of the screen, not for a box, a list or another window.
bool isExit(const QEvent* event) {
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString fourDigitYear(const QDate& date) {
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

TfrmSondaggi::TfrmSondaggi()
    : PersistentScreen(QStringLiteral("frmSondaggi"),
                       QStringLiteral(" Valutiva - Registro Sondaggi"), true) {
    createControls();

    auto* background = new GradientBackground(this);
    background->setObjectName(QStringLiteral("bkgSondaggi"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* panel = new QWidget(background);
    panel->setObjectName(QStringLiteral("panSondaggi"));
    QFont font = panel->font();
    font.setPointSize(10);
    panel->setFont(font);

    auto* centring = new QHBoxLayout(background);
    centring->setContentsMargins(12, 12, 12, 12);
    // The panel keeps its natural width (it fits a screen 1024 pixels wide), centred.
    centring->addWidget(panel, 0, Qt::AlignHCenter);

    QWidget* toolbar = buildToolbar();
    QWidget* dateTime = buildDateTimeSection();
    QWidget* product = buildProductSection();
    QWidget* customer = buildCustomerSection();
    QWidget* notes = buildNotesSection();

    auto* sideColumn = new Picture(QStringLiteral("icoColonna"), QStringLiteral("side-column"),
                                   panel, QSize(96, 240));
    // As tall as the four sections beside it; the picture keeps its proportions inside.
    sideColumn->setMaximumHeight(QWIDGETSIZE_MAX);
    sideColumn->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    auto* sections = new QVBoxLayout;
    sections->setSpacing(10);
    sections->addWidget(dateTime);
    sections->addWidget(product);
    sections->addWidget(customer);
    sections->addWidget(notes);
    auto* body = new QHBoxLayout;
    body->setSpacing(12);
    body->addWidget(sideColumn);
    body->addLayout(sections, 1);

    auto* bar = new InformationBar(panel);
    panInfo = new QLabel(kReady, bar);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    QPalette infoPalette = panInfo->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::white);
    panInfo->setPalette(infoPalette);
    panInfo->setAccessibleName(QStringLiteral("Barra delle informazioni"));
    panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    barLayout->addWidget(panInfo);
    bar->setFixedHeight(32);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addStretch(1);
    layout->addWidget(toolbar);
    layout->addLayout(body);
    layout->addWidget(bar);
    layout->addStretch(1);

    // Never shown to the eye, yet not hidden: a hidden widget cannot take the focus.
    btnFocus = new QPushButton(panel);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setFocusPolicy(Qt::NoFocus);
    btnFocus->setFixedSize(0, 0);
    btnFocus->move(0, 0);

    connectHandlers();
    // The background of the information bar: the form, its panel, the white boxes, the two
    // group boxes and the decorative pictures.
    QList<QWidget*> backgrounds = {background, panel, toolbar, grpDataRit, grpOraRit};
    backgrounds << panel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shp")));
    for (QWidget* picture : panel->findChildren<Picture*>()) backgrounds << picture;
    setUpInformationBar(backgrounds);

    FormCreate();
}

void TfrmSondaggi::createControls() {
    cmdNuovo = toolButton(QStringLiteral("cmdNuovo"), QStringLiteral("new"),
                          QStringLiteral("Nuova scheda"), this);
    cmdDuplica = toolButton(QStringLiteral("cmdDuplica"), QStringLiteral("duplicate"),
                            QStringLiteral("Duplica scheda"), this);
    cmdSalva = toolButton(QStringLiteral("cmdSalva"), QStringLiteral("save"),
                          QStringLiteral("Salva"), this);
    cmdTrova = toolButton(QStringLiteral("cmdTrova"), QStringLiteral("find"),
                          QStringLiteral("Trova"), this);
    cmdStampa = toolButton(QStringLiteral("cmdStampa"), QStringLiteral("print-wide"),
                           QStringLiteral("Stampa"), this, kWideToolSize);
    cmdPrimo = toolButton(QStringLiteral("cmdPrimo"), QStringLiteral("first"),
                          QStringLiteral("Prima scheda"), this);
    cmdIndietro = toolButton(QStringLiteral("cmdIndietro"), QStringLiteral("previous"),
                             QStringLiteral("Scheda precedente"), this);
    cmdAvanti = toolButton(QStringLiteral("cmdAvanti"), QStringLiteral("next"),
                           QStringLiteral("Scheda successiva"), this);
    cmdUltimo = toolButton(QStringLiteral("cmdUltimo"), QStringLiteral("last"),
                           QStringLiteral("Ultima scheda"), this);
    cmdEsporta = toolButton(QStringLiteral("cmdEsporta"), QStringLiteral("excel"),
                            QStringLiteral("Esporta in Excel"), this);
    cmdRiepOggi = toolButton(QStringLiteral("cmdRiepOggi"), QStringLiteral("today-wide"),
                             QStringLiteral("Sondaggi di oggi"), this, kWideToolSize);
    cmdRicontatta = toolButton(QStringLiteral("cmdRicontatta"), QStringLiteral("phone"),
                               QStringLiteral("Clienti da ricontattare"), this);
    cmdGuida = toolButton(QStringLiteral("cmdGuida"), QStringLiteral("help"),
                          QStringLiteral("Guida"), this);
    cmdEsci =
        toolButton(QStringLiteral("cmdEsci"), QStringLiteral("exit"), QStringLiteral("Esci"), this);

    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    lblPosizione->setMinimumWidth(72);
    lblPosizione->setAccessibleName(QStringLiteral("Numero della scheda"));
    lblPosizione->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont positionFont = lblPosizione->font();
    positionFont.setBold(true);
    positionFont.setPointSize(14);
    lblPosizione->setFont(positionFont);
    QPalette positionPalette = lblPosizione->palette();
    positionPalette.setColor(QPalette::WindowText, QColor(0x8B, 0x45, 0x13));
    lblPosizione->setPalette(positionPalette);

    txtGiornoRit = new ListField(QStringLiteral("txtGiornoRit"), EntryRules::dayItems(), this);
    txtGiornoRit->setAccessibleName(QStringLiteral("Giorno"));
    txtMeseRit = new ListField(QStringLiteral("txtMeseRit"), MonthTable::names(), this);
    txtMeseRit->setAccessibleName(QStringLiteral("Mese"));
    lblAnnoRit = new DigitsField(QStringLiteral("lblAnnoRit"), this);
    lblAnnoRit->setAccessibleName(QStringLiteral("Anno"));
    impRitiro = toolButton(QStringLiteral("impRitiro"), QStringLiteral("today-date"),
                           QStringLiteral("Data corrente"), this, QSize(28, 28));
    lblDataRit = hiddenLabel(QStringLiteral("lblDataRit"), this);
    txtOreRit = new ListField(QStringLiteral("txtOreRit"), EntryRules::hourItems(), this);
    txtOreRit->setAccessibleName(QStringLiteral("Ore"));
    txtMinutiRit = new ListField(QStringLiteral("txtMinutiRit"), EntryRules::minuteItems(), this);
    txtMinutiRit->setAccessibleName(QStringLiteral("Minuti"));
    impOraRit = toolButton(QStringLiteral("impOraRit"), QStringLiteral("now-time"),
                           QStringLiteral("Ora corrente"), this, QSize(28, 28));

    txtProdotto =
        textField(QStringLiteral("txtProdotto"), QStringLiteral("Prodotto o servizio"), this);
    txtDataPro = new PickerField(QStringLiteral("txtDataPro"), this);
    txtDataPro->setAccessibleName(QStringLiteral("Data fornitura"));
    txtGradPro = new DigitsField(QStringLiteral("txtGradPro"), this);
    txtGradPro->setAccessibleName(QStringLiteral("Gradimento del prodotto o servizio, da 0 a 10"));
    txtDipendente = textField(QStringLiteral("txtDipendente"),
                              QStringLiteral("Dipendente fornitore del servizio"), this);
    txtCelDip = textField(QStringLiteral("txtCelDip"),
                          QStringLiteral("Tel. cellulare del dipendente"), this);
    txtGradDip = new DigitsField(QStringLiteral("txtGradDip"), this);
    txtGradDip->setAccessibleName(QStringLiteral("Gradimento del dipendente, da 0 a 10"));
    for (DigitsField* score : {txtGradPro, txtGradDip}) score->setAlignment(Qt::AlignCenter);

    txtCliente =
        textField(QStringLiteral("txtCliente"), QStringLiteral("Cognome e nome cliente"), this);
    txtTelCel =
        textField(QStringLiteral("txtTelCel"), QStringLiteral("Tel. cellulare del cliente"), this);
    txtEmail = textField(QStringLiteral("txtEmail"), QStringLiteral("E-mail"), this);
    btnEmail = toolButton(QStringLiteral("btnEmail"), QStringLiteral("email-small"),
                          QStringLiteral("Invia una e-mail"), this, QSize(24, 24));
    txtFeedback = textField(QStringLiteral("txtFeedback"), QStringLiteral("Feedback"), this);
    chkRicontatta = new QCheckBox(QStringLiteral("Da ricontattare"), this);
    chkRicontatta->setObjectName(QStringLiteral("chkRicontatta"));
    chkRicontatta->setCursor(Qt::PointingHandCursor);

    txtNote = textField(QStringLiteral("txtNote"), QStringLiteral("Note"), this);
    txtOperatore =
        textField(QStringLiteral("txtOperatore"), QStringLiteral("Operatore sondaggio"), this);

    m_enterRing = {txtGiornoRit, txtMeseRit, lblAnnoRit,    txtOreRit, txtMinutiRit, txtProdotto,
                   txtDataPro,   txtGradPro, txtDipendente, txtCelDip, txtGradDip,   txtCliente,
                   txtTelCel,    txtEmail,   txtFeedback,   txtNote,   txtOperatore};
}

QWidget* TfrmSondaggi::buildToolbar() {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("panStrumenti"));
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const QList<QList<QWidget*>> groups = {
        {cmdNuovo, cmdDuplica, cmdSalva},
        {cmdTrova, cmdStampa},
        {cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo},
        {cmdEsporta, cmdRiepOggi, cmdRicontatta},
        {cmdGuida},
        {cmdEsci},
    };
    int number = 0;
    for (const QList<QWidget*>& group : groups) {
        auto* box = new WhiteBox(QStringLiteral("shpStrumenti%1").arg(++number), toolbar);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(6);
        for (QWidget* control : group) row->addWidget(control);
        layout->addWidget(box);
        if (number == 4) layout->addStretch();
    }
    return toolbar;
}

QWidget* TfrmSondaggi::buildDateTimeSection() {
    auto* section = new WhiteBox(QStringLiteral("shpDataOra"), this);

    grpDataRit = new QGroupBox(QStringLiteral(" Data sondaggio: "), section);
    grpDataRit->setObjectName(QStringLiteral("grpDataRit"));
    txtGiornoRit->setFixedWidth(70);
    txtMeseRit->setFixedWidth(130);
    lblAnnoRit->setFixedWidth(64);
    auto* date = new QGridLayout(grpDataRit);
    date->setHorizontalSpacing(8);
    date->setVerticalSpacing(2);
    date->addWidget(caption(QStringLiteral("infGiornoRit"), QStringLiteral("Giorno:"), txtGiornoRit,
                            grpDataRit),
                    0, 0);
    date->addWidget(
        caption(QStringLiteral("infMeseRit"), QStringLiteral("Mese:"), txtMeseRit, grpDataRit), 0,
        1);
    date->addWidget(
        caption(QStringLiteral("infAnnoRit"), QStringLiteral("Anno:"), lblAnnoRit, grpDataRit), 0,
        2);
    date->addWidget(withFocusFrame(txtGiornoRit, QStringLiteral("effGiornoRit")), 1, 0);
    date->addWidget(withFocusFrame(txtMeseRit, QStringLiteral("effMeseRit")), 1, 1);
    date->addWidget(withFocusFrame(lblAnnoRit, QStringLiteral("effAnnoRit")), 1, 2);
    date->addWidget(impRitiro, 1, 3, Qt::AlignVCenter);

    grpOraRit = new QGroupBox(QStringLiteral(" Ora sondaggio: "), section);
    grpOraRit->setObjectName(QStringLiteral("grpOraRit"));
    txtOreRit->setFixedWidth(70);
    txtMinutiRit->setFixedWidth(70);
    auto* time = new QGridLayout(grpOraRit);
    time->setHorizontalSpacing(4);
    time->setVerticalSpacing(2);
    time->addWidget(
        caption(QStringLiteral("infOreRit"), QStringLiteral("Ore:"), txtOreRit, grpOraRit), 0, 0);
    time->addWidget(
        caption(QStringLiteral("infMinutiRit"), QStringLiteral("Minuti:"), txtMinutiRit, grpOraRit),
        0, 2);
    time->addWidget(withFocusFrame(txtOreRit, QStringLiteral("effOreRit")), 1, 0);
    auto* colon = caption(QStringLiteral("infDuePunti"), QStringLiteral(":"), nullptr, grpOraRit);
    QFont colonFont = colon->font();
    colonFont.setBold(true);
    colon->setFont(colonFont);
    time->addWidget(colon, 1, 1);
    time->addWidget(withFocusFrame(txtMinutiRit, QStringLiteral("effMinutiRit")), 1, 2);
    time->addWidget(impOraRit, 1, 3, Qt::AlignVCenter);

    auto* clock = new Picture(QStringLiteral("icoOraRit"), QStringLiteral("deco-clock"), section,
                              QSize(40, 40));

    auto* layout = new QHBoxLayout(section);
    layout->setContentsMargins(14, 8, 14, 10);
    layout->setSpacing(16);
    layout->addWidget(grpDataRit);
    layout->addWidget(grpOraRit);
    layout->addWidget(clock, 0, Qt::AlignVCenter);
    layout->addStretch();
    return section;
}

QWidget* TfrmSondaggi::buildProductSection() {
    auto* section = new WhiteBox(QStringLiteral("shpProdotto"), this);
    txtDataPro->setFixedWidth(110);
    txtCelDip->setFixedWidth(180);
    txtGradPro->setFixedWidth(54);
    txtGradDip->setFixedWidth(54);

    auto* grid = new QGridLayout(section);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    grid->addWidget(caption(QStringLiteral("infProdotto"), QStringLiteral("Prodotto o servizio:"),
                            txtProdotto, section),
                    0, 0);
    grid->addWidget(caption(QStringLiteral("infDataPro"), QStringLiteral("Data fornitura:"),
                            txtDataPro, section),
                    0, 1);
    grid->addWidget(
        caption(QStringLiteral("infGradPro"), QStringLiteral("Da 0 a 10:"), txtGradPro, section), 0,
        2, 1, 2);
    grid->addWidget(withFocusFrame(txtProdotto, QStringLiteral("effProdotto")), 1, 0);
    grid->addWidget(withFocusFrame(txtDataPro, QStringLiteral("effDataPro")), 1, 1);
    grid->addWidget(withFocusFrame(txtGradPro, QStringLiteral("effGradPro")), 1, 2);
    grid->addWidget(new Picture(QStringLiteral("icoGradPro"), QStringLiteral("deco-star"), section,
                                QSize(28, 28)),
                    1, 3);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(
        caption(QStringLiteral("infDipendente"),
                QStringLiteral("Dipendente fornitore del servizio:"), txtDipendente, section),
        3, 0);
    grid->addWidget(
        caption(QStringLiteral("infCelDip"), QStringLiteral("Tel. cellulare:"), txtCelDip, section),
        3, 1);
    grid->addWidget(
        caption(QStringLiteral("infGradDip"), QStringLiteral("Da 0 a 10:"), txtGradDip, section), 3,
        2, 1, 2);
    grid->addWidget(withFocusFrame(txtDipendente, QStringLiteral("effDipendente")), 4, 0);
    grid->addWidget(withFocusFrame(txtCelDip, QStringLiteral("effCelDip")), 4, 1);
    grid->addWidget(withFocusFrame(txtGradDip, QStringLiteral("effGradDip")), 4, 2);
    grid->addWidget(new Picture(QStringLiteral("icoGradDip"), QStringLiteral("deco-star"), section,
                                QSize(28, 28)),
                    4, 3);
    grid->setColumnStretch(0, 1);
    return section;
}

QWidget* TfrmSondaggi::buildCustomerSection() {
    auto* section = new WhiteBox(QStringLiteral("shpCliente"), this);
    txtTelCel->setFixedWidth(180);
    txtEmail->setFixedWidth(280);

    auto* grid = new QGridLayout(section);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    grid->addWidget(caption(QStringLiteral("infCliente"), QStringLiteral("Cognome e nome cliente:"),
                            txtCliente, section),
                    0, 0);
    grid->addWidget(
        caption(QStringLiteral("infTelCel"), QStringLiteral("Tel. cellulare:"), txtTelCel, section),
        0, 1);
    grid->addWidget(
        caption(QStringLiteral("infEmail"), QStringLiteral("E-mail:"), txtEmail, section), 0, 2);
    grid->addWidget(withFocusFrame(txtCliente, QStringLiteral("effCliente")), 1, 0);
    grid->addWidget(withFocusFrame(txtTelCel, QStringLiteral("effTelCel")), 1, 1);
    auto* email = new QHBoxLayout;
    email->setSpacing(4);
    email->addWidget(withFocusFrame(txtEmail, QStringLiteral("effEmail")));
    email->addWidget(btnEmail);
    grid->addLayout(email, 1, 2);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(
        caption(QStringLiteral("infFeedback"), QStringLiteral("Feedback:"), txtFeedback, section),
        3, 0);
    grid->addWidget(withFocusFrame(txtFeedback, QStringLiteral("effFeedback")), 4, 0, 1, 2);
    auto* recontact = new QHBoxLayout;
    recontact->setSpacing(6);
    recontact->addSpacing(8);
    recontact->addWidget(chkRicontatta);
    recontact->addWidget(new Picture(QStringLiteral("icoRicontatta"), QStringLiteral("deco-phone"),
                                     section, QSize(28, 28)));
    recontact->addStretch();
    grid->addLayout(recontact, 4, 2);
    grid->setColumnStretch(0, 1);
    return section;
}

QWidget* TfrmSondaggi::buildNotesSection() {
    auto* section = new WhiteBox(QStringLiteral("shpNote"), this);
    txtOperatore->setFixedWidth(280);
    auto* grid = new QGridLayout(section);
    grid->setContentsMargins(14, 10, 14, 10);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(2);
    grid->addWidget(caption(QStringLiteral("infNote"), QStringLiteral("Note:"), txtNote, section),
                    0, 0);
    grid->addWidget(caption(QStringLiteral("infOperatore"), QStringLiteral("Operatore sondaggio:"),
                            txtOperatore, section),
                    0, 1);
    grid->addWidget(withFocusFrame(txtNote, QStringLiteral("effNote")), 1, 0);
    grid->addWidget(withFocusFrame(txtOperatore, QStringLiteral("effOperatore")), 1, 1);
    grid->setColumnStretch(0, 1);
    return section;
}

void TfrmSondaggi::connectHandlers() {
    const QList<std::pair<ClickablePicture*, void (TfrmSondaggi::*)()>> clicks = {
        {cmdNuovo, &TfrmSondaggi::cmdNuovoClick},
        {cmdDuplica, &TfrmSondaggi::cmdDuplicaClick},
        {cmdSalva, &TfrmSondaggi::cmdSalvaClick},
        {cmdTrova, &TfrmSondaggi::cmdTrovaClick},
        {cmdStampa, &TfrmSondaggi::cmdStampaClick},
        {cmdPrimo, &TfrmSondaggi::cmdPrimoClick},
        {cmdIndietro, &TfrmSondaggi::cmdIndietroClick},
        {cmdAvanti, &TfrmSondaggi::cmdAvantiClick},
        {cmdUltimo, &TfrmSondaggi::cmdUltimoClick},
        {cmdEsporta, &TfrmSondaggi::cmdEsportaClick},
        {cmdRiepOggi, &TfrmSondaggi::cmdRiepOggiClick},
        {cmdRicontatta, &TfrmSondaggi::cmdRicontattaClick},
        {cmdGuida, &TfrmSondaggi::cmdGuidaClick},
        {cmdEsci, &TfrmSondaggi::cmdEsciClick},
        {impRitiro, &TfrmSondaggi::impRitiroClick},
        {impOraRit, &TfrmSondaggi::impOraRitClick},
        {btnEmail, &TfrmSondaggi::btnEmailClick},
    };
    for (const auto& [control, handler] : clicks)
        connect(control, &ClickablePicture::clicked, this, handler);
    connect(txtEmail, &QLineEdit::textEdited, this, &TfrmSondaggi::txtEmailTyping);
    connect(txtDataPro, &PickerField::pickRequested, this, &TfrmSondaggi::txtDataProKeyDown);

    // Enter moves along the ring; the fields with exit rules are watched for leaving too.
    for (QWidget* field : m_enterRing) field->installEventFilter(this);

    QWidget* previous = nullptr;
    for (QWidget* next : m_enterRing) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
    for (QWidget* next :
         QList<QWidget*>{chkRicontatta, cmdNuovo, cmdDuplica, cmdSalva, cmdTrova, cmdStampa,
                         cmdPrimo, cmdIndietro, cmdAvanti, cmdUltimo, cmdEsporta, cmdRiepOggi,
                         cmdRicontatta, cmdGuida, cmdEsci, impRitiro, impOraRit, btnEmail}) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TfrmSondaggi::setUpInformationBar(const QList<QWidget*>& backgrounds) {
    const QList<std::pair<QWidget*, QString>> hints = {
        {cmdNuovo,
         QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda.")},
        {cmdDuplica, QStringLiteral("Prepara la schermata per la registrazione di una nuova "
                                    "scheda duplicando i dati correnti.")},
        {cmdSalva, QStringLiteral("Salva la scheda corrente in archivio.")},
        {cmdTrova, QStringLiteral("Trova una scheda in archivio.")},
        {cmdStampa, QStringLiteral("Stampa la scheda corrente.")},
        {cmdPrimo, QStringLiteral("Visualizza la prima scheda in archivio.")},
        {cmdIndietro, QStringLiteral("Visualizza la scheda precedente in archivio.")},
        {cmdAvanti, QStringLiteral("Visualizza la scheda successiva in archivio.")},
        {cmdUltimo, QStringLiteral("Visualizza l'ultima scheda in archivio.")},
        {cmdEsporta, QStringLiteral("Esporta le schede in archivio in un file di Excel.")},
        {cmdRiepOggi, QStringLiteral("Visualizza il riepilogo dei sondaggi di oggi.")},
        {cmdRicontatta, QStringLiteral("Visualizza il riepilogo dei clienti da ricontattare.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {cmdEsci, QStringLiteral("Esci da questa schermata di lavoro.")},
        {impRitiro, QStringLiteral("Inserisci la data corrente.")},
        {impOraRit, QStringLiteral("Inserisci l'ora corrente.")},
        {btnEmail, QStringLiteral("Invia una e-mail all'indirizzo indicato.")},
        {chkRicontatta, QStringLiteral("Spunta questa casella per indicare che il cliente deve "
                                       "essere ricontattato.")},
    };
    for (const auto& [control, hint] : hints) {
        control->setAccessibleDescription(hint);
        m_hints.insert(control, hint);
    }
    for (QWidget* background : backgrounds) m_hints.insert(background, QString());
    // Entry fields track no mouse, so a move over one is dropped and the bar stays as it is.
    for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it) {
        auto* widget = static_cast<QWidget*>(it.key());
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        // A control's own hint must not be emptied again by the section around it.
        if (!it.value().isEmpty()) widget->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void TfrmSondaggi::FormCreate() {
    Formats::applyProcessFormats();
    txtGiornoRit->lineEdit()->setMaxLength(2);
    txtMeseRit->lineEdit()->setMaxLength(10);
    lblAnnoRit->setMaxLength(4);
    txtOreRit->lineEdit()->setMaxLength(2);
    txtMinutiRit->lineEdit()->setMaxLength(2);
    txtProdotto->setMaxLength(50);
    txtDataPro->setMaxLength(10);
    txtGradPro->setMaxLength(2);
    txtDipendente->setMaxLength(50);
    txtCelDip->setMaxLength(30);
    txtGradDip->setMaxLength(2);
    txtCliente->setMaxLength(50);
    txtTelCel->setMaxLength(30);
    txtEmail->setMaxLength(50);
    txtFeedback->setMaxLength(250);
    txtNote->setMaxLength(250);
    txtOperatore->setMaxLength(50);
}

void TfrmSondaggi::FormShow() {
    PreparaNuovaScheda();
}

void TfrmSondaggi::FormClose() {
    links().screen(ScreenId::Launcher)->ShowScreen();
}

bool TfrmSondaggi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.cend()) panInfo->setText(hint.value());
        return false;
    }
    if (isEnterKey(event)) {
        const int at = m_enterRing.indexOf(static_cast<QWidget*>(watched));
        if (at >= 0) {
            m_enterRing[(at + 1) % m_enterRing.size()]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (isExit(event)) fieldExit(watched);
    return PersistentScreen::eventFilter(watched, event);
}

void TfrmSondaggi::fieldExit(QObject* field) {
    const auto listExit = [](ListField* list, const QStringList& items) {
        const QString kept = EntryRules::listFieldOnExit(list->text(), items);
        if (kept != list->text()) list->setText(kept);
    };
    const auto scoreExit = [](QLineEdit* score) {
        score->setText(EntryRules::scoreOnExit(score->text()));
    };
    if (field == txtGiornoRit) listExit(txtGiornoRit, EntryRules::dayItems());
    if (field == txtMeseRit) listExit(txtMeseRit, MonthTable::names());
    if (field == txtOreRit) listExit(txtOreRit, EntryRules::hourItems());
    if (field == txtMinutiRit) listExit(txtMinutiRit, EntryRules::minuteItems());
    if (field == txtGradPro) scoreExit(txtGradPro);
    if (field == txtGradDip) scoreExit(txtGradDip);
    if (field == txtEmail) txtEmail->setText(TextRules::trim(txtEmail->text()));
}

void TfrmSondaggi::PreparaNuovaScheda() {
    const QDateTime current = now();
    // Setting the text of a drop-down field leaves no item of its list selected.
    txtGiornoRit->setText(twoDigits(current.date().day()));
    txtMeseRit->setText(MonthTable::nameFromNumber(current.date().month()));
    txtOreRit->setText(twoDigits(current.time().hour()));
    txtMinutiRit->setText(twoDigits(current.time().minute()));
    txtProdotto->clear();
    txtDataPro->clear();
    txtGradPro->setText(QStringLiteral("0"));
    txtDipendente->clear();
    txtCelDip->clear();
    txtGradDip->setText(QStringLiteral("0"));
    for (QLineEdit* field : {txtCliente, txtTelCel, txtEmail, txtFeedback, txtNote, txtOperatore})
        field->clear();
    chkRicontatta->setChecked(false);
    lblAnnoRit->setText(fourDigitYear(current.date()));
    lblPosizione->clear();
    txtProdotto->setFocus(Qt::OtherFocusReason);
}

void TfrmSondaggi::VisualizzaScheda(const TSchedaSondaggio& record, qint32 cardNumber) {
    txtGiornoRit->setText(GetField(record.GiornoRit));
    txtMeseRit->setText(GetField(record.MeseRit));
    lblAnnoRit->setText(GetField(record.AnnoRit));
    lblDataRit->setText(GetField(record.DataRit));
    txtOreRit->setText(GetField(record.OreRit));
    txtMinutiRit->setText(GetField(record.MinutiRit));
    txtProdotto->setText(GetField(record.Prodotto));
    txtDataPro->setText(GetField(record.DataPro));
    txtGradPro->setText(GetField(record.GradPro));
    txtDipendente->setText(GetField(record.Dipendente));
    txtCelDip->setText(GetField(record.CelDip));
    txtGradDip->setText(GetField(record.GradDip));
    txtCliente->setText(GetField(record.Cliente));
    txtTelCel->setText(GetField(record.TelCel));
    txtEmail->setText(GetField(record.Email));
    txtFeedback->setText(GetField(record.Feedback));
    txtNote->setText(GetField(record.Note));
    txtOperatore->setText(GetField(record.Operatore));
    // Long texts are shown from their beginning.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->setCursorPosition(0);
    const QString recontact = GetField(record.Ricontatta);
    if (recontact == QStringLiteral("Sì")) chkRicontatta->setChecked(true);
    if (recontact == QStringLiteral("No")) chkRicontatta->setChecked(false);
    lblPosizione->setText(QString::number(cardNumber));
}

qint32 TfrmSondaggi::shownCardNumber() const {
    bool ok = false;
    const qint32 number = lblPosizione->text().toInt(&ok);
    return ok && number > 0 ? number : 0;
}

void TfrmSondaggi::navigate(const std::function<qint32(qint32, qint32)>& target, Navigation kind) {
    std::optional<std::pair<TSchedaSondaggio, qint32>> found;
    bool empty = false;
    try {
        TArchivioSondaggi archive(Files::archive());
        archive.OpenOrCreate();
        if (kind == Navigation::StopsOnFirstCard && lblPosizione->text() == QStringLiteral("1")) {
            archive.Close();
            return;
        }
        const qint32 count = archive.Count();
        if (count == 0) {
            empty = true;
        } else if (const qint32 index = target(count, shownCardNumber()); index >= 0) {
            found.emplace(archive.ReadAt(index), index + 1);
        }
        archive.Close();
    } catch (const ArchiveError&) {
        env().messages->typed(this, MessageKind::Error, Messages::kArchiveAccess);
        return;
    }
    if (empty) {
        if (kind == Navigation::EmptyForgetsCard) lblPosizione->clear();
        env().messages->typed(this, MessageKind::Information, kEmptyArchive);
        return;
    }
    if (found) VisualizzaScheda(found->first, found->second);
}

void TfrmSondaggi::cmdPrimoClick() {
    navigate([](qint32, qint32) { return 0; }, Navigation::Plain);
}

void TfrmSondaggi::cmdUltimoClick() {
    navigate([](qint32 count, qint32) { return count - 1; }, Navigation::Plain);
}

void TfrmSondaggi::cmdAvantiClick() {
    // From no card shown (p = 0) the next card is the first.
    navigate([](qint32 count, qint32 p) { return p < count ? p : -1; },
             Navigation::EmptyForgetsCard);
}

void TfrmSondaggi::cmdIndietroClick() {
    navigate([](qint32, qint32 p) { return p <= 1 ? 0 : p - 2; }, Navigation::StopsOnFirstCard);
}

void TfrmSondaggi::cmdNuovoClick() {
    PreparaNuovaScheda();
}

void TfrmSondaggi::cmdDuplicaClick() {
    if (lblPosizione->text().isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, kNothingToDuplicate);
        return;
    }
    lblPosizione->clear();
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->setText(QString());
    txtDataPro->clear();
    txtGradPro->setText(QStringLiteral("0"));
    txtGradDip->setText(QStringLiteral("0"));
    lblAnnoRit->setText(fourDigitYear(now().date()));
    txtGiornoRit->setFocus(Qt::OtherFocusReason);
    env().messages->typed(this, MessageKind::Information, kDuplicated);
}

QWidget* TfrmSondaggi::fieldFor(Campo field) const {
    switch (field) {
        case Campo::GiornoRit:
        case Campo::DataRit:
            return txtGiornoRit;
        case Campo::MeseRit:
            return txtMeseRit;
        case Campo::AnnoRit:
            return lblAnnoRit;
        case Campo::OreRit:
        case Campo::OraRit:
            return txtOreRit;
        case Campo::MinutiRit:
            return txtMinutiRit;
        case Campo::Prodotto:
            return txtProdotto;
        case Campo::DataPro:
            return txtDataPro;
        case Campo::GradPro:
            return txtGradPro;
        case Campo::Dipendente:
            return txtDipendente;
        case Campo::CelDip:
            return txtCelDip;
        case Campo::GradDip:
            return txtGradDip;
        case Campo::Cliente:
            return txtCliente;
        case Campo::TelCel:
            return txtTelCel;
        case Campo::Email:
            return txtEmail;
        case Campo::Feedback:
            return txtFeedback;
        case Campo::Note:
            return txtNote;
        case Campo::Operatore:
            return txtOperatore;
        case Campo::Ricontatta:
            return chkRicontatta;
    }
    return txtGiornoRit;
}

TSchedaSondaggio TfrmSondaggi::recordFromScreen() const {
    TSchedaSondaggio record = emptyRecord();
    PutField(record.GiornoRit, txtGiornoRit->text());
    PutField(record.MeseRit, txtMeseRit->text());
    PutField(record.AnnoRit, lblAnnoRit->text());
    PutField(record.DataRit, lblDataRit->text());
    PutField(record.OreRit, txtOreRit->text());
    PutField(record.MinutiRit, txtMinutiRit->text());
    PutField(record.OraRit, buildOraRit(txtOreRit->text(), txtMinutiRit->text()));
    PutField(record.Prodotto, txtProdotto->text());
    PutField(record.DataPro, txtDataPro->text());
    PutField(record.GradPro, txtGradPro->text());
    PutField(record.Dipendente, txtDipendente->text());
    PutField(record.CelDip, txtCelDip->text());
    PutField(record.GradDip, txtGradDip->text());
    PutField(record.Cliente, txtCliente->text());
    PutField(record.TelCel, txtTelCel->text());
    PutField(record.Email, txtEmail->text());
    PutField(record.Feedback, txtFeedback->text());
    PutField(record.Note, txtNote->text());
    PutField(record.Operatore, txtOperatore->text());
    PutField(record.Ricontatta,
             chkRicontatta->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
    return record;
}

void TfrmSondaggi::cmdSalvaClick() {
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->clearListSelection();
    // Leaving the field being edited applies its exit rule before anything is checked. The
    // rules give the same text when run twice, so the field is passed on also in case no focus
    // event came (a window that is not the active one gets none).
    QWidget* editing = focusWidget();
    btnFocus->setFocus(Qt::OtherFocusReason);
    if (editing) fieldExit(editing);

    const CardCheck check = checkCard({txtGiornoRit->text(), txtMeseRit->text(), lblAnnoRit->text(),
                                       txtOreRit->text(), txtMinutiRit->text(), txtProdotto->text(),
                                       txtDipendente->text(), txtCliente->text()});
    if (!check.surveyDate.isEmpty()) lblDataRit->setText(check.surveyDate);
    if (check.problem) {
        if (check.problem->plainBox)
            env().messages->plain(this, check.problem->message);
        else
            env().messages->typed(this, MessageKind::Warning, check.problem->message);
        fieldFor(check.problem->focus)->setFocus(Qt::OtherFocusReason);
        return;
    }

    const qint32 shown = shownCardNumber();
    const TSchedaSondaggio record = recordFromScreen();
    qint32 appended = 0;
    try {
        TArchivioSondaggi archive(Files::archive());
        archive.OpenOrCreate();
        if (shown > 0)
            archive.WriteAt(shown - 1, record);
        else
            appended = archive.Append(record);
        archive.Close();
    } catch (const ArchiveUnconfirmedSave& unconfirmed) {
        // The card is shown under its number, so that saving again rewrites it instead of
        // adding it a second time.
        lblPosizione->setText(QString::number(unconfirmed.cardNumber()));
        env().messages->typed(this, MessageKind::Error, Messages::kSaveUnconfirmed);
        return;
    } catch (const ArchiveError&) {
        env().messages->typed(this, MessageKind::Error, Messages::kArchiveAccess);
        return;
    }
    if (shown > 0) {
        env().messages->typed(this, MessageKind::Information, kChangesSaved);
    } else {
        lblPosizione->setText(QString::number(appended));
        env().messages->typed(this, MessageKind::Information, kCardSaved);
    }
}

void TfrmSondaggi::cmdTrovaClick() {
    links().openFind(this);
}

void TfrmSondaggi::cmdStampaClick() {
    links().openCardPrint(this, printValues());
}

void TfrmSondaggi::cmdEsportaClick() {
    links().openExport(this);
}

void TfrmSondaggi::cmdRiepOggiClick() {
    links().openTodaysSurveys(this);
}

void TfrmSondaggi::cmdRicontattaClick() {
    links().openRecontactList(this);
}

void TfrmSondaggi::cmdGuidaClick() {
    links().openHelp(this, HelpTopics::surveyRegister());
}

CardPrintValues TfrmSondaggi::printValues() const {
    const QHash<QString, QString> texts{
        {QStringLiteral("txtGiornoRit"), txtGiornoRit->text()},
        {QStringLiteral("txtMeseRit"), txtMeseRit->text()},
        {QStringLiteral("lblAnnoRit"), lblAnnoRit->text()},
        {QStringLiteral("txtOreRit"), txtOreRit->text()},
        {QStringLiteral("txtMinutiRit"), txtMinutiRit->text()},
        {QStringLiteral("txtProdotto"), txtProdotto->text()},
        {QStringLiteral("txtDataPro"), txtDataPro->text()},
        {QStringLiteral("txtGradPro"), txtGradPro->text()},
        {QStringLiteral("txtDipendente"), txtDipendente->text()},
        {QStringLiteral("txtCelDip"), txtCelDip->text()},
        {QStringLiteral("txtGradDip"), txtGradDip->text()},
        {QStringLiteral("txtCliente"), txtCliente->text()},
        {QStringLiteral("txtTelCel"), txtTelCel->text()},
        {QStringLiteral("txtEmail"), txtEmail->text()},
        {QStringLiteral("txtFeedback"), txtFeedback->text()},
        {QStringLiteral("txtNote"), txtNote->text()},
        {QStringLiteral("txtOperatore"), txtOperatore->text()},
    };
    return CardPrintValues::fromFields([&](const QString& name) { return texts.value(name); },
                                       chkRicontatta->isChecked());
}

void TfrmSondaggi::cmdEsciClick() {
    close();
}

void TfrmSondaggi::impRitiroClick() {
    const QDate today = now().date();
    lblAnnoRit->setText(fourDigitYear(today));
    txtGiornoRit->setText(twoDigits(today.day()));
    txtMeseRit->setText(MonthTable::nameFromNumber(today.month()));
}

void TfrmSondaggi::impOraRitClick() {
    const QTime time = now().time();
    txtOreRit->setText(twoDigits(time.hour()));
    txtMinutiRit->setText(twoDigits(time.minute()));
}

void TfrmSondaggi::btnEmailClick() {
    // The address goes into the path as data: a '?' or '&' typed in the field is encoded and
    // can add no header, body or attachment to the message.
    QUrl address;
    address.setScheme(QStringLiteral("mailto"));
    address.setPath(TextRules::trim(txtEmail->text()), QUrl::DecodedMode);
    TMisc::OpenUrl(address);
}

void TfrmSondaggi::txtEmailTyping() {
    const QString text = txtEmail->text();
    const QString trimmed = TextRules::trim(text);
    if (trimmed == text) return;
    // Keep the cursor on the same character when blanks go from the front.
    int leading = 0;
    while (leading < text.size() && text[leading].unicode() <= 32) ++leading;
    const int cursor = qBound(0, txtEmail->cursorPosition() - leading, int(trimmed.size()));
    txtEmail->setText(trimmed);
    txtEmail->setCursorPosition(cursor);
}

void TfrmSondaggi::txtDataProKeyDown() {
    openPerUse<TfrmCalendario>(this, [this](TfrmCalendario& picker) {
        picker.lblMemory->setText(QStringLiteral("sondaggi_datapro"));
        connect(&picker, &TfrmCalendario::datePicked, this,
                [this](const QDate& date) { txtDataPro->setText(Formats::date(date)); });
    });
}
