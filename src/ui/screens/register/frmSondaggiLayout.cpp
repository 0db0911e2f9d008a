// The register's controls and their layout: the toolbar, the four sections of the card, the
// side picture, the information bar, the tab order and the fields' lengths.
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "core/record/SchedaSondaggio.h"
#include "core/rules/EntryRules.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {

// First text of the information bar, set when buildLayout creates panInfo.
const QString kReady = QStringLiteral("Pronto per stampare una nuova scheda...");

const QSize kToolSize(40, 40);
// Room for the two buttons whose pictures are wide, cmdStampa and cmdRiepOggi; the other toolbar
// buttons take kToolSize. These widths count towards the toolbar's minimum, worked out in
// buildToolbar.
const QSize kWideToolSize(100, 40);
const QColor kCaptionColour(0x1F, 0x3A, 0x5F);

// A white rounded box: the toolbar groups and the four sections of the card.
class WhiteBox : public QWidget {
public:
    // The object name matters beyond styling: buildLayout collects these boxes by the prefix
    // "shp", so a box named otherwise would be left out of the list of backgrounds it returns.
    WhiteBox(const QString& objectName, QWidget* parent) : QWidget(parent) {
        setObjectName(objectName);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xA8, 0xBC, 0xD4), 1));
        p.setBrush(Qt::white);
        // Half a pixel is taken off each side so that the 1-pixel outline falls on whole pixels
        // and stays inside the widget. A box of 100 by 40 draws its path from 0.5 to 99.5 across
        // and from 0.5 to 39.5 down, and the pen then covers pixels 0 to 1 and 99 to 100 sharply
        // instead of smearing over two rows or being clipped.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    }
};

