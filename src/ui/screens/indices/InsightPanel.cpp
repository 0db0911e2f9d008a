/*
 * Builds the panel that presents the analysis of the votes: segment figures, the NPS, and tabs
 * with charts, ranking, comparison and themes. The constructor creates the widgets once, with
 * neutral starting texts. After that, setInsight refills them from a Summary::Insight, drawing the
 * distribution itself and passing the rest to the trend chart, the ranking model and the two other
 * pages. The user's choice of which cards the NPS counts leaves as the countModeChanged signal;
 * the panel does not recompute anything, and showNps sets the box again from the next insight.
 */
#include "ui/screens/indices/InsightPanel.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>

#include "core/summary/RankingModel.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/screens/indices/ChartParts.h"
#include "ui/screens/indices/InsightTabs.h"
#include "ui/screens/indices/TrendChart.h"
#include "ui/widgets/ListScreenParts.h"
#include "ui/widgets/Widgets.h"

namespace {

using ListScreenParts::textFont;

// Shared by the distribution's bars and the figures above it, so that a segment keeps its colour;
// the neutral figure alone has a darker shade of its own.
const QColor kDissatisfied(0xC6, 0x28, 0x28);
const QColor kNeutral(0xF2, 0xA9, 0x00);
const QColor kSatisfied(0x2E, 0x7D, 0x32);

// Makes a label in the panel's common font size. The default colour is invalid, which leaves the
// text in the colour of the surrounding palette.
QLabel* label(const QString& objectName, const QString& text, QWidget* parent, bool bold,
              const QColor& color = QColor()) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(objectName);
    l->setFont(textFont(11, bold));
    if (color.isValid()) {
        // The palette is changed on a copy, so it takes effect only once it is set back on the
        // label.
        QPalette palette = l->palette();
        palette.setColor(QPalette::WindowText, color);
        l->setPalette(palette);
    }
    return l;
}

}  // namespace

