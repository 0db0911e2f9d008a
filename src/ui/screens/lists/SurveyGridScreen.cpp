/*
 * Loads cards of the archive into a grid and exports what the grid then holds, edits included.
 * FormShow fills m_model, and the three export commands take their rows back from m_model rather
 * than from the archive. What differs between the screens is read from m_kind, so no method here
 * tests which screen it serves. The hint bar has a path of its own: watchMouse hands the mouse
 * events of the widgets to eventFilter, which sets or clears panInfo.
 */
#include "ui/screens/lists/SurveyGridScreen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QTableView>
#include <QVBoxLayout>

#include "core/archive/SurveyArchive.h"
#include "core/export/CardExport.h"
#include "core/rules/Formats.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OpenURL.h"
#include "ui/widgets/Widgets.h"

// Stands in the hint bar until the mouse first reaches a watched widget; the handlers here clear
// it and do not bring it back.
const QString TSurveyGridScreen::kStartHint =
    QStringLiteral("Esportazione archivio in Microsoft Excel.");
const QString TSurveyGridScreen::kExportHint =
    QStringLiteral("Esporta l'archivio in formato Microsoft Excel.");
const QString TSurveyGridScreen::kHelpHint =
    QStringLiteral("Visualizza la pagina della guida sensibile al contesto.");
const QString TSurveyGridScreen::kExitHint = QStringLiteral("Esci da questo ambiente di lavoro.");
const QString TSurveyGridScreen::kAskExport = QStringLiteral(
    "L'esportazione dei dati in Excel può richiedere diversi minuti a seconda del numero di "
    "schede presenti in archivio.\n\nSi vuole esportare i dati adesso?");
const QString TSurveyGridScreen::kAskOpen = QStringLiteral(
    "Le schede in archivio sono state esportate con successo.\n\nSi vuole aprire il file di "
    "Excel?");
const QString TSurveyGridScreen::kExportFailed = QStringLiteral(
    "Attenzione: il sistema non permette di esportare i dati.\n\nAccertarsi che il file di "
    "Excel non sia già aperto.");

namespace {

constexpr int kRowHeight = 21;

// The archive scan and the export keep the screen busy; the cursor says so.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each one set must be restored exactly once. Doing
    // it in the destructor covers early returns and exceptions too.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    // A copy would restore a second time in its own destructor and take away a cursor that someone
    // else had set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Makes a plain coloured strip. The fill has to be switched on, because a child widget does not
// paint its Window colour by default.
QWidget* band(const QString& objectName, const QColor& colour, QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setObjectName(objectName);
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
    return w;
}

}  // namespace

