/*
 * Takes a search text and the two ends of an interval, checks them and opens the summary for them.
 * FormShow resets the entries; a mouse press on btnVisualizza shows the wait notice, and the click
 * hands the texts to Summary::checkInterval. That gives either a problem, which report() tells the
 * user, or a request, which openSummary passes on. One class serves both kinds: m_kind and
 * indexKindInfo choose the wording, the pictures and the summary class. These steps share
 * lblAttendere, so a change to one of them must keep the notice hidden at the end.
 */
#include "ui/screens/indices/IntervalScreen.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"
#include "core/rules/EntryRules.h"
#include "core/summary/IntervalCheck.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/Widgets.h"

namespace {

using ListScreenParts::textFont;

const QString kArchiveFailure =
    QStringLiteral("Attenzione: il file di archivio non risulta accessibile.");

// Word wrap lets a long text fold inside the column instead of forcing it wider.
QLabel* caption(const QString& text, QWidget* parent, int pointSize = 11, bool bold = false) {
    auto* label = new QLabel(text, parent);
    label->setFont(textFont(pointSize, bold));
    label->setWordWrap(true);
    return label;
}

// A day or month field of an interval end: its list opens from the keyboard too, Escape is the
// window's, and leaving it empties a text that `keeps` refuses.
ListField* pickField(const QString& objectName, const QStringList& items, int maxLength,
                     ListField::Keeps keeps, QWidget* parent) {
    auto* field = new ListField(objectName, items, parent);
    field->setMaxLength(maxLength);
    field->setKeeps(std::move(keeps));
    field->setKeyboardOpensList(true);
    field->setEscapeReachesWindow(true);
    return field;
}

// Kept when the trimmed text is "01" to "31".
ListField* dayField(const QString& objectName, QWidget* parent) {
    // The same items fill the list and decide what is kept. The test compares whole items, so "05"
    // stays while "5" is emptied when the field is left.
    return pickField(
        objectName, EntryRules::dayItems(), 2,
        [](const QString& text) { return EntryRules::dayItems().contains(TextRules::trim(text)); },
        parent);
}

// Kept when the text, A-Z lowered and trimmed, names a month.
ListField* monthField(const QString& objectName, QWidget* parent) {
    // numberFromName gives an empty text for a name it does not know, and that is what makes the
    // field refuse the entry.
    return pickField(
        objectName, MonthTable::names(), 9,
        [](const QString& text) { return !MonthTable::numberFromName(text).isEmpty(); }, parent);
}

DigitsField* yearField(const QString& objectName, QWidget* parent) {
    auto* field = new DigitsField(objectName, parent);
    field->setMaxLength(4);
    return field;
}

// Day, month and year of one end of the interval, each under its caption, in a group box.
QGroupBox* dateGroup(const QString& objectName, const QString& title, ListField* day,
                     ListField* month, DigitsField* year, const QString& frameSuffix,
                     QWidget* parent) {
    auto* group = new QGroupBox(title, parent);
    group->setObjectName(objectName);
    // Meant for the title; the captions and fields inside set their own fonts, which they would
    // otherwise inherit from the group.
    group->setFont(textFont(11, true));
    auto* grid = new QGridLayout(group);
    grid->setContentsMargins(14, 16, 14, 12);
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(2);
    // One entry per grid column: the caption goes in row 0 and the framed field in row 1. The
    // frame's name joins the entry's name and the suffix, so "effGiorno" with "Inizio" gives
    // "effGiornoInizio".
    const struct {
        QWidget* field;
        const char* caption;
        const char* frame;
        int width;
    } parts[] = {{day, "Giorno:", "effGiorno", 76},
                 {month, "Mese:", "effMese", 160},
                 {year, "Anno:", "effAnno", 76}};
    int column = 0;
    for (const auto& part : parts) {
        QLabel* label = caption(QString::fromUtf8(part.caption), group, 10);
        label->setBuddy(part.field);
        // The field was created as a child of the screen's column and moves into the group box
        // here, before it gets its frame.
        part.field->setParent(group);
        part.field->setFont(textFont(12, true));
        part.field->setFixedWidth(part.width);
        part.field->setMinimumHeight(30);
        grid->addWidget(label, 0, column);
        grid->addWidget(withFocusFrame(part.field, QLatin1String(part.frame) + frameSuffix), 1,
                        column);
        ++column;
    }
    // After the loop `column` is 3. That empty column takes the spare width, so the three fields
    // stay together on the left.
    grid->setColumnStretch(column, 1);
    return group;
}

}  // namespace

