/*
 * Builds a summary from the archive for one kind and one request, and shows it as a list of cards
 * beside a panel of figures. Showing the screen runs FormShow, which builds the summary and
 * spreads it over the widgets; changing whom the NPS counts alters m_request and runs it again.
 * The theme lookup and the export use the same m_request, while m_figures and m_complete keep what
 * printing and exporting need after the build. Closing passes through done, which empties the list
 * and announces the closing before the dialog goes.
 */
#include "ui/screens/indices/SummaryScreen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/help/HelpTopics.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/indices/InsightTabs.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListPrint.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/Widgets.h"

namespace {

using ListScreenParts::button;
using ListScreenParts::textFont;

const QString kBuildingText = QStringLiteral("Caricamento riepilogo in corso...");

QLabel* label(const QString& objectName, const QString& text, QWidget* parent, int pointSize,
              bool bold, Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setFont(textFont(pointSize, bold));
    l->setAlignment(alignment);
    return l;
}

}  // namespace

// One text per kind, in static variables that outlive the screen: a later summary of the same
// kind, though a new object, still finds it. Returning a reference lets the caller change the text
// in place.
QString& TSummaryScreen::lastQuickFindText(IndexKind kind) {
    static QString products;
    static QString employees;
    return kind == IndexKind::ProdottiServizi ? products : employees;
}