// The kind is copied into m_kind, so the caller's object need not outlive the constructor, while
// the slots go on reading it later.
TSurveyGridScreen::TSurveyGridScreen(const SurveyGridKind& kind, QWidget* owner)
    : PerUseScreen(kind.formName, kind.caption, owner, Placement::Maximised), m_kind(kind) {
    // It takes the whole free area of the display, and still closes by its exit picture only.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowState(Qt::WindowMaximized);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    panContainer = band(QStringLiteral("panContainer"), QColor(0xD3, 0xD3, 0xD3), this);
    outer->addWidget(panContainer);

    // Top band: the logo at the left, the hand pointing at the three commands at the right.
    shpSfondo = band(QStringLiteral("shpSfondo"), Qt::white, panContainer);
    shpSfondo->setFixedHeight(72);
    imgLogo =
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("title"), shpSfondo, QSize(280, 42));
    // On a small display the logo is drawn narrower, so that the commands beside it fit.
    imgLogo->setMinimumSize(140, 21);
    // Maximum makes the preferred width a ceiling: the logo can shrink towards its minimum of 140
    // but does not take the spare width, which goes to the stretch after it.
    imgLogo->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    icoHand = new Picture(QStringLiteral("icoHand"), QStringLiteral("pointing-hand"), shpSfondo,
                          QSize(44, 44));
    cmdEsporta = new ClickablePicture(QStringLiteral("cmdEsporta"), QStringLiteral("excel"),
                                      shpSfondo, QSize(48, 48));
    cmdGuida = new ClickablePicture(QStringLiteral("cmdGuida"), QStringLiteral("help"), shpSfondo,
                                    QSize(48, 48));
    cmdEsci = new ClickablePicture(QStringLiteral("cmdEsci"), QStringLiteral("exit"), shpSfondo,
                                   QSize(48, 48));
    const CardFileExport::Buttons exports = CardFileExport::buttons(shpSfondo);
    btnEsportaXlsx = exports.xlsx;
    btnEsportaCsv = exports.csv;
    cmdEsporta->setAccessibleName(kExportHint);
    cmdGuida->setAccessibleName(kHelpHint);
    cmdEsci->setAccessibleName(kExitHint);
    auto* top = new QHBoxLayout(shpSfondo);
    top->setContentsMargins(14, 10, 18, 10);
    top->setSpacing(10);
    top->addWidget(imgLogo, 0, Qt::AlignVCenter);
    top->addStretch();
    top->addWidget(btnEsportaXlsx, 0, Qt::AlignVCenter);
    top->addWidget(btnEsportaCsv, 0, Qt::AlignVCenter);
    top->addSpacing(10);
    top->addWidget(icoHand, 0, Qt::AlignVCenter);
    top->addSpacing(6);
    top->addWidget(cmdEsporta, 0, Qt::AlignVCenter);
    top->addWidget(cmdGuida, 0, Qt::AlignVCenter);
    top->addWidget(cmdEsci, 0, Qt::AlignVCenter);

    m_model = new SurveyGridModel(kind.editable, this);
    grdRecords = gridView(QStringLiteral("grdRecords"), panContainer);
    grdRecords->setAccessibleName(kind.gridName);
    grdRecords->setModel(m_model);
    // A view does not take ownership of its delegate, so the grid is also made its parent and
    // deletes it.
    grdRecords->setItemDelegate(new SurveyGridDelegate(grdRecords));
    grdRecords->setAlternatingRowColors(true);
    grdRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    grdRecords->setSelectionBehavior(QAbstractItemView::SelectItems);
    // Editing starts by double click, by a click on the selected cell, by the edit key or by just
    // typing; which columns accept it is left to the model, which was given kind.editable.
    grdRecords->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
        QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    grdRecords->setWordWrap(false);
    grdRecords->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    grdRecords->verticalHeader()->hide();
    // Rows of one fixed height keep a grid of a million cards as quick as a short one.
    grdRecords->verticalHeader()->setMinimumSectionSize(kRowHeight);
    grdRecords->verticalHeader()->setDefaultSectionSize(kRowHeight);
    grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdRecords->horizontalHeader()->setHighlightSections(false);
    grdRecords->horizontalHeader()->setStretchLastSection(false);
    // The widths can be set only after setModel: until then the header has no sections to size.
    for (int c = 0; c < kGridColumnCount; ++c)
        grdRecords->setColumnWidth(c, SurveyGridModel::columnWidth(GridColumn(c)));

    // Bottom band: the hint of the command under the mouse.
    shpInfo = band(QStringLiteral("shpInfo"), QColor(0x1F, 0x4E, 0x8C), panContainer);
    shpInfo->setFixedHeight(30);
    panInfo = new QLabel(kStartHint, shpInfo);
    panInfo->setObjectName(QStringLiteral("panInfo"));
    // Named by the hint it shows, so that a reader reads the hint.
    panInfo->setAccessibleDescription(QStringLiteral("Barra delle informazioni"));
    QFont infoFont = panInfo->font();
    infoFont.setBold(true);
    panInfo->setFont(infoFont);
    QPalette infoPal = panInfo->palette();
    infoPal.setColor(QPalette::WindowText, Qt::white);
    panInfo->setPalette(infoPal);
    auto* info = new QHBoxLayout(shpInfo);
    info->setContentsMargins(14, 0, 14, 0);
    info->addWidget(panInfo);

    auto* page = new QVBoxLayout(panContainer);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    page->addWidget(shpSfondo);
    auto* gridMargin = new QVBoxLayout;
    gridMargin->setContentsMargins(10, 10, 10, 10);
    gridMargin->addWidget(grdRecords);
    // The stretch of 1 gives the grid all the height that the fixed bands leave. In a page 800
    // pixels high, 800 - 72 - 30 = 698 remain, and the margins of 10 above and below leave 678 for
    // the grid itself.
    page->addLayout(gridMargin, 1);
    page->addWidget(shpInfo);

    // The pictures and the hint text let the mouse through to the band beneath them.
    for (QWidget* w : {static_cast<QWidget*>(imgLogo), static_cast<QWidget*>(icoHand),
                       static_cast<QWidget*>(panInfo)}) {
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The filter sees only widgets it was installed on, so one added to the screen has to be
    // listed here if the mouse over it is to change the hint.
    for (QWidget* w :
         {static_cast<QWidget*>(this), panContainer, shpSfondo, shpInfo,
          static_cast<QWidget*>(grdRecords), static_cast<QWidget*>(cmdEsporta),
          static_cast<QWidget*>(cmdGuida), static_cast<QWidget*>(cmdEsci),
          static_cast<QWidget*>(btnEsportaXlsx), static_cast<QWidget*>(btnEsportaCsv)}) {
        watchMouse(w);
    }
    // The grid's viewport, headers and scroll bars receive the mouse in its place, so they are
    // watched as well. The search finds only children that exist by now, hence its place after the
    // grid is set up.
    for (QWidget* w : grdRecords->findChildren<QWidget*>()) watchMouse(w);

    // The keyboard goes from the grid to cmdEsporta first, though the two export buttons stand to
    // its left in the band.
    setTabOrder(grdRecords, cmdEsporta);
    setTabOrder(cmdEsporta, btnEsportaXlsx);
    setTabOrder(btnEsportaXlsx, btnEsportaCsv);
    setTabOrder(btnEsportaCsv, cmdGuida);
    setTabOrder(cmdGuida, cmdEsci);

    connect(cmdEsporta, &ClickablePicture::clicked, this, &TSurveyGridScreen::cmdEsportaClick);
    connect(btnEsportaXlsx, &QPushButton::clicked, this, &TSurveyGridScreen::btnEsportaXlsxClick);
    connect(btnEsportaCsv, &QPushButton::clicked, this, &TSurveyGridScreen::btnEsportaCsvClick);
    connect(cmdGuida, &ClickablePicture::clicked, this, &TSurveyGridScreen::cmdGuidaClick);
    connect(cmdEsci, &ClickablePicture::clicked, this, &TSurveyGridScreen::cmdEsciClick);
}