// The cast is not checked at run time: the registry must hold a TIntervalScreen under both of
// these ids.
TIntervalScreen* intervalScreen(IndexKind kind) {
    return static_cast<TIntervalScreen*>(links().screen(kind == IndexKind::ProdottiServizi
                                                            ? ScreenId::ProductsInterval
                                                            : ScreenId::EmployeesInterval));
}

TIntervalScreen::TIntervalScreen(IndexKind kind)
    : PersistentScreen(indexKindInfo(kind).intervalForm, indexKindInfo(kind).caption, true),
      m_kind(kind) {
    const IndexKindInfo& info = indexKindInfo(kind);
    QWidget* background = addGradientBackground(this);

    // The content stands in a column of its own width in the middle of the screen.
    auto* column = new QWidget(background);
    // This is an upper limit, so in a narrower window the column can still shrink.
    column->setMaximumWidth(1040);

    lblCampo01 = caption(info.searchCaption, column, 12, true);
    lblCampo01->setObjectName(QStringLiteral("lblCampo01"));
    txtCliente = new QLineEdit(column);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtCliente->setFont(textFont(12, true));
    txtCliente->setMinimumHeight(32);
    txtCliente->setAccessibleName(info.searchCaption);
    lblCampo01->setBuddy(txtCliente);
    lblCampo02 = caption(info.searchHint, column, 10);
    lblCampo02->setObjectName(QStringLiteral("lblCampo02"));
    lblCampo03 = caption(QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da "
                                        "riepilogare in base alla data del sondaggio."),
                         column, 12, true);
    lblCampo03->setObjectName(QStringLiteral("lblCampo03"));

    txtGiornoInizio = dayField(QStringLiteral("txtGiornoInizio"), column);
    txtMeseInizio = monthField(QStringLiteral("txtMeseInizio"), column);
    txtAnnoInizio = yearField(QStringLiteral("txtAnnoInizio"), column);
    txtGiornoFine = dayField(QStringLiteral("txtGiornoFine"), column);
    txtMeseFine = monthField(QStringLiteral("txtMeseFine"), column);
    txtAnnoFine = yearField(QStringLiteral("txtAnnoFine"), column);
    txtGiornoInizio->setAccessibleName(QStringLiteral("Giorno di inizio intervallo"));
    txtMeseInizio->setAccessibleName(QStringLiteral("Mese di inizio intervallo"));
    txtAnnoInizio->setAccessibleName(QStringLiteral("Anno di inizio intervallo"));
    txtGiornoFine->setAccessibleName(QStringLiteral("Giorno di fine intervallo"));
    txtMeseFine->setAccessibleName(QStringLiteral("Mese di fine intervallo"));
    txtAnnoFine->setAccessibleName(QStringLiteral("Anno di fine intervallo"));
    grpDataInizio =
        dateGroup(QStringLiteral("grpDataInizio"), QStringLiteral(" Data inizio intervallo: "),
                  txtGiornoInizio, txtMeseInizio, txtAnnoInizio, QStringLiteral("Inizio"), column);
    grpDataFine =
        dateGroup(QStringLiteral("grpDataFine"), QStringLiteral(" Data fine intervallo: "),
                  txtGiornoFine, txtMeseFine, txtAnnoFine, QStringLiteral("Fine"), column);

    // These two labels are in no layout; the click handler stores the texts of the checked dates
    // in them.
    lblDataInizio = hiddenLabel(QStringLiteral("lblDataInizio"), this);
    lblDataFine = hiddenLabel(QStringLiteral("lblDataFine"), this);
    lblAttendere = ListScreenParts::waitNotice(
        QStringLiteral("Caricamento riepilogo in corso. Attendere..."), column);

    btnVisualizza = ListScreenParts::button(QStringLiteral("btnVisualizza"),
                                            QStringLiteral("Visualizza riepilogo"), column);
    btnVisualizza->setMinimumWidth(200);
    // The filter sees the mouse press before the button does, so the notice can appear ahead of
    // the click that starts the slow work.
    btnVisualizza->installEventFilter(this);
    btnEsci = ListScreenParts::button(QStringLiteral("btnEsci"), QStringLiteral("Esci"), column);

    // Title band.
    auto* title = new QHBoxLayout;
    title->addWidget(
        new Picture(QStringLiteral("imgTitolo"), info.titlePicture, background, QSize(400, 84)));
    title->addStretch();
    auto* banner = new Picture(QStringLiteral("imgIstruzioni"), QStringLiteral("interval-banner"),
                               background, QSize(560, 44));
    // On a small display the banner is drawn narrower, so that the band fits the window.
    banner->setMinimumSize(280, 22);
    // Maximum lets the banner shrink below its preferred width, down to the minimum set above, but
    // not grow beyond it.
    banner->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    title->addWidget(banner);
    title->addStretch();
    title->addWidget(new Picture(QStringLiteral("imgLogo"), QStringLiteral("app-logo"), background,
                                 QSize(64, 64)));

    // Search block, with the figure of the kind beside it.
    auto* searchFields = new QVBoxLayout;
    searchFields->setSpacing(4);
    searchFields->addWidget(lblCampo01);
    searchFields->addWidget(withFocusFrame(txtCliente, QStringLiteral("effCliente")));
    searchFields->addWidget(lblCampo02);
    auto* search = new QHBoxLayout;
    search->setSpacing(24);
    search->addWidget(
        new Picture(QStringLiteral("imgFigura"), info.figure, column, QSize(150, 120)), 0,
        Qt::AlignVCenter);
    search->addLayout(searchFields, 1);

    auto* dates = new QHBoxLayout;
    dates->setSpacing(40);
    dates->addWidget(grpDataInizio, 1);
    dates->addWidget(grpDataFine, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnEsci);
    buttons->addWidget(lblAttendere, 1);
    buttons->addWidget(btnVisualizza);

    auto* content = new QVBoxLayout(column);
    content->setContentsMargins(0, 0, 0, 0);
    // Together with the stretch of 2 below the dates, this sets the content above the middle: of
    // 300 spare pixels, 100 go above the search block and 200 between the dates and the buttons.
    content->addStretch(1);
    content->addLayout(search);
    content->addSpacing(36);
    content->addWidget(lblCampo03);
    content->addSpacing(8);
    content->addLayout(dates);
    content->addStretch(2);
    content->addLayout(buttons);

    auto* middle = new QHBoxLayout;
    middle->addStretch();
    // The column has the only weight in this row, so it grows to its maximum width first; what is
    // left beyond that goes to the stretches on both sides.
    middle->addWidget(column, 8);
    middle->addStretch();

    auto* layout = new QVBoxLayout(background);
    layout->setContentsMargins(24, 16, 24, 24);
    layout->addLayout(title);
    layout->addSpacing(12);
    layout->addLayout(middle, 1);

    // Starts the chain of next fields, from the search text through both dates to btnVisualizza.
    // The tab order below follows the same path, so a field added later belongs in both.
    // txtCliente is a plain QLineEdit without setNextField, so it goes through a helper.
    enterMovesFocus(txtCliente, txtGiornoInizio);
    txtGiornoInizio->setNextField(txtMeseInizio);
    txtMeseInizio->setNextField(txtAnnoInizio);
    txtAnnoInizio->setNextField(txtGiornoFine);
    txtGiornoFine->setNextField(txtMeseFine);
    txtMeseFine->setNextField(txtAnnoFine);
    txtAnnoFine->setNextField(btnVisualizza);

    // Qt builds a longer tab order from pairs, so each call has to start with the widget that
    // ended the one before.
    setTabOrder(txtCliente, txtGiornoInizio);
    setTabOrder(txtGiornoInizio, txtMeseInizio);
    setTabOrder(txtMeseInizio, txtAnnoInizio);
    setTabOrder(txtAnnoInizio, txtGiornoFine);
    setTabOrder(txtGiornoFine, txtMeseFine);
    setTabOrder(txtMeseFine, txtAnnoFine);
    setTabOrder(txtAnnoFine, btnVisualizza);
    setTabOrder(btnVisualizza, btnEsci);

    connect(btnVisualizza, &QPushButton::clicked, this, &TIntervalScreen::btnVisualizzaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TIntervalScreen::btnEsciClick);
}