// The coloured bar along the bottom edge that carries the information text.
class InformationBar : public QWidget {
public:
    explicit InformationBar(QWidget* parent) : QWidget(parent) {
        // Carries the "shp" prefix too, so buildLayout's search returns the bar together with the
        // white boxes.
        setObjectName(QStringLiteral("shpInfo"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2B, 0x4C, 0x6F));
        // With no pen there is no outline to align, so the whole rectangle is filled without the
        // half-pixel inset WhiteBox needs. The corners outside the curve stay unpainted and let
        // the parent show through.
        p.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

// Makes a picture button whose one caption serves as both tooltip and accessible name, because the
// picture itself gives a screen reader no text. The parent owns the button; callers that omit the
// size get the square toolbar size.
ClickablePicture* toolButton(const QString& name, const QString& picture, const QString& caption,
                             QWidget* parent, QSize size = kToolSize) {
    auto* button = new ClickablePicture(name, picture, parent, size);
    button->setToolTip(caption);
    button->setAccessibleName(caption);
    // Reachable with Tab; a click leaves the focus in the field being edited.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

// Builds the label above a field and ties it to that field through the buddy link, which also lets
// assistive tools relate the two. The buddy may be null for a label that belongs to no field, as
// with the colon between hours and minutes.
QLabel* caption(const QString& name, const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    // The palette is copied, changed in one role and set back, so the label's other colours still
    // come from its surroundings.
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, kCaptionColour);
    label->setPalette(pal);
    if (buddy) label->setBuddy(buddy);
    // The mouse over a caption is over the section behind it (which empties the bar).
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// Makes a plain text field without a length limit; FormCreate sets the limit later, so a field
// added here needs a line there as well.
QLineEdit* textField(const QString& name, const QString& accessibleName, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setAccessibleName(accessibleName);
    return field;
}

}  // namespace

// Places the controls and returns the widgets that count as background for the information bar.
// createControls must have run first, since the section builders dereference its fields at once.
// The toolbar and sections start as children of the form and move under the panel when they are
// added to its layouts; the searches at the end depend on that move.
QList<QWidget*> TfrmSondaggi::buildLayout() {
    auto* background = new GradientBackground(this);
    background->setObjectName(QStringLiteral("bkgSondaggi"));
    auto* outer = new QVBoxLayout(this);
    // No margins, so the gradient reaches the edges of the form.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(background);

    auto* panel = new QWidget(background);
    panel->setObjectName(QStringLiteral("panSondaggi"));
    // Set on the panel so that the widgets placed under it inherit 10 points. A control that sets
    // its own size, such as lblPosizione with 14, keeps it.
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
    // Fixed across and expanding down: the column stays 96 pixels wide while its height follows
    // the sections. Lifting the maximum height just before is what leaves room to grow beyond the
    // 240 pixels asked for.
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
    // Stretch 1 gives the sections the width left over by the side picture.
    body->addLayout(sections, 1);

    auto* bar = new InformationBar(panel);
    panInfo = new QLabel(kReady, bar);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    QPalette infoPalette = panInfo->palette();
    infoPalette.setColor(QPalette::WindowText, Qt::white);
    panInfo->setPalette(infoPalette);
    // Named by the hint it shows, so that a reader reads the hint.
    panInfo->setAccessibleDescription(QStringLiteral("Barra delle informazioni"));
    // Lets the mouse through to the bar behind, which is in the returned list while this label is
    // not; otherwise hovering over the text would not count as being over a background.
    panInfo->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* barLayout = new QHBoxLayout(bar);
    barLayout->setContentsMargins(12, 6, 12, 6);
    barLayout->addWidget(panInfo);
    // With the margins of 6 above and below, 20 pixels remain for the text.
    bar->setFixedHeight(32);

    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // This stretch and the equal one after the bar share the spare height, which centres the
    // toolbar, card and bar vertically as one block.
    layout->addStretch(1);
    layout->addWidget(toolbar);
    layout->addLayout(body);
    layout->addWidget(bar);
    layout->addStretch(1);

    // The form's focus sink, never shown to the eye and never given the focus: a reader would
    // announce it as a nameless object.
    btnFocus = new QPushButton(panel);
    btnFocus->setObjectName(QStringLiteral("btnFocus"));
    btnFocus->setFocusPolicy(Qt::NoFocus);
    // The button is in no layout, so its size and position are set by hand; at zero by zero it
    // covers nothing in the panel's corner.
    btnFocus->setFixedSize(0, 0);
    btnFocus->move(0, 0);
    hideFromAssistiveTools(btnFocus);

    // The background of the information bar: the form, its panel, the white boxes, the two
    // group boxes and the decorative pictures.
    QList<QWidget*> backgrounds = {background, panel, toolbar, grpDataRit, grpOraRit};
    // Searches the whole tree under the panel, so it must run after the layouts have taken in the
    // toolbar and the sections. Among others it finds shpStrumenti1 to shpStrumenti6, shpDataOra,
    // shpCliente and shpInfo. A new section box is picked up by its prefix alone.
    backgrounds << panel->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shp")));
    for (QWidget* picture : panel->findChildren<Picture*>()) backgrounds << picture;
    return backgrounds;
}

// Creates the controls as children of the form, without placing them; the build functions later
// put them into layouts, which gives them their final parents. Run it before buildLayout,
// setUpTabOrder and FormCreate, since all three use the pointers set here.
void TfrmSondaggi::createControls() {
    cmdNuovo = toolButton(QStringLiteral("cmdNuovo"), QStringLiteral("new"),
                          QStringLiteral("Nuova scheda"), this);
    cmdDuplica = toolButton(QStringLiteral("cmdDuplica"), QStringLiteral("duplicate"),
                            QStringLiteral("Duplica scheda"), this);
    cmdSalva = toolButton(QStringLiteral("cmdSalva"), QStringLiteral("save"),
                          QStringLiteral("Salva"), this);
    cmdElimina = toolButton(QStringLiteral("cmdElimina"), QStringLiteral("delete"),
                            QStringLiteral("Elimina"), this);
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

    // A label rather than a field, so it appears in neither the tab order nor m_enterRing. No text
    // is set here.
    lblPosizione = new QLabel(this);
    lblPosizione->setObjectName(QStringLiteral("lblPosizione"));
    lblPosizione->setAlignment(Qt::AlignCenter);
    // A minimum width keeps the arrow buttons on either side from shifting as short numbers
    // change; a text wider than 72 pixels can still push them apart.
    lblPosizione->setMinimumWidth(72);
    lblPosizione->setAccessibleDescription(QStringLiteral("Numero della scheda"));
    // The mouse reaches the white box behind the number, so hovering here counts as hovering over
    // that background.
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
    // In spite of its prefix this is an entry field: it has a length limit of 4, a focus frame and
    // a place in m_enterRing between the month and the hours.
    lblAnnoRit = new DigitsField(QStringLiteral("lblAnnoRit"), this);
    lblAnnoRit->setAccessibleName(QStringLiteral("Anno"));
    impRitiro = toolButton(QStringLiteral("impRitiro"), QStringLiteral("today-date"),
                           QStringLiteral("Data corrente"), this, QSize(28, 28));
    // Created hidden and given no cell in buildDateTimeSection, so it takes up no room beside the
    // visible date fields.
    lblDataRit = hiddenLabel(QStringLiteral("lblDataRit"), this);
    txtOreRit = new ListField(QStringLiteral("txtOreRit"), EntryRules::hourItems(), this);
    txtOreRit->setAccessibleName(QStringLiteral("Ore"));
    txtMinutiRit = new ListField(QStringLiteral("txtMinutiRit"), EntryRules::minuteItems(), this);
    txtMinutiRit->setAccessibleName(QStringLiteral("Minuti"));
    impOraRit = toolButton(QStringLiteral("impOraRit"), QStringLiteral("now-time"),
                           QStringLiteral("Ora corrente"), this, QSize(28, 28));
    // Picked, never typed: the list opens from the keyboard as it does under the mouse.
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->setKeyboardOpensList(true);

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
    // Centred because a score is one or two digits in a box 54 pixels wide.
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

    // The 17 entry fields in screen order, the same sequence as in setUpTabOrder but without the
    // helper buttons impRitiro, impOraRit and btnEmail and without chkRicontatta. A field added to
    // the card has to go into both lists at the same position, or the two orders drift apart.
    m_enterRing = {txtGiornoRit, txtMeseRit, lblAnnoRit,    txtOreRit, txtMinutiRit, txtProdotto,
                   txtDataPro,   txtGradPro, txtDipendente, txtCelDip, txtGradDip,   txtCliente,
                   txtTelCel,    txtEmail,   txtFeedback,   txtNote,   txtOperatore};
}

// Chains 36 widgets: 21 on the card, then the 15 toolbar buttons. The toolbar comes last although
// it stands at the top, so that tabbing starts in the day field.
void TfrmSondaggi::setUpTabOrder() {
    // The fields in the order of the screen, each helper button right after the field it
    // fills, then the toolbar.
    const QList<QWidget*> order = {
        txtGiornoRit,  txtMeseRit,  lblAnnoRit,   impRitiro,     txtOreRit,     txtMinutiRit,
        impOraRit,     txtProdotto, txtDataPro,   txtGradPro,    txtDipendente, txtCelDip,
        txtGradDip,    txtCliente,  txtTelCel,    txtEmail,      btnEmail,      txtFeedback,
        chkRicontatta, txtNote,     txtOperatore, cmdNuovo,      cmdDuplica,    cmdSalva,
        cmdElimina,    cmdTrova,    cmdStampa,    cmdPrimo,      cmdIndietro,   cmdAvanti,
        cmdUltimo,     cmdEsporta,  cmdRiepOggi,  cmdRicontatta, cmdGuida,      cmdEsci};
    // Each call links one widget to the next, so the pairs must overlap and run from front to
    // back: first txtGiornoRit to txtMeseRit, then txtMeseRit to lblAnnoRit, and at i = 35
    // cmdGuida to cmdEsci. Qt needs both widgets of a pair to be in the same window.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
}

// Sets the length limits once the controls exist, and calls rememberOnDisplay last, after the
// fields have been set up.
void TfrmSondaggi::FormCreate() {
    // The list fields are limited through their inner line edit, so lineEdit() must not return
    // null here.
    txtGiornoRit->lineEdit()->setMaxLength(2);
    txtMeseRit->lineEdit()->setMaxLength(10);
    lblAnnoRit->setMaxLength(4);
    txtOreRit->lineEdit()->setMaxLength(2);
    txtMinutiRit->lineEdit()->setMaxLength(2);
    // In a QLineEdit the limit also applies to text set by the program: a longer value is cut to
    // the first 50 characters, not refused. Keep these limits at least as long as the values the
    // fields have to show.
    txtProdotto->setMaxLength(50);
    txtDataPro->setMaxLength(10);
    // Two characters make room for 10, the top of the scale. They also admit 11 to 99, so the
    // length alone does not hold a score within 0 to 10.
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
    // Until it is first shown, the register holds nothing the user typed.
    rememberOnDisplay();
}

// Sorts the buttons into six white boxes in one row. It reads the button members into its table
// straight away, so createControls must have filled them. At the sizes asked for, the buttons take
// 720 pixels, the number 72, the gaps inside the boxes 60, the box margins 96 and the gaps between
// boxes 40: 988 in all, or 1012 with the panel's side margins. Another 40-pixel button would
// exceed 1024.
QWidget* TfrmSondaggi::buildToolbar() {
    auto* toolbar = new QWidget(this);
    toolbar->setObjectName(QStringLiteral("panStrumenti"));
    auto* layout = new QHBoxLayout(toolbar);
    layout->setContentsMargins(0, 0, 0, 0);
    // Narrow enough, with the panel's margins, for a screen 1024 pixels wide.
    layout->setSpacing(8);
    const QList<QList<QWidget*>> groups = {
        {cmdNuovo, cmdDuplica, cmdSalva, cmdElimina},
        {cmdTrova, cmdStampa},
        {cmdPrimo, cmdIndietro, lblPosizione, cmdAvanti, cmdUltimo},
        {cmdEsporta, cmdRiepOggi, cmdRicontatta},
        {cmdGuida},
        {cmdEsci},
    };
    int number = 0;
    for (const QList<QWidget*>& group : groups) {
        // The counter goes up before it is used, so the names run from shpStrumenti1 to
        // shpStrumenti6.
        auto* box = new WhiteBox(QStringLiteral("shpStrumenti%1").arg(++number), toolbar);
        auto* row = new QHBoxLayout(box);
        row->setContentsMargins(8, 5, 8, 5);
        row->setSpacing(6);
        for (QWidget* control : group) row->addWidget(control);
        layout->addWidget(box);
        // The counter already holds the current group's number, so the stretch follows the fourth
        // box: the first four groups stay on the left while help and exit move to the right edge.
        // If a group is added or removed before that point, this number has to change too.
        if (number == 4) layout->addStretch();
    }
    return toolbar;
}

// Builds the date and time boxes side by side. Both are kept in members because buildLayout
// reports them as backgrounds.
QWidget* TfrmSondaggi::buildDateTimeSection() {
    auto* section = new WhiteBox(QStringLiteral("shpDataOra"), this);

    grpDataRit = new QGroupBox(QStringLiteral(" Data sondaggio: "), section);
    grpDataRit->setObjectName(QStringLiteral("grpDataRit"));
    txtGiornoRit->setFixedWidth(70);
    txtMeseRit->setFixedWidth(130);
    lblAnnoRit->setFixedWidth(64);
    // Captions lie in row 0 and fields in row 1, with matching columns. Column 3 holds the button
    // that belongs to the group and has no caption.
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
    // What goes into the cell is the widget returned by withFocusFrame, not the field itself; the
    // fixed widths above are set on the fields.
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
    // Minutes go in column 2, since column 1 is kept for the colon in the row below.
    time->addWidget(
        caption(QStringLiteral("infMinutiRit"), QStringLiteral("Minuti:"), txtMinutiRit, grpOraRit),
        0, 2);
    time->addWidget(withFocusFrame(txtOreRit, QStringLiteral("effOreRit")), 1, 0);
    // Reuses caption for its colour and mouse handling; with a null buddy the colon is tied to no
    // field.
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
    // Takes the spare width at the end, so the groups and the clock stay together on the left.
    layout->addStretch();
    return section;
}

// Two caption-and-field pairs of rows, product above and employee below, share one grid so that
// dates, phone numbers and scores line up in columns.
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
    // Spans columns 2 and 3, over both the score and its star, so that the caption's text does not
    // widen the 54-pixel score column by itself.
    grid->addWidget(
        caption(QStringLiteral("infGradPro"), QStringLiteral("Da 0 a 10:"), txtGradPro, section), 0,
        2, 1, 2);
    grid->addWidget(withFocusFrame(txtProdotto, QStringLiteral("effProdotto")), 1, 0);
    grid->addWidget(withFocusFrame(txtDataPro, QStringLiteral("effDataPro")), 1, 1);
    grid->addWidget(withFocusFrame(txtGradPro, QStringLiteral("effGradPro")), 1, 2);
    grid->addWidget(new Picture(QStringLiteral("icoGradPro"), QStringLiteral("deco-star"), section,
                                QSize(28, 28)),
                    1, 3);
    // Row 2 stays empty; its minimum height of 8 separates the product rows from the employee
    // rows.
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
    // The product and employee names share column 0 and take the spare width, while the fields in
    // the other columns have fixed widths.
    grid->setColumnStretch(0, 1);
    return section;
}

// Uses the same grid pattern as the product section, but two cells hold small row layouts: the
// e-mail field with its button, and the check box with its picture.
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
    // Field and button share one cell, which keeps the button right beside the address: 280 + 4 +
    // 24 makes at least 308 pixels for column 2.
    auto* email = new QHBoxLayout;
    email->setSpacing(4);
    email->addWidget(withFocusFrame(txtEmail, QStringLiteral("effEmail")));
    email->addWidget(btnEmail);
    grid->addLayout(email, 1, 2);
    grid->setRowMinimumHeight(2, 8);
    grid->addWidget(
        caption(QStringLiteral("infFeedback"), QStringLiteral("Feedback:"), txtFeedback, section),
        3, 0);
    // Feedback runs across columns 0 and 1, under the customer's name and phone number, which
    // leaves column 2 of the same row for the check box.
    grid->addWidget(withFocusFrame(txtFeedback, QStringLiteral("effFeedback")), 4, 0, 1, 2);
    auto* recontact = new QHBoxLayout;
    recontact->setSpacing(6);
    recontact->addSpacing(8);
    recontact->addWidget(chkRicontatta);
    recontact->addWidget(new Picture(QStringLiteral("icoRicontatta"), QStringLiteral("deco-phone"),
                                     section, QSize(28, 28)));
    // Keeps the check box and its picture at the left of the cell, whose width is set by the
    // e-mail row above.
    recontact->addStretch();
    grid->addLayout(recontact, 4, 2);
    grid->setColumnStretch(0, 1);
    return section;
}

// A single pair of rows: the notes stretch, while the operator's field stays at 280 pixels, the
// same width as the e-mail field in the section above.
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
