/*
 * Fills two tabs of the insight panel: a table that sets the current figures beside two earlier
 * intervals, and a pair of theme tables above the cards that cite a chosen theme. Three local
 * helpers give the tables, cells and notes a common look. Each page builds its widgets once and
 * rewrites their contents whenever it is handed new figures. A theme picked in a table leaves the
 * page as a signal carrying its text; the cards for it are put into the list from outside.
 */
#include "ui/screens/indices/InsightTabs.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "ui/widgets/CardLineView.h"
#include "ui/widgets/ListScreenParts.h"

namespace {

using ListScreenParts::textFont;

// Starts with no rows: the callers set the row count once they have figures. The order of
// `headers` fixes the column numbers used by the code that fills the table.
QTableWidget* table(const QString& objectName, const QString& accessibleName,
                    const QStringList& headers, QWidget* parent) {
    auto* grid = new QTableWidget(0, int(headers.size()), parent);
    grid->setObjectName(objectName);
    grid->setAccessibleName(accessibleName);
    grid->setHorizontalHeaderLabels(headers);
    grid->setFont(textFont(10));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setAlternatingRowColors(true);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(22);
    // Every column as wide as its texts: a narrow panel scrolls sideways rather than cut them.
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Tab moves on to the next widget instead of stepping through the cells, so the keyboard can
    // leave the table; the arrow keys still move inside it.
    grid->setTabKeyNavigation(false);
    return grid;
}

// The default alignment suits numbers; text columns pass a left alignment, with an empty `spoken`
// to reach that argument. The item is made without an owner and belongs to the table once setItem
// takes it.
QTableWidgetItem* cell(const QString& text, const QString& spoken = QString(),
                       Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(alignment);
    // The arrows are read as words.
    if (!spoken.isEmpty()) item->setData(Qt::AccessibleTextRole, spoken);
    return item;
}

QLabel* note(const QString& objectName, QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setFont(textFont(10));
    l->setWordWrap(true);
    return l;
}

}  // namespace

// Columns 2 to 4 belong to the interval before and 5 to 7 to the year before, so "Variazione" and
// "Esito" occur twice. setInsight writes by these numbers: a column added or moved here has to be
// matched there.
ComparisonPage::ComparisonPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panConfronto"));
    grdConfronto =
        table(QStringLiteral("grdConfronto"),
              QStringLiteral("Confronto con il periodo precedente e con l'anno prima"),
              {QStringLiteral("Dato"), QStringLiteral("Ora"), QStringLiteral("Prima"),
               QStringLiteral("Variazione"), QStringLiteral("Esito"), QStringLiteral("Anno prima"),
               QStringLiteral("Variazione"), QStringLiteral("Esito")},
              this);
    lblConfrontoPeriodi = note(QStringLiteral("lblConfrontoPeriodi"), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(lblConfrontoPeriodi);
    layout->addWidget(grdConfronto, 1);
}

void ComparisonPage::setInsight(const Summary::Insight& insight) {
    const Summary::Comparison& c = insight.comparison;
    // Rows of an earlier summary go first, so that the early return below leaves an empty table
    // rather than old figures under the new note.
    grdConfronto->setRowCount(0);
    if (!c.gathered) {
        lblConfrontoPeriodi->setText(QStringLiteral("Confronto non richiesto."));
        return;
    }
    // An interval that is not present keeps its caption but reads "fuori dal calendario" in place
    // of its dates.
    const auto described = [](const Summary::ComparedInterval& i) -> QString {
        const QString when = i.present ? i.intervalText : QStringLiteral("fuori dal calendario");
        return i.caption + QStringLiteral(": ") + when;
    };
    lblConfrontoPeriodi->setText(described(c.previous) + QStringLiteral(".  ") +
                                 described(c.yearBefore) + QStringLiteral("."));
    const QList<Summary::ComparedFigure> previous = compare(insight.current, c.previous.tally);
    // Both lists must hold the same figures in the same order: the loop runs over the rows of
    // `previous` and reads `year` by the same index.
    const QList<Summary::ComparedFigure> year = compare(insight.current, c.yearBefore.tally);
    grdConfronto->setRowCount(int(previous.size()));
    for (int row = 0; row < previous.size(); ++row) {
        const Summary::ComparedFigure& p = previous[row];
        const Summary::ComparedFigure& y = year[row];
        grdConfronto->setItem(row, 0, cell(p.caption, QString(), Qt::AlignLeft | Qt::AlignVCenter));
        // The present value is taken from the first comparison; both comparisons start from the
        // same `insight.current`.
        grdConfronto->setItem(row, 1, cell(p.now));
        grdConfronto->setItem(row, 2, cell(p.before));
        grdConfronto->setItem(row, 3, cell(p.change, p.spoken));
        grdConfronto->setItem(row, 4, cell(p.verdict, QString(), Qt::AlignLeft | Qt::AlignVCenter));
        grdConfronto->setItem(row, 5, cell(y.before));
        grdConfronto->setItem(row, 6, cell(y.change, y.spoken));
        grdConfronto->setItem(row, 7, cell(y.verdict, QString(), Qt::AlignLeft | Qt::AlignVCenter));
    }
}