// The screen is reused from one showing to the next, so the entries of the last use have to be
// cleared here.
void TIntervalScreen::FormShow() {
    txtCliente->clear();
    for (ListField* field : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine})
        field->clearField();
    // Padded with zeros to the four digits that a year field takes. Both ends start in the current
    // year, which leaves only day and month to enter.
    const QString year = QStringLiteral("%1").arg(now().date().year(), 4, 10, QLatin1Char('0'));
    txtAnnoInizio->setText(year);
    txtAnnoFine->setText(year);
    txtCliente->setFocus();
}

// Leaving an interval screen always leads to the launcher, not back to the indices menu.
void TIntervalScreen::FormClose() {
    links().screen(ScreenId::Launcher)->ShowScreen();
}

// Only a left press can lead to a click, so the other mouse buttons do not bring up the notice.
// The event still goes on to the base class, so the button reacts to the press as usual.
bool TIntervalScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnVisualizza && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        btnVisualizzaMouseDown();
    }
    return PersistentScreen::eventFilter(watched, event);
}

void TIntervalScreen::btnVisualizzaMouseDown() {
    lblAttendere->show();
    // The summary is built on the click and keeps the screen busy: draw the notice first.
    lblAttendere->repaint();
}

void TIntervalScreen::btnVisualizzaClick() {
    // Any standard exception from the check or from openSummary ends here and is told as an
    // archive failure, whatever its cause. The notice is hidden first, so it does not stay visible
    // behind the message.
    try {
        // The texts go in as typed. The braces fill the input by position: search text, then day,
        // month and year of the start, then the same for the end.
        const Summary::IntervalCheck check = Summary::checkInterval(
            {txtCliente->text(), txtGiornoInizio->text(), txtMeseInizio->text(),
             txtAnnoInizio->text(), txtGiornoFine->text(), txtMeseFine->text(),
             txtAnnoFine->text()});
        // Stored before the problem is looked at, so the labels take what the check returned for a
        // refused interval as well.
        lblDataInizio->setText(check.startDate);
        lblDataFine->setText(check.endDate);
        if (check.problem) {
            report(*check.problem);
            return;
        }
        // Relies on checkInterval giving a request whenever it gives no problem.
        openSummary(*check.request);
    } catch (const std::exception&) {
        lblAttendere->hide();
        env().messages->plain(this, kArchiveFailure);
    }
}