// The base class is initialised before m_kind, so its arguments are looked up from the parameter.
// The body makes the widgets first, since the layouts, the tab order and the connections that
// follow all need them to exist.
TSummaryScreen::TSummaryScreen(IndexKind kind, QWidget* owner)
    : PerUseScreen(indexKindInfo(kind).summaryForm, indexKindInfo(kind).caption, owner,
                   Placement::Maximised),
      m_kind(kind) {
    const IndexKindInfo& info = indexKindInfo(kind);

    lblTipologia = label(QStringLiteral("lblTipologia"), info.subjectCaption, this, 14, false);
    // The dashes stand until FormShow puts in the title of a summary.
    titTipologia = label(QStringLiteral("titTipologia"), QStringLiteral("- - -"), this, 15, true);
    QPalette titlePalette = titTipologia->palette();
    titlePalette.setColor(QPalette::WindowText, QColor(0x1F, 0x3A, 0x5F));
    titTipologia->setPalette(titlePalette);
    // A long search text is cut at the screen's edge rather than widening it.
    titTipologia->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    imgGuida = new ClickablePicture(QStringLiteral("imgGuida"), QStringLiteral("help"), this,
                                    QSize(44, 44));
    imgGuida->setToolTip(QStringLiteral("Guida"));
    imgGuida->setAccessibleName(imgGuida->toolTip());

    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(textFont(11));
    txtTrova->setAccessibleName(QStringLiteral("Testo da trovare nell'elenco"));
    btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), this);

    lstRecords = new CardLineView(QStringLiteral("lstRecords"), this);
    lstRecords->setAccessibleName(QStringLiteral("Schede del riepilogo"));
    panAnalisi = new InsightPanel(kind, this);
    // The list keeps its place on the left; the figures take a column that the user can
    // narrow or widen.
    splRiepilogo = new QSplitter(Qt::Horizontal, this);
    splRiepilogo->setObjectName(QStringLiteral("splRiepilogo"));
    // Dragging the handle cannot fold either part away: it stops at the part's minimum width.
    splRiepilogo->setChildrenCollapsible(false);
    splRiepilogo->addWidget(lstRecords);
    splRiepilogo->addWidget(panAnalisi);
    splRiepilogo->setStretchFactor(0, 2);
    splRiepilogo->setStretchFactor(1, 1);
    // Two thirds of the width to the list, one to the figures, as far as their least room
    // allows.
    splRiepilogo->setSizes({2000, 1000});
    // The figures keep the room their texts and charts need; the list scrolls sideways.
    lstRecords->setMinimumWidth(300);

    infIntervallo = label(QStringLiteral("infIntervallo"),
                          QStringLiteral("Intervallo selezionato:"), this, 11, true);
    lblIntervallo =
        label(QStringLiteral("lblIntervallo"), QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"), this,
              11, false, Qt::AlignRight | Qt::AlignVCenter);
    // Despite their names, infTotKmPercorsi and lblTotCosti hold the caption and the value of the
    // average score.
    infTotKmPercorsi = label(QStringLiteral("infTotKmPercorsi"),
                             QStringLiteral("Media gradimento:"), this, 11, true);
    lblTotCosti = label(QStringLiteral("lblTotCosti"), QStringLiteral("0,00"), this, 13, true,
                        Qt::AlignRight | Qt::AlignVCenter);
    lblTotCosti->setMinimumWidth(70);
    // The figures are read as they are, labelled by their captions.
    infTotKmPercorsi->setBuddy(lblTotCosti);
    infIntervallo->setBuddy(lblIntervallo);
    QPalette averagePalette = lblTotCosti->palette();
    averagePalette.setColor(QPalette::WindowText, QColor(0xDC, 0x14, 0x3C));
    lblTotCosti->setPalette(averagePalette);
    lblTrovate = label(QStringLiteral("lblTrovate"), QStringLiteral("Totale voci in elenco: 0"),
                       this, 11, true, Qt::AlignCenter);
    // Added to no layout: FormShow writes the summary's filterCount into it as text.
    lblConta = hiddenLabel(QStringLiteral("lblConta"), this, QStringLiteral("0"));
    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa riepilogo"), this);
    btnStampa->setMinimumWidth(170);
    const CardFileExport::Buttons exports = CardFileExport::buttons(this);
    btnEsportaXlsx = exports.xlsx;
    btnEsportaCsv = exports.csv;
    btnEsci = button(QStringLiteral("btnEsci"), QStringLiteral("Esci"), this);

    auto* band = new QHBoxLayout;
    band->setSpacing(12);
    band->addWidget(
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("app-logo"), this, QSize(56, 56)));
    band->addSpacing(6);
    band->addWidget(lblTipologia);
    // The title takes the width the other parts of the band leave over. It needs this stretch,
    // because its ignored size hint asks for no room of its own.
    band->addWidget(titTipologia, 1);
    band->addWidget(imgGuida);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(
        new Picture(QStringLiteral("icoLente"), QStringLiteral("find"), this, QSize(32, 32)));
    findRow->addWidget(txtTrova, 1);
    findRow->addWidget(btnTrova);

    auto* totals = new QHBoxLayout;
    totals->addWidget(infIntervallo);
    totals->addSpacing(8);
    totals->addWidget(lblIntervallo);
    totals->addStretch(1);
    totals->addWidget(infTotKmPercorsi);
    totals->addSpacing(8);
    totals->addWidget(lblTotCosti);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnStampa);
    bottom->addWidget(btnEsportaXlsx);
    bottom->addWidget(btnEsportaCsv);
    bottom->addWidget(lblTrovate, 1);
    bottom->addWidget(btnEsci);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 14, 24, 18);
    layout->addLayout(band);
    auto* instructions = new Picture(QStringLiteral("imgIstruzioni"),
                                     QStringLiteral("summary-banner"), this, QSize(760, 40));
    // On a narrow screen the instructions shrink rather than widen the screen past its edge.
    instructions->setMinimumWidth(380);
    instructions->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    layout->addWidget(instructions, 0, Qt::AlignHCenter);
    layout->addSpacing(4);
    layout->addLayout(findRow);
    layout->addWidget(splRiepilogo, 1);
    layout->addSpacing(4);
    layout->addLayout(totals);
    layout->addSpacing(10);
    layout->addLayout(bottom);

    // Each call places its second widget after its first, so the pairs must form one unbroken
    // chain, from the search field through the list and the figures to the buttons and the help
    // picture. A widget put in between two others replaces their pair with two new ones.
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, panAnalisi->cmbConteggioNps);
    setTabOrder(panAnalisi->cmbConteggioNps, panAnalisi->tabAnalisi);
    setTabOrder(panAnalisi->tabAnalisi, panAnalisi->grdClassifica);
    setTabOrder(panAnalisi->grdClassifica, btnStampa);
    setTabOrder(btnStampa, btnEsportaXlsx);
    setTabOrder(btnEsportaXlsx, btnEsportaCsv);
    setTabOrder(btnEsportaCsv, btnEsci);
    setTabOrder(btnEsci, imgGuida);

    connect(btnTrova, &QPushButton::clicked, this, &TSummaryScreen::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TSummaryScreen::btnStampaClick);
    connect(btnEsportaXlsx, &QPushButton::clicked, this, &TSummaryScreen::btnEsportaXlsxClick);
    connect(btnEsportaCsv, &QPushButton::clicked, this, &TSummaryScreen::btnEsportaCsvClick);
    connect(btnEsci, &QPushButton::clicked, this, &TSummaryScreen::btnEsciClick);
    connect(imgGuida, &ClickablePicture::clicked, this, &TSummaryScreen::imgGuidaClick);
    // The mode is stored in the request before the rebuild, so that the new summary, and any later
    // theme lookup or export, counts the same people.
    connect(panAnalisi, &InsightPanel::countModeChanged, this, [this](Summary::CountMode mode) {
        m_request.countMode = mode;
        FormShow();
    });
    connect(panAnalisi->panTemi, &ThemesPage::themeChosen, this, &TSummaryScreen::showTheme);
}

// Reads the archive again with the request of the present summary, narrowed to the cards that
// contain the theme, and fills the list on the themes page, which does no lookup itself.
void TSummaryScreen::showTheme(const QString& theme) {
    CardLines lines = Summary::listedWithTheme(m_kind, Files::archive(), m_request, theme);
    ThemesPage* page = panAnalisi->panTemi;
    // The number of cards is read here, before `lines` is moved into the list below.
    page->lblSchedeTema->setText(
        QStringLiteral("Schede che citano «%1»: %2").arg(theme).arg(lines.size()));
    page->lstSchedeTema->lines()->setLines(std::move(lines));
}

