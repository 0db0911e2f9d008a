/*
 * Searches the archive by up to ten text filters and lists the matching cards, on two pages in one
 * window: the filters first, then the results panel. A mouse press on the search button shows the
 * waiting notice, and the click runs the search; the pages are swapped only when it ends without a
 * cancel or a failure. A card chosen in the list is passed on only if the caller tag allows it.
 * The spec table, the edits, filters() and the texts given to CardSearch share one filter order,
 * so they must change together.
 */
#include "ui/screens/lists/frmTrovaChiamate.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScopeGuard>
#include <QShowEvent>
#include <QVBoxLayout>
#include <algorithm>

#include "core/archive/SurveyArchive.h"
#include "core/record/TextRules.h"
#include "core/report/ListReport.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/ResultsPanel.h"
#include "ui/widgets/Widgets.h"

namespace {

using ListScreenParts::button;
using ListScreenParts::textFont;

// Holds what differs between one filter and the next. Plain literals keep the table constexpr;
// they become Qt strings when the form is built.
struct FilterSpec {
    const char* name;  // the edit; its frame is "eff" + the name without "txt"
    const char* caption;
};

// In the order of CardSearch::kFilterFields: five rows of two, left then right.
constexpr std::array<FilterSpec, CardSearch::kFilterCount> kFilterSpecs = {{
    {"txtDataRit", "Data sondaggio (gg/mm/aaaa):"},
    {"txtMeseRit", "Mese sondaggio (in lettere):"},
    {"txtProdotto", "Prodotto o servizio:"},
    {"txtDataPro", "Data fornitura (gg/mm/aaaa):"},
    {"txtDipendente", "Dipendente fornitore del servizio:"},
    {"txtOperatore", "Operatore sondaggio:"},
    {"txtCliente", "Cognome e nome cliente:"},
    {"txtTelCel", "Tel. cellulare cliente:"},
    {"txtFeedback", "Feedback:"},
    {"txtNote", "Note:"},
}};

}  // namespace

QString& TfrmTrovaChiamate::lastQuickFindText() {
    static QString text;
    return text;
}

