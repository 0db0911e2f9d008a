/*
 * Shows found cards as lines and lets the user search, print, export or open them. showLines
 * stores the lines together with the conditions that produced them: printing uses the lines, while
 * export goes back to the archive with the conditions. A double click searches the archive by the
 * text of the selected line and reports through the signals cardChosen and loadFinished. The
 * quick-find text is kept between searches until startAfresh clears it.
 */
#include "ui/widgets/ResultsPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "core/export/CardExport.h"
#include "core/search/CardSearch.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListPrint.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/Widgets.h"

using ListScreenParts::button;
using ListScreenParts::centredLabel;
using ListScreenParts::textFont;

const QString ResultsPanel::kCountText =
    QStringLiteral("Il presente riepilogo contiene %1 schede.");

ResultsPanel::ResultsPanel(const Setup& setup, QString& lastQuickFindText, QWidget* parent)
    : QWidget(parent),
      lblTrovate(nullptr),
      m_printTitle(setup.printTitle),
      m_exportName(setup.exportName),
      m_sheetName(setup.sheetName),
      m_lastQuickFindText(lastQuickFindText) {
    setObjectName(QStringLiteral("panContainer"));
    txtTrova = new QLineEdit(this);
    txtTrova->setObjectName(QStringLiteral("txtTrova"));
    txtTrova->setFont(textFont(11, setup.boldFindText));
    txtTrova->setAccessibleName(QStringLiteral("Testo da trovare nell'elenco"));
    // Needed for Enter in the find field, which eventFilter turns into a move to the button.
    txtTrova->installEventFilter(this);
    btnTrova = button(QStringLiteral("btnTrova"), QStringLiteral("Trova"), this);
    lstRecords = new CardLineView(QStringLiteral("lstRecords"), this);
    lstRecords->setAccessibleName(setup.listName);
    // The count label exists only on request; elsewhere lblTrovate stays null, so each later use
    // must test it.
    if (setup.showsCount) {
        lblTrovate = centredLabel(QStringLiteral("lblTrovate"),
                                  QStringLiteral("Il presente riepilogo contiene 0 schede"), this);
        lblTrovate->setFont(textFont(11, true));
    }
    lblRigo03 = centredLabel(QStringLiteral("lblRigo03"), setup.hint, this);
    btnStampa = button(QStringLiteral("btnStampa"), QStringLiteral("Stampa"), this);
    const CardFileExport::Buttons exports = CardFileExport::buttons(this);
    btnEsportaXlsx = exports.xlsx;
    btnEsportaCsv = exports.csv;
    btnChiudi = button(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);

    auto* findRow = new QHBoxLayout;
    findRow->addWidget(
        new Picture(QStringLiteral("icoLente"), QStringLiteral("find"), this, QSize(32, 32)));
    findRow->addWidget(txtTrova, 1);
    findRow->addWidget(btnTrova);
    auto* hintRow = new QHBoxLayout;
    hintRow->addStretch();
    hintRow->addWidget(new Picture(QStringLiteral("icoMano"), QStringLiteral("pointing-hand"), this,
                                   QSize(28, 28)));
    hintRow->addWidget(lblRigo03);
    hintRow->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnStampa);
    buttons->addWidget(btnEsportaXlsx);
    buttons->addWidget(btnEsportaCsv);
    buttons->addStretch();
    buttons->addWidget(btnChiudi);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addLayout(findRow);
    page->addWidget(lstRecords, 1);
    if (lblTrovate) page->addWidget(lblTrovate);
    page->addLayout(hintRow);
    page->addSpacing(6);
    page->addLayout(buttons);

    // btnChiudi gets no handler here; the panel only creates it and lays it out.
    connect(btnTrova, &QPushButton::clicked, this, &ResultsPanel::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &ResultsPanel::btnStampaClick);
    connect(btnEsportaXlsx, &QPushButton::clicked, this, &ResultsPanel::btnEsportaXlsxClick);
    connect(btnEsportaCsv, &QPushButton::clicked, this, &ResultsPanel::btnEsportaCsvClick);
    connect(lstRecords, &CardLineView::listDoubleClicked, this, &ResultsPanel::lstRecordsDblClick);
    // Each call places its second widget right after its first, so the chain must be built from
    // front to back. A new control has to be linked to both its neighbours.
    setTabOrder(txtTrova, btnTrova);
    setTabOrder(btnTrova, lstRecords);
    setTabOrder(lstRecords, btnStampa);
    setTabOrder(btnStampa, btnEsportaXlsx);
    setTabOrder(btnEsportaXlsx, btnEsportaCsv);
    setTabOrder(btnEsportaCsv, btnChiudi);
}