void TIntervalScreen::report(const Summary::IntervalProblem& problem) {
    // A start date that does not exist is told while the wait notice still shows; every other
    // problem takes the notice away first.
    const bool noticeLast = problem.plainBox && problem.focus == Summary::IntervalField::StartDay;
    // A plain box that points at StartDay keeps the notice up during the message; a plain box that
    // points at EndDay, or a warning at StartDay, hides it now.
    if (!noticeLast) lblAttendere->hide();
    if (problem.plainBox)
        env().messages->plain(this, problem.message);
    else
        env().messages->typed(this, MessageKind::Warning, problem.message);
    // A problem that names no field leaves the focus where it was.
    if (problem.focus) field(*problem.focus)->setFocus();
    // Needed for the case skipped above; otherwise the notice is already hidden and the call
    // changes nothing.
    lblAttendere->hide();
}

// The switch has no default label, so a compiler can warn when a new IntervalField is not handled.
// The return after it covers a value outside the enumeration.
QWidget* TIntervalScreen::field(Summary::IntervalField which) const {
    switch (which) {
        case Summary::IntervalField::StartDay:
            return txtGiornoInizio;
        case Summary::IntervalField::StartMonth:
            return txtMeseInizio;
        case Summary::IntervalField::StartYear:
            return txtAnnoInizio;
        case Summary::IntervalField::EndDay:
            return txtGiornoFine;
        case Summary::IntervalField::EndMonth:
            return txtMeseFine;
        case Summary::IntervalField::EndYear:
            return txtAnnoFine;
    }
    return txtGiornoInizio;
}

// The summary builds what it is given; when it closes, the wait notice goes.
void TIntervalScreen::openSummary(const Summary::Request& request) {
    // Captures the request by reference, so it may run only while openSummary is still on the
    // stack. Qt drops the connection by itself when the summary or the label is destroyed.
    const auto setUp = [&](TSummaryScreen& summary) {
        summary.setRequest(request);
        connect(&summary, &TSummaryScreen::closed, lblAttendere, &QWidget::hide);
    };
    // The screen class is a template argument and must be known at compile time, so the choice by
    // kind needs a branch for each class.
    if (m_kind == IndexKind::ProdottiServizi)
        openPerUse<TfrmRiepCosti>(this, setUp);
    else
        openPerUse<TfrmRiepDipendenti>(this, setUp);
}

void TIntervalScreen::btnEsciClick() {
    close();
}