// Makes the ten filters in a loop from kFilterSpecs, then hands the edits to their named pointers
// by position. A row moved in the table needs the same move in those assignments and in filters().
TfrmTrovaChiamate::TfrmTrovaChiamate(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmTrovaChiamate"),
                   QStringLiteral(" Trova schede in registro sondaggi"), owner, Placement::Screen,
                   QSize(1000, 700)) {
    // Filters page.
    panAvvio = new QWidget(this);
    panAvvio->setObjectName(QStringLiteral("panAvvio"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(28);
    grid->setVerticalSpacing(3);
    std::array<QLineEdit*, CardSearch::kFilterCount> edits{};
    for (int i = 0; i < CardSearch::kFilterCount; ++i) {
        const FilterSpec& spec = kFilterSpecs[std::size_t(i)];
        auto* caption = new QLabel(QString::fromUtf8(spec.caption), panAvvio);
        // Counts from 1 in two digits filled with zeros: i = 0 gives lblCampo01 and i = 9 gives
        // lblCampo10.
        caption->setObjectName(QStringLiteral("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        caption->setFont(textFont(11));
        auto* edit = new QLineEdit(panAvvio);
        edit->setObjectName(QLatin1String(spec.name));
        edit->setFont(textFont(12, true));
        edit->setMinimumHeight(30);
        edit->setAccessibleName(caption->text());
        caption->setBuddy(edit);
        // An event filter runs before the edit's own key handling, which lets Enter move to the
        // next filter instead of going on to the dialog.
        edit->installEventFilter(this);
        // Drops the three letters "txt": txtDataRit gets the frame effDataRit.
        const QString frame = QStringLiteral("eff") + QLatin1String(spec.name).mid(3);
        // Each pair of filters takes two grid rows, captions above edits. For i = 5 the row is 4
        // and the column 1: the caption goes in row 4 and the edit in row 5, on the right.
        const int row = (i / 2) * 2;
        const int column = i % 2;
        grid->addWidget(caption, row, column, Qt::AlignBottom);
        grid->addWidget(withFocusFrame(edit, frame), row + 1, column);
        grid->setRowMinimumHeight(row + 1, 42);
        // The first caption row keeps its natural height; the later ones are raised to set the
        // pairs apart.
        if (row > 0) grid->setRowMinimumHeight(row, 34);
        lblCampo[std::size_t(i)] = caption;
        edits[std::size_t(i)] = edit;
    }
    txtDataRit = edits[0];
    txtMeseRit = edits[1];
    txtProdotto = edits[2];
    txtDataPro = edits[3];
    txtDipendente = edits[4];
    txtOperatore = edits[5];
    txtCliente = edits[6];
    txtTelCel = edits[7];
    txtFeedback = edits[8];
    txtNote = edits[9];

    btnCerca = button(QStringLiteral("btnCerca"), QStringLiteral("Cerca"), panAvvio);
    btnCerca->installEventFilter(this);
    btnAnnulla = button(QStringLiteral("btnAnnulla"), QStringLiteral("Chiudi"), panAvvio);
    lblAttendere = ListScreenParts::waitNotice(
        QStringLiteral("Ricerca schede in corso. Attendere..."), panAvvio);
    lblConta = hiddenLabel(QStringLiteral("lblConta"), this, QString::number(m_filterCount));
    lblMemory = hiddenLabel(QStringLiteral("lblMemory"), this, m_callerTag);

    auto* filterButtons = new QHBoxLayout;
    filterButtons->addWidget(btnAnnulla);
    filterButtons->addStretch();
    filterButtons->addWidget(btnCerca);
    auto* avvio = new QVBoxLayout(panAvvio);
    avvio->setContentsMargins(0, 0, 0, 0);
    avvio->addWidget(new Picture(QStringLiteral("imgIstruzioni"),
                                 QStringLiteral("find-filters-banner"), panAvvio, QSize(760, 44)),
                     0, Qt::AlignHCenter);
    avvio->addSpacing(10);
    avvio->addLayout(grid);
    avvio->addStretch();
    avvio->addWidget(lblAttendere);
    avvio->addSpacing(6);
    avvio->addLayout(filterButtons);

    // Results page.
    panContainer = new ResultsPanel(
        {QStringLiteral("Schede trovate"),
         QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"),
         ListReport::kTitoloTrovaChiamate, false, true, QStringLiteral("Schede_trovate"),
         QStringLiteral("Schede trovate")},
        lastQuickFindText(), this);
    // Both pages are in the same layout and a hidden widget takes no room there, so hiding one and
    // showing the other swaps them in place.
    panContainer->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 18);
    layout->addLayout(
        ListScreenParts::titleBand(QStringLiteral("Trova schede in registro sondaggi"), this));
    layout->addSpacing(8);
    layout->addWidget(panAvvio, 1);
    layout->addWidget(panContainer, 1);

    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaChiamate::btnCercaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaChiamate::btnAnnullaClick);
    connect(panContainer->btnChiudi, &QPushButton::clicked, this,
            &TfrmTrovaChiamate::btnChiudiClick);
    connect(panContainer, &ResultsPanel::cardChosen, this, &TfrmTrovaChiamate::cardFound);
    connect(panContainer, &ResultsPanel::loadFinished, this, &TfrmTrovaChiamate::accept);

    // Tab goes through the filters in order and then on to the two buttons, whereas Enter goes
    // round the filters only.
    for (int i = 0; i + 1 < CardSearch::kFilterCount; ++i)
        setTabOrder(edits[std::size_t(i)], edits[std::size_t(i) + 1]);
    setTabOrder(txtNote, btnCerca);
    setTabOrder(btnCerca, btnAnnulla);
}

// The position in this array is also the index of the text in btnCercaClick, so the order can't be
// changed for the Enter ring alone.
std::array<QLineEdit*, CardSearch::kFilterCount> TfrmTrovaChiamate::filters() const {
    return {txtDataRit,   txtMeseRit, txtProdotto, txtDataPro,  txtDipendente,
            txtOperatore, txtCliente, txtTelCel,   txtFeedback, txtNote};
}

void TfrmTrovaChiamate::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    // Only a show asked for by the program starts afresh; one from the window system must leave
    // the results as they are.
    if (!event->spontaneous()) FormShow();
}

void TfrmTrovaChiamate::FormShow() {
    panContainer->startAfresh();
    txtDataRit->setFocus();
}

void TfrmTrovaChiamate::done(int result) {
    FormClose();
    PerUseScreen::done(result);
}

void TfrmTrovaChiamate::FormClose() {
    panContainer->clearLines();
    lblAttendere->hide();
}

// Handles the keys of the filters, but only watches the mouse press on the search button: that
// event is passed on, because the button needs it to make its click.
bool TfrmTrovaChiamate::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        for (QLineEdit* filter : filters()) {
            // True ends the event here; for a key other than Enter the answer is false and the
            // edit handles the key itself.
            if (watched == filter) return filterKeyDown(filter, key);
        }
    }
    if (watched == btnCerca && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        btnCercaMouseDown();
    }
    return PerUseScreen::eventFilter(watched, event);
}