// Without tracking, a widget gets move events only while a mouse button is held down, and the hint
// would not follow a plain hover.
void TSurveyGridScreen::watchMouse(QWidget* widget) {
    widget->setMouseTracking(true);
    widget->installEventFilter(this);
}

// A spontaneous show comes from the window system, as when a minimised window is restored. Filling
// the grid again then would throw away the edits made in it.
void TSurveyGridScreen::showEvent(QShowEvent* event) {
    PerUseScreen::showEvent(event);
    if (!event->spontaneous()) FormShow();
}

// Turns moves and entries of the mouse into hint changes. Going from cmdGuida to the grid, for
// example, first sets the help hint and then, through FormMouseMove, clears it.
bool TSurveyGridScreen::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::MouseMove && event->type() != QEvent::Enter)
        return PerUseScreen::eventFilter(watched, event);
    if (watched == cmdEsporta || watched == cmdGuida || watched == cmdEsci) {
        if (watched == cmdEsporta) cmdEsportaMouseMove();
        if (watched == cmdGuida) cmdGuidaMouseMove();
        if (watched == cmdEsci) cmdEsciMouseMove();
        // A move the picture left unhandled would go on to the band and clear the hint.
        return event->type() == QEvent::MouseMove;
    }
    // Whatever else is watched ends here, the two export buttons included: they have no hint, so
    // the bar goes empty over them.
    FormMouseMove();
    return PerUseScreen::eventFilter(watched, event);
}