void TSummaryScreen::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    // A spontaneous show event comes from the window system, for example when a minimised window
    // is restored. The summary is already there in that case, and building it again would cost a
    // full reading.
    if (!event->spontaneous()) FormShow();
}

// Runs at the first showing and again after a change of count mode, so it has to overwrite what an
// earlier summary left. An archive on a server is read in a background task, any other directly in
// this call.
void TSummaryScreen::FormShow() {
    const QString archive = Files::archive();
    Summary::Result summary;
    if (SurveyArchive::isServerLocation(archive)) {
        // Over a network the summary may take its time: the window goes on answering, with
        // the reading's progress and its cancel, which closes the summary unshown.
        auto watch = std::make_shared<ScanWatch>();
        // The work writes `summary` through a reference and the code after this call reads it, so
        // run must not return before the work has ended.
        BackgroundTask::run(this, kBuildingText, *watch,
                            [&] { summary = Summary::build(m_kind, archive, m_request, watch); });
        // Leaves before any widget or member is touched, so a cancelled reading shows nothing of
        // itself.
        if (summary.cancelled) {
            // Queued because this can run inside the show event: the dialog is rejected once
            // control is back in the event loop, not while it is still being shown.
            QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
            return;
        }
    } else {
        summary = Summary::build(m_kind, archive, m_request);
    }
    titTipologia->setText(summary.title);
    lblConta->setText(QString::number(summary.filterCount));
    // Has to come before the next step, which moves the lines out of `summary`; from then on its
    // line list can no longer be relied on.
    m_figures = SummaryExport::figuresOf(summary);
    lstRecords->lines()->setLines(std::move(summary.lines));
    panAnalisi->setInsight(summary.insight, summary.complete);
    // Kept for later use: printing goes ahead with an incomplete summary and is told so, while
    // exportSummary turns it down.
    m_complete = summary.complete;
    // A summary that stopped short lists cards the archive's reading did not finish with.
    btnEsportaXlsx->setEnabled(m_complete);
    btnEsportaCsv->setEnabled(m_complete);
    // After a reading that stopped early, the interval and the number of entries stay as they
    // were, at first the placeholders set in the constructor. The average further down is written
    // in both cases.
    if (summary.complete) {
        lblIntervallo->setText(summary.intervalText);
        txtTrova->setFocus();
        lblTrovate->setText(summary.countText);
    } else {
        // The search field waits for a complete summary: the lines read so far take the focus.
        lstRecords->setFocus();
    }
    lblTotCosti->setText(summary.averageText);
}

// QDialog's accept and reject both end here, so the clean-up does not depend on which button or
// key closed the screen. It runs before the base class closes the dialog, so receivers of closed()
// are called while the dialog is still open.
void TSummaryScreen::done(int result) {
    FormClose();
    PerUseScreen::done(result);
}

void TSummaryScreen::FormClose() {
    lstRecords->lines()->clear();
    emit closed();
}

// The search gets the text remembered for this kind along with the one typed.
void TSummaryScreen::btnTrovaClick() {
    lstRecords->quickFind(txtTrova->text(), lastQuickFindText(m_kind));
}

// An empty optional means there is nothing to print, and the click ends there. The title, interval
// and average come from the labels, so the paper repeats what the screen shows.
void TSummaryScreen::btnStampaClick() {
    if (const std::optional<QStringList> lines = lstRecords->linesToPrint())
        printSummary(this, titTipologia->text(), *lines, lblIntervallo->text(), lblTotCosti->text(),
                     &m_figures.insight, m_complete);
}

void TSummaryScreen::btnEsportaXlsxClick() {
    exportSummary(FileExport::Format::Xlsx);
}

void TSummaryScreen::btnEsportaCsvClick() {
    exportSummary(FileExport::Format::Csv);
}

void TSummaryScreen::exportSummary(FileExport::Format format) {
    // Holds the rule here as well as in the disabled buttons, so a call from elsewhere cannot
    // export a partial summary either.
    if (!m_complete) return;
    // The cards are read anew from the archive with the same request, not taken from the list on
    // screen; the figures written beside them are those kept by the last FormShow.
    const ArchiveCards listed = SummaryExport::listed(Files::archive(), m_kind, m_request);
    const QString baseName = m_kind == IndexKind::ProdottiServizi
                                 ? QStringLiteral("Riepilogo_prodotti_servizi")
                                 : QStringLiteral("Riepilogo_dipendenti");
    // The writer borrows `listed` and this screen by reference, so exportTo must be finished with
    // it before it returns. It writes the format it is handed, `chosen`, rather than the one asked
    // for above.
    CardFileExport::exportTo(
        this, format, baseName,
        [&](const QString& target, FileExport::Format chosen, Progress* progress) {
            return SummaryExport::write(target, chosen, m_kind, m_figures, listed, progress);
        });
}

// Goes through done, and so through FormClose, like a cancelled reading.
void TSummaryScreen::btnEsciClick() {
    reject();
}

void TSummaryScreen::imgGuidaClick() {
    links().openHelp(this, HelpTopics::indices());
}