bool TfrmTrovaChiamate::filterKeyDown(QLineEdit* filter, int key) {
    if (!isEnterKey(key)) return false;
    // Both iterators must come from this one copy, since each call of filters() returns a new
    // array.
    const auto ring = filters();
    const auto at = std::find(ring.begin(), ring.end(), filter);
    // The last filter is followed by the first: from txtNote, at index 9, the focus goes back to
    // txtDataRit. `at` is a real element because eventFilter passes only edits taken from
    // filters().
    const auto next = at + 1 == ring.end() ? ring.begin() : at + 1;
    (*next)->setFocus(Qt::TabFocusReason);
    return true;
}

void TfrmTrovaChiamate::btnCercaMouseDown() {
    lblAttendere->show();
    // The search runs on the click and keeps the screen busy: draw the notice first.
    lblAttendere->repaint();
}

// Runs the search with the texts now in the filters, through a background task for a server and
// directly otherwise. After a cancel or a failure it returns early, so the filters page stays with
// its texts.
void TfrmTrovaChiamate::btnCercaClick() {
    CardSearch::FilterTexts texts;
    const auto edits = filters();
    for (std::size_t i = 0; i < edits.size(); ++i) texts[i] = edits[i]->text();
    const CardSearch::CardFilters cardFilters(texts);
    // Set before the search, so the count is that of the last search asked for, even if it is then
    // cancelled or fails.
    m_filterCount = cardFilters.count();
    lblConta->setText(QString::number(m_filterCount));

    CardLines found;
    try {
        const QString archive = Files::archive();
        if (SurveyArchive::isServerLocation(archive)) {
            // Over a network the find may take its time: the window goes on answering, with
            // the find's progress and its cancel.
            if (m_searching) return;
            // The window handles events while the task runs, so another click can arrive before
            // the first search ends; the flag turns it away. The scope guard lowers the flag on
            // each way out: the end, a cancel or an exception.
            m_searching = true;
            const auto searched = qScopeGuard([this] { m_searching = false; });
            auto watch = std::make_shared<ScanWatch>();
            CardConditions conditions = cardFilters.conditions();
            conditions.setWatch(watch);
            // When run() returns false, the lines read until then are dropped and the operator
            // stays on the filters page.
            if (!BackgroundTask::run(this, lblAttendere->text(), *watch, [&] {
                    CardSearch::listCardLinesWhere(archive, conditions, found);
                })) {
                lblAttendere->hide();
                return;
            }
        } else {
            CardSearch::listMatchingCards(archive, cardFilters, found);
        }
    } catch (const std::exception& failure) {
        env().messages->plain(this, Messages::archiveFailure(failure));
        return;
    }
    // The conditions are built anew from the filters, because those used for a server carry the
    // watch of the finished search.
    panContainer->showLines(std::move(found), cardFilters.conditions());
    panContainer->show();
    panAvvio->hide();
    panContainer->txtTrova->clear();
    panContainer->txtTrova->setFocus();
}

void TfrmTrovaChiamate::btnAnnullaClick() {
    // Both closing buttons reject; the dialog is accepted only through the panel's loadFinished.
    reject();
}

void TfrmTrovaChiamate::btnChiudiClick() {
    reject();
}

void TfrmTrovaChiamate::setCallerTag(const QString& tag) {
    m_callerTag = tag;
    lblMemory->setText(tag);
}

void TfrmTrovaChiamate::cardFound(const TSchedaSondaggio& record, qint32 cardNumber) {
    // The trimmed tag must be exactly "sondaggi", in lower case. With the starting tag "lblMemory"
    // a chosen card is not passed on, so the caller sets the tag before a card can be chosen.
    if (TextRules::trim(m_callerTag) == u"sondaggi") emit cardChosen(record, cardNumber);
}