// Replaces all the rows, so edits from before are gone. The date is passed as a function, which
// leaves it to the callee when to read the clock.
void TSurveyGridScreen::FormShow() {
    WaitCursor busy;
    m_model->setRows(
        SurveyExport::rows(m_kind.exportKind, Files::archive(), [] { return now().date(); }));
    grdRecords->scrollToTop();
    grdRecords->horizontalScrollBar()->setValue(0);
    grdRecords->setFocus();
}

void TSurveyGridScreen::FormMouseMove() {
    panInfo->clear();
}

// A "no" to the first question leaves before anything is written, and a "no" to the last one
// leaves the finished file unopened.
void TSurveyGridScreen::cmdEsportaClick() {
    if (!env().messages->typed(this, MessageKind::Confirmation, kAskExport)) return;
    const QString path = Files::spreadsheet(m_kind.exportKind);
    bool written = false;
    bool recorded = true;
    // The export is recorded only after a successful write, so a failed one leaves no note. The
    // lambda sets written and recorded by reference, so it must have finished before they are read
    // below.
    const auto exportRows = [&] {
        written = SurveyExport::write(m_kind.exportKind, path, m_model->rows());
        if (written) recorded = CardFileExport::record(m_model->rows().count());
    };
    // The test is on where the archive lies and not on path, since it is the note, not the file,
    // that may have to wait.
    if (SurveyArchive::isServerLocation(Files::archive())) {
        // The note in the server's audit trail waits for the network: not on the window's thread.
        BackgroundTask::runTold(this, CardFileExport::kProgressText,
                                [&](Progress&) { exportRows(); });
    } else {
        // The block ends the wait cursor before the messages below appear, so they are answered
        // with the normal one.
        WaitCursor busy;
        exportRows();
    }
    if (!written) {
        env().messages->plain(this, kExportFailed);
        return;
    }
    // A missing note is only a warning: the file has been written, so the offer to open it still
    // follows.
    if (!recorded) env().messages->typed(this, MessageKind::Warning, CardFileExport::kNotRecorded);
    if (!env().messages->typed(this, MessageKind::Confirmation, kAskOpen)) return;
    // The quotes hold a path with spaces in it together as one piece.
    TMisc::Open(this, QStringLiteral("\"%1\"").arg(path));
}

// Called from eventFilter and not by a signal; the text stays until the mouse reaches another
// watched widget.
void TSurveyGridScreen::cmdEsportaMouseMove() {
    panInfo->setText(kExportHint);
}

void TSurveyGridScreen::btnEsportaXlsxClick() {
    exportGrid(FileExport::Format::Xlsx);
}

void TSurveyGridScreen::btnEsportaCsvClick() {
    exportGrid(FileExport::Format::Csv);
}

// chopped(4) takes off a dot and three letters: "Schede.xls" becomes "Schede". The file name must
// therefore keep a three-letter ending; from "Schede.xlsx" the dot would remain.
void TSurveyGridScreen::exportGrid(FileExport::Format format) {
    // The proposed name is the spreadsheet file's, with the new ending.
    const QString baseName = SurveyExport::fileName(m_kind.exportKind).chopped(4);
    CardFileExport::exportCards(this, format, baseName, SurveyExport::sheetName(m_kind.exportKind),
                                GridCards(m_model->rows()));
}

// helpTopic is a function pointer called at each click, so a kind has to supply one.
void TSurveyGridScreen::cmdGuidaClick() {
    links().openHelp(this, m_kind.helpTopic());
}

void TSurveyGridScreen::cmdGuidaMouseMove() {
    panInfo->setText(kHelpHint);
}

// Closes without a question; edits that were not exported go with the screen.
void TSurveyGridScreen::cmdEsciClick() {
    reject();
}

void TSurveyGridScreen::cmdEsciMouseMove() {
    panInfo->setText(kExitHint);
}