// The order matters in places: the pages must exist before they become tabs, and the table needs
// its model before its columns are set up. The layouts come last and fix what is seen from top to
// bottom.
InsightPanel::InsightPanel(IndexKind kind, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("panAnalisi"));
    setAccessibleName(QStringLiteral("Analisi dei voti"));

    auto* title = label(QStringLiteral("titAnalisi"), QStringLiteral("Analisi dei voti"), this,
                        true, QColor(0x1F, 0x3A, 0x5F));
    infNumeroVoti =
        label(QStringLiteral("infNumeroVoti"), QStringLiteral("Numero di voti:"), this, true);
    lblNumeroVoti = label(QStringLiteral("lblNumeroVoti"), QStringLiteral("0"), this, true);
    infSoddisfatti = label(QStringLiteral("infSoddisfatti"),
                           QStringLiteral("Soddisfatti (voti 9 e 10):"), this, false);
    lblSoddisfatti =
        label(QStringLiteral("lblSoddisfatti"), QStringLiteral("0,0% (0)"), this, true, kSatisfied);
    infNeutrali =
        label(QStringLiteral("infNeutrali"), QStringLiteral("Neutrali (voti 7 e 8):"), this, false);
    // A darker tone than kNeutral, which fills the bars, because here it colours thin text.
    lblNeutrali = label(QStringLiteral("lblNeutrali"), QStringLiteral("0,0% (0)"), this, true,
                        QColor(0xB0, 0x6E, 0x00));
    infInsoddisfatti = label(QStringLiteral("infInsoddisfatti"),
                             QStringLiteral("Insoddisfatti (voti da 0 a 6):"), this, false);
    lblInsoddisfatti = label(QStringLiteral("lblInsoddisfatti"), QStringLiteral("0,0% (0)"), this,
                             true, kDissatisfied);
    // Captions with their values, in the order of the grid's rows: the loop below aligns and links
    // them, and the grid further down places them.
    const std::pair<QLabel*, QLabel*> rows[] = {{infNumeroVoti, lblNumeroVoti},
                                                {infSoddisfatti, lblSoddisfatti},
                                                {infNeutrali, lblNeutrali},
                                                {infInsoddisfatti, lblInsoddisfatti}};
    for (const auto& [caption, value] : rows) {
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The value is read as it is, labelled by its caption.
        caption->setBuddy(value);
    }
    infNps = label(QStringLiteral("infNps"), QStringLiteral("NPS (da -100 a +100):"), this, true);
    lblNps = label(QStringLiteral("lblNps"), QStringLiteral("n.d."), this, true,
                   QColor(0x1F, 0x3A, 0x5F));
    lblNps->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    infNps->setBuddy(lblNps);
    lblNpsSegmenti = label(QStringLiteral("lblNpsSegmenti"), QString(), this, false);
    lblNpsSegmenti->setWordWrap(true);
    lblNpsSegmenti->setAccessibleName(QStringLiteral("Promotori, passivi e detrattori"));
    lblNpsNota = label(QStringLiteral("lblNpsNota"), QString(), this, false);
    lblNpsNota->setWordWrap(true);
    lblNpsNota->setAccessibleName(QStringLiteral("Voti contati per l'NPS"));
    infConteggioNps =
        label(QStringLiteral("infConteggioNps"), QStringLiteral("L'NPS conta:"), this, false);
    cmbConteggioNps = new QComboBox(this);
    cmbConteggioNps->setObjectName(QStringLiteral("cmbConteggioNps"));
    cmbConteggioNps->setFont(textFont(10));
    // The positions carry meaning: countMode reads index 1 as the latest card per customer and
    // showNps selects by the same numbers. Keep all three in step when adding or moving an item.
    cmbConteggioNps->addItem(QStringLiteral("Ogni scheda"));
    cmbConteggioNps->addItem(QStringLiteral("Solo l'ultima scheda di ogni cliente"));
    cmbConteggioNps->setAccessibleName(QStringLiteral("Schede contate per l'NPS"));
    infConteggioNps->setBuddy(cmbConteggioNps);
    // activated fires only on a choice by the user, not on setCurrentIndex. So showNps can set the
    // box without asking for yet another count.
    connect(cmbConteggioNps, &QComboBox::activated, this,
            [this] { emit countModeChanged(countMode()); });
    lblCampionePiccolo = label(QStringLiteral("lblCampionePiccolo"), QString(), this, false,
                               QColor(0xB0, 0x4A, 0x00));
    lblCampionePiccolo->setWordWrap(true);
    lblCampionePiccolo->setAccessibleName(QStringLiteral("Nota sul campione"));
    lblCampionePiccolo->hide();
    // The wording is fixed; setInsight only shows or hides the label, by whether the reading was
    // complete.
    lblLetturaInterrotta = label(QStringLiteral("lblLetturaInterrotta"),
                                 Summary::kLetturaInterrotta, this, false, kDissatisfied);
    lblLetturaInterrotta->setWordWrap(true);
    lblLetturaInterrotta->setAccessibleName(QStringLiteral("Avviso di lettura interrotta"));
    lblLetturaInterrotta->hide();

    tabAnalisi = new QTabWidget(this);
    tabAnalisi->setObjectName(QStringLiteral("tabAnalisi"));
    tabAnalisi->setAccessibleName(QStringLiteral("Grafici e classifica"));
    tabAnalisi->setFont(textFont(10));
    // Every tab's name whole: the panel grows wide enough rather than cut or scroll them.
    tabAnalisi->setElideMode(Qt::ElideNone);
    tabAnalisi->setUsesScrollButtons(false);
    buildDistribution();
    // The trend chart builds its own series and axes; the three pointers taken from it are
    // shortcuts to its parts, not further objects.
    chvAndamento = new TrendChart(this);
    serAndamento = chvAndamento->series;
    axPeriodi = chvAndamento->periodAxis;
    axMedie = chvAndamento->averageAxis;

    // Holds both the table and the text that stands in for it; setInsight shows one of the two.
    auto* rankingPage = new QWidget(tabAnalisi);
    rankingPage->setObjectName(QStringLiteral("panClassifica"));
    // The kind of index changes only wording here: the column title, the accessible name and the
    // text shown in place of the table.
    const bool products = kind == IndexKind::ProdottiServizi;
    ranking = new RankingModel(
        products ? QStringLiteral("Prodotto o servizio") : QStringLiteral("Dipendente"), this);
    grdClassifica = gridView(QStringLiteral("grdClassifica"), rankingPage);
    grdClassifica->setAccessibleName(products ? QStringLiteral("Classifica dei prodotti e servizi")
                                              : QStringLiteral("Classifica dei dipendenti"));
    // The model comes before the header's settings, since the header has no columns to set a
    // resize mode on until then.
    grdClassifica->setModel(ranking);
    grdClassifica->setFont(textFont(10));
    grdClassifica->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdClassifica->setSelectionMode(QAbstractItemView::SingleSelection);
    grdClassifica->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdClassifica->setAlternatingRowColors(true);
    grdClassifica->verticalHeader()->hide();
    grdClassifica->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = grdClassifica->horizontalHeader();
    // The name takes the width left over, while the other columns are as wide as their contents.
    header->setSectionResizeMode(RankingModel::Subject, QHeaderView::Stretch);
    for (int column : {int(RankingModel::Count), int(RankingModel::Average), int(RankingModel::Nps),
                       int(RankingModel::Note)}) {
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    // Set before sorting is switched on, because setSortingEnabled sorts at once by the column and
    // direction the header then shows: best average first.
    header->setSortIndicator(RankingModel::Average, Qt::DescendingOrder);
    grdClassifica->setSortingEnabled(true);
    lblClassificaAssente = new QLabel(
        products ? QStringLiteral("La classifica riguarda tutti i prodotti e servizi: lasciare in "
                                  "bianco il campo di ricerca per vederla.")
                 : QStringLiteral("La classifica riguarda tutti i dipendenti: lasciare in bianco "
                                  "il campo di ricerca per vederla."),
        rankingPage);
    lblClassificaAssente->setObjectName(QStringLiteral("lblClassificaAssente"));
    lblClassificaAssente->setAccessibleName(lblClassificaAssente->text());
    lblClassificaAssente->setFont(textFont(10));
    lblClassificaAssente->setWordWrap(true);
    lblClassificaAssente->setAlignment(Qt::AlignCenter);
    lblClassificaAssente->setMargin(16);
    lblClassificaAssente->hide();
    auto* rankingLayout = new QVBoxLayout(rankingPage);
    rankingLayout->setContentsMargins(2, 2, 2, 2);
    // Both widgets share the layout. A hidden one takes no room, so the visible one fills the
    // page.
    rankingLayout->addWidget(grdClassifica);
    rankingLayout->addWidget(lblClassificaAssente);

    // addTab hands the views to the tab widget, although they were created with the panel as
    // parent. The order of these calls is the order of the tabs.
    tabAnalisi->addTab(chvDistribuzione, QStringLiteral("Distribuzione"));
    tabAnalisi->addTab(chvAndamento, QStringLiteral("Andamento"));
    tabAnalisi->addTab(rankingPage, QStringLiteral("Classifica"));
    panConfronto = new ComparisonPage(tabAnalisi);
    tabAnalisi->addTab(panConfronto, QStringLiteral("Confronto"));
    panTemi = new ThemesPage(tabAnalisi);
    tabAnalisi->addTab(panTemi, QStringLiteral("Temi"));

    auto* figures = new QGridLayout;
    figures->setHorizontalSpacing(12);
    figures->setVerticalSpacing(2);
    // Runs over the four pairs of rows; the NPS follows as row 4, so a pair added to the array
    // moves it down too.
    for (int row = 0; row < 4; ++row) {
        figures->addWidget(rows[row].first, row, 0);
        figures->addWidget(rows[row].second, row, 1);
    }
    figures->addWidget(infNps, 4, 0);
    figures->addWidget(lblNps, 4, 1);
    // Spare width goes to the captions, which keeps the figures against the right edge.
    figures->setColumnStretch(0, 1);
    auto* countRow = new QHBoxLayout;
    countRow->addWidget(infConteggioNps);
    countRow->addWidget(cmbConteggioNps, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(title);
    layout->addLayout(figures);
    layout->addWidget(lblNpsSegmenti);
    layout->addWidget(lblNpsNota);
    layout->addLayout(countRow);
    layout->addWidget(lblCampionePiccolo);
    layout->addWidget(lblLetturaInterrotta);
    layout->addSpacing(4);
    // The stretch gives the tabs the spare height; the texts above keep to what they need.
    layout->addWidget(tabAnalisi, 1);
}

// Draws one bar per score out of three stacked sets. Each set has a place for every score, but a
// score's count goes into one set and the others hold 0, so the stack looks like a single bar in
// its segment's colour.
void InsightPanel::buildDistribution() {
    QChart* chart = ChartParts::newChart();
    barInsoddisfatti = new QBarSet(QStringLiteral("Insoddisfatti"));
    barNeutrali = new QBarSet(QStringLiteral("Neutrali"));
    barSoddisfatti = new QBarSet(QStringLiteral("Soddisfatti"));
    barInsoddisfatti->setColor(kDissatisfied);
    barNeutrali->setColor(kNeutral);
    barSoddisfatti->setColor(kSatisfied);
    auto* series = new QStackedBarSeries;
    series->setName(QStringLiteral("Voti"));
    series->setBarWidth(0.7);
    for (QBarSet* set : {barInsoddisfatti, barNeutrali, barSoddisfatti}) {
        set->setBorderColor(set->color());
        // Fills the places for scores 0 to 10 now, because setInsight only replaces values and
        // replace needs an existing index.
        for (int score = 0; score <= 10; ++score) set->append(0);
        series->append(set);
    }
    chart->addSeries(series);

    axVoti = new QBarCategoryAxis;
    // A category goes with the value at the same position: the fourth label, "3", stands under
    // index 3 of each set.
    for (int score = 0; score <= 10; ++score) axVoti->append(QString::number(score));
    axVoti->setTitleText(QStringLiteral("Voto"));
    // Two digits at most, never wider than their bar: cut, "10" would read "...".
    axVoti->setTruncateLabels(false);
    axConteggi = new QValueAxis;
    axConteggi->setTitleText(QStringLiteral("Numero di voti"));
    axConteggi->setLabelFormat(QStringLiteral("%.0f"));
    axConteggi->setRange(0, 5);
    // The casts give the list a single element type, as the two axes are of different classes.
    for (QAbstractAxis* axis :
         {static_cast<QAbstractAxis*>(axVoti), static_cast<QAbstractAxis*>(axConteggi)}) {
        axis->setLabelsFont(ChartParts::axisFont());
        axis->setTitleFont(ChartParts::axisFont(true));
    }
    // Series and axes must both belong to the chart before attachAxis can join them. The chart
    // also takes ownership of them.
    chart->addAxis(axVoti, Qt::AlignBottom);
    chart->addAxis(axConteggi, Qt::AlignLeft);
    series->attachAxis(axVoti);
    series->attachAxis(axConteggi);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(ChartParts::axisFont());
    // The view takes over the chart, so the chart goes when the view does.
    chvDistribuzione = new QChartView(chart, this);
    ChartParts::setUpView(chvDistribuzione, QStringLiteral("chvDistribuzione"),
                          QStringLiteral("Distribuzione dei voti"));
}

// Overwrites what the previous insight left, so it can be called again and again. When `complete`
// is false the figures are still shown, with the warning beside them.
void InsightPanel::setInsight(const Summary::Insight& insight, bool complete) {
    lblNumeroVoti->setText(QString::number(insight.scores));
    lblSoddisfatti->setText(insight.segmentText(insight.satisfied));
    lblNeutrali->setText(insight.segmentText(insight.neutral));
    lblInsoddisfatti->setText(insight.segmentText(insight.dissatisfied));
    // Zero votes are tested first, so that they get their own sentence rather than the one about a
    // small sample.
    if (insight.scores == 0) {
        lblCampionePiccolo->setText(QStringLiteral("Nessun voto da analizzare."));
    } else if (insight.smallSample()) {
        lblCampionePiccolo->setText(
            QStringLiteral("Campione ridotto: meno di %1 voti, le percentuali sono poco "
                           "indicative.")
                .arg(Summary::kSmallSample));
    } else {
        lblCampionePiccolo->clear();
    }
    // The text decides: an empty one hides the label, so that it leaves no gap in the layout.
    lblCampionePiccolo->setVisible(!lblCampionePiccolo->text().isEmpty());
    showNps(insight);
    lblLetturaInterrotta->setVisible(!complete);

    // Distribution: each bar in the colour of its segment.
    int highest = 0;
    for (int score = 0; score <= 10; ++score) {
        const int count = insight.distribution[std::size_t(score)];
        highest = std::max(highest, count);
        const Summary::Segment segment = Summary::segmentOf(score);
        // The count goes to the set of its segment and 0 to the other two, which also clears the
        // previous insight's values. With 12 votes of 8, a neutral score, only barNeutrali gets
        // the 12.
        barInsoddisfatti->replace(score, segment == Summary::Segment::Dissatisfied ? count : 0);
        barNeutrali->replace(score, segment == Summary::Segment::Neutral ? count : 0);
        barSoddisfatti->replace(score, segment == Summary::Segment::Satisfied ? count : 0);
    }
    // The floor of 5 keeps the axis from collapsing to nothing without votes, and keeps one or two
    // votes from filling the whole height. applyNiceNumbers works on the range in force, so it has
    // to follow.
    axConteggi->setRange(0, std::max(highest, 5));
    axConteggi->applyNiceNumbers();

    chvAndamento->setPeriods(insight.periods, insight.unit);

    // What the charts show, for those who cannot see them.
    QStringList bars;
    // Lists all eleven scores, those without votes too: "voto 0: 0; voto 1: 2" and so on.
    for (int score = 0; score <= 10; ++score)
        bars << QStringLiteral("voto %1: %2")
                    .arg(score)
                    .arg(insight.distribution[std::size_t(score)]);
    chvDistribuzione->setAccessibleDescription(bars.join(QStringLiteral("; ")));
    QStringList averages;
    for (const Summary::Period& period : insight.periods) {
        // A period without votes has no average to read out, so it is passed over.
        if (period.count > 0) averages << period.label + QStringLiteral(": ") + period.averageText;
    }
    chvAndamento->setAccessibleDescription(averages.join(QStringLiteral("; ")));

    panConfronto->setInsight(insight);
    panTemi->setThemes(insight.themes);
    ranking->setSubjects(insight.subjects);
    // Either the table or the explanation is visible, never both; the model is refilled in either
    // case.
    grdClassifica->setVisible(insight.ranked);
    lblClassificaAssente->setVisible(!insight.ranked);
}

Summary::CountMode InsightPanel::countMode() const {
    // Any index other than 1, even the -1 of a box with nothing selected, counts every card.
    return cmbConteggioNps->currentIndex() == 1 ? Summary::CountMode::LatestPerCustomer
                                                : Summary::CountMode::EveryCard;
}

// Called by setInsight with the same insight, so that the figures, the note and the box all speak
// of the same count.
void InsightPanel::showNps(const Summary::Insight& insight) {
    const Summary::NpsCounts& nps = insight.nps;
    // Without counted votes there is no margin to give, so the score text stands alone.
    lblNps->setText(nps.empty() ? nps.scoreText()
                                : nps.scoreText() + QStringLiteral("  ") + nps.marginText());
    // The common base of the three shares below, and the number of votes the note reports.
    const int n = nps.counted();
    // arg fills the lowest marker still open, so the calls must follow the order of the markers:
    // share, then count, for each group.
    lblNpsSegmenti->setText(QStringLiteral("Promotori (9-10): %1 (%2)   Passivi (7-8): %3 (%4)   "
                                           "Detrattori (0-6): %5 (%6)")
                                .arg(Summary::shareText(nps.promoters, n))
                                .arg(nps.promoters)
                                .arg(Summary::shareText(nps.passives, n))
                                .arg(nps.passives)
                                .arg(Summary::shareText(nps.detractors, n))
                                .arg(nps.detractors));
    QString counted = QStringLiteral("Contati: %1 voti (%2)")
                          .arg(n)
                          .arg(Summary::countModeText(insight.countMode));
    // The clause appears only if votes were left out. The full stop is added afterwards, so it
    // closes the sentence in both cases.
    if (nps.leftOut > 0)
        counted += QStringLiteral("; esclusi %1 voti non interi o fuori dalla scala 0-10")
                       .arg(nps.leftOut);
    lblNpsNota->setText(counted + QLatin1Char('.'));
    // The box follows the mode the figures were counted with, even where that differs from what it
    // last showed.
    cmbConteggioNps->setCurrentIndex(
        insight.countMode == Summary::CountMode::LatestPerCustomer ? 1 : 0);
}