void ResultsPanel::startAfresh() {
    // The remembered text goes together with the visible one, so the next quick find does not
    // carry on from an earlier search.
    m_lastQuickFindText.clear();
    txtTrova->clear();
}

// Without conditions the lines can still be shown and printed, but exportListed does nothing.
void ResultsPanel::showLines(CardLines lines, std::optional<CardConditions> listed) {
    m_listed = std::move(listed);
    lstRecords->lines()->setLines(std::move(lines));
    // The count is read back from the list because the lines have been moved away by now. A count
    // of 12 gives "Il presente riepilogo contiene 12 schede."
    if (lblTrovate) lblTrovate->setText(kCountText.arg(lstRecords->lines()->lineCount()));
}

void ResultsPanel::clearLines() {
    lstRecords->lines()->clear();
    // The conditions go with the lines; if they stayed, an export would write cards that are no
    // longer shown.
    m_listed.reset();
}

bool ResultsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtTrova && event->type() == QEvent::KeyPress) {
        // Enter only moves on to "Trova"; a second Enter presses it.
        if (!isEnterKey(static_cast<QKeyEvent*>(event))) return false;
        btnTrova->setFocus(Qt::TabFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ResultsPanel::btnTrovaClick() {
    lstRecords->quickFind(txtTrova->text(), m_lastQuickFindText);
}

void ResultsPanel::btnStampaClick() {
    // No value means that nothing is printed, which differs from an empty list: that one still
    // goes to printList. The dialogs take window() as parent, so they belong to the whole screen
    // rather than to this panel.
    if (const std::optional<QStringList> lines = lstRecords->linesToPrint())
        printList(window(), m_printTitle, *lines);
}

void ResultsPanel::btnEsportaXlsxClick() {
    exportListed(FileExport::Format::Xlsx);
}

void ResultsPanel::btnEsportaCsvClick() {
    exportListed(FileExport::Format::Csv);
}

void ResultsPanel::exportListed(FileExport::Format format) {
    if (!m_listed) return;
    // The source is described by the archive's location and the conditions, not by the visible
    // lines, so the location is looked up anew for each export.
    const ArchiveCards listed(Files::archive(), *m_listed);
    CardFileExport::exportCards(window(), format, m_exportName, m_sheetName, listed);
}

void ResultsPanel::lstRecordsDblClick() {
    try {
        // Over every card of the archive, not only the listed ones.
        const int row = lstRecords->selectedRow();
        if (row >= 0) {
            // The search goes by the line's text, so cards with identical lines all match: two of
            // them emit cardChosen twice, each time with its own card number.
            CardSearch::forEachCardWithLine(
                Files::archive(), lstRecords->lines()->line(row),
                [this](const TSchedaSondaggio& record, qint32 cardNumber) {
                    emit cardChosen(record, cardNumber);
                });
        }
    } catch (const std::exception&) {
        // What was handed on before the failure stays handed on; the screen closes all the same.
    }
    // Emitted once per double click, after any cardChosen, and also when no row is selected or the
    // search has failed. A receiver can rely on it as the end of the sequence, but not as a sign
    // that a card was found.
    emit loadFinished();
}