ThemesPage::ThemesPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panTemi"));
    const QStringList headers{QStringLiteral("Tema"), QStringLiteral("Schede"),
                              QStringLiteral("Volte")};
    auto* worse = note(QStringLiteral("titTemiDetrattori"), this);
    worse->setText(QStringLiteral("Cosa non va (detrattori):"));
    grdTemiDetrattori = table(QStringLiteral("grdTemiDetrattori"),
                              QStringLiteral("Temi dei detrattori"), headers, this);
    auto* better = note(QStringLiteral("titTemiPromotori"), this);
    better->setText(QStringLiteral("Cosa apprezzano (promotori):"));
    grdTemiPromotori = table(QStringLiteral("grdTemiPromotori"),
                             QStringLiteral("Temi dei promotori"), headers, this);
    lblTemiAssenti = note(QStringLiteral("lblTemiAssenti"), this);
    lblSchedeTema = note(QStringLiteral("lblSchedeTema"), this);
    lblSchedeTema->setText(QStringLiteral("Scegliere un tema per vedere le schede che lo citano."));
    lstSchedeTema = new CardLineView(QStringLiteral("lstSchedeTema"), this);
    lstSchedeTema->setAccessibleName(QStringLiteral("Schede che citano il tema"));
    // The theme is read back from column 0 of the row, so fill must put an item with the bare
    // theme text there in every row. One signal serves the keyboard, the other a plain click.
    for (QTableWidget* grid : {grdTemiDetrattori, grdTemiPromotori}) {
        connect(grid, &QTableWidget::cellActivated, this,
                [this, grid](int row, int) { emit themeChosen(grid->item(row, 0)->text()); });
        connect(grid, &QTableWidget::cellClicked, this,
                [this, grid](int row, int) { emit themeChosen(grid->item(row, 0)->text()); });
    }
    // The two tables side by side, the cards of the theme chosen under them; every part
    // scrolls rather than lengthen the screen.
    for (QWidget* part :
         {static_cast<QWidget*>(grdTemiDetrattori), static_cast<QWidget*>(grdTemiPromotori),
          static_cast<QWidget*>(lstSchedeTema)})
        part->setMinimumHeight(60);
    auto* tables = new QGridLayout;
    tables->addWidget(worse, 0, 0);
    tables->addWidget(better, 0, 1);
    tables->addWidget(grdTemiDetrattori, 1, 0);
    tables->addWidget(grdTemiPromotori, 1, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    // The tables and the cards share the height about 3 to 2: 500 pixels for the two give the
    // tables some 300. The labels between them have no stretch.
    layout->addLayout(tables, 3);
    layout->addWidget(lblTemiAssenti);
    layout->addWidget(lblSchedeTema);
    layout->addWidget(lstSchedeTema, 2);
}

// No clearing is needed beforehand: the row count drops the surplus rows of a longer earlier list,
// and setItem replaces the items of the rows that stay.
void ThemesPage::fill(QTableWidget* grid, const QList<Summary::Theme>& themes) {
    grid->setRowCount(int(themes.size()));
    for (int row = 0; row < themes.size(); ++row) {
        const Summary::Theme& t = themes[row];
        grid->setItem(row, 0, cell(t.text, QString(), Qt::AlignLeft | Qt::AlignVCenter));
        grid->setItem(row, 1, cell(QString::number(t.cards)));
        auto* ratio = cell(t.ratioText(), t.ratioText() + QStringLiteral(" volte più spesso"));
        ratio->setToolTip(QStringLiteral("Quante volte più spesso compare in questo gruppo"));
        grid->setItem(row, 2, ratio);
    }
}

void ThemesPage::setThemes(const Summary::Themes& themes) {
    fill(grdTemiDetrattori, themes.detractors);
    fill(grdTemiPromotori, themes.promoters);
    // The cards listed belong to a theme of the earlier summary, so they go when the themes
    // change.
    lstSchedeTema->lines()->clear();
    // The text about missing themes needs both lists empty. When one group has themes, the counts
    // of both groups are shown, although the other table stays empty.
    lblTemiAssenti->setText(
        themes.detractors.isEmpty() && themes.promoters.isEmpty()
            ? QStringLiteral("Nessun tema: una parola o frase conta quando compare in almeno %1 "
                             "schede.")
                  .arg(Summary::kThemeLeastCards)
            : QStringLiteral("Dai commenti e dalle note di %1 detrattori e %2 promotori.")
                  .arg(themes.detractorCards)
                  .arg(themes.promoterCards));
}
