// What the summary screens show beside the average: the NPS with its margin, its segments and
// whom it counts (a setting on the screen), the ranking's NPS column, the comparison with the
// earlier intervals (arrows read as words) and the themes, whose choice lists their cards.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "core/summary/RankingModel.h"
#include "support/IndexTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/indices/InsightTabs.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"

namespace {

// Only the product score, the customer and the feedback vary between the cards. The employee side
// is fixed to "Dip" with score 8, so nothing in these tests can depend on it.
TSchedaSondaggio card(const QString& date, const QString& product, const QString& score,
                      const QString& customer, const QString& feedback = {}) {
    TSchedaSondaggio c =
        indexCard(date, product, score, QStringLiteral("Dip"), QStringLiteral("8"), customer);
    PutField(c, Campo::Feedback, feedback);
    return c;
}

}  // namespace

// Each test opens the products summary of March 2025 over the archive that init() writes, then
// reads the widgets of the screen. The expected figures are worked out by hand from that list of
// cards, so a card added or changed there moves the numbers in several tests at once.
class TestSummaryNps : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Opens the summary without going through the fields of the interval screen: the interval is
    // handed over by setRequest(), which has to come before show(). The tests read figures as soon
    // as this returns, so the building must have finished within show().
    std::unique_ptr<TSummaryScreen> open(const QString& search = {}) {
        auto s = std::make_unique<TfrmRiepCosti>(intervalScreen(IndexKind::ProdottiServizi));
        s->setRequest({search, QStringLiteral("01/03/2025"), QStringLiteral("31/03/2025")});
        s->show();
        return s;
    }

private slots:
    // The archive is emptied and rewritten before any summary is opened. Ugo's 11 is there on
    // purpose: a whole number outside the 0-10 scale, listed as a card but counted in no NPS.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        m_env->emptyArchive();
        writeArchive(Files::archive(),
                     {
                         // February: the interval before.
                         card("10/02/2025", "Caldaia", "9", "Bianchi"),
                         card("11/02/2025", "Caldaia", "3", "Verdi"),
                         // March: Rossi three times, the latest a promoter.
                         card("01/03/2025", "Caldaia", "2", "Rossi", "attesa lunga"),
                         card("02/03/2025", "Caldaia", "3", "Rossi", "attesa infinita"),
                         card("03/03/2025", "Piega", "10", "Rossi", "personale gentile"),
                         card("04/03/2025", "Piega", "9", "Neri", "personale gentile"),
                         card("05/03/2025", "Piega", "8", "Gallo", "attesa"),
                         card("06/03/2025", "Caldaia", "4", "Costa", "attesa, prezzo"),
                         card("07/03/2025", "Piega", "10", "Fabbri", "personale gentile"),
                         card("08/03/2025", "Piega", "11", "Ugo"),
                     });
    }
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void npsBesideTheAverageAndWhomItCounts() {
        auto s = open();
        InsightPanel* p = s->panAnalisi;
        // 3 promoters, 1 passive, 3 detractors of 7 whole scores; 11 left out.
        QCOMPARE(p->lblNps->text(), QStringLiteral("0  ± 69 punti"));
        // The shares are taken over the 7 counted votes: 3 / 7 is 42,9% and 1 / 7 is 14,3%. Equal
        // promoters and detractors give the NPS of 0 checked above.
        QCOMPARE(p->lblNpsSegmenti->text(),
                 QStringLiteral("Promotori (9-10): 42,9% (3)   Passivi (7-8): 14,3% (1)   "
                                "Detrattori (0-6): 42,9% (3)"));
        QCOMPARE(p->lblNpsNota->text(),
                 QStringLiteral("Contati: 7 voti (ogni scheda); esclusi 1 voti non interi o "
                                "fuori dalla scala 0-10."));
        QCOMPARE(p->infNps->buddy(), p->lblNps);

        // Only each customer's latest card: Rossi's 10, so 3 promoters, 1 detractor of 5.
        p->cmbConteggioNps->setCurrentIndex(1);
        // Setting the index from code does not emit activated(), which Qt sends only for a choice
        // by the user, so the test emits it by hand.
        emit p->cmbConteggioNps->activated(1);
        // Rossi's 2 and 3 drop out, leaving 10, 9, 8, 4 and 10: (3 - 1) / 5 is +40. The margin
        // grows from 69 to 70 because fewer votes are counted.
        QCOMPARE(p->lblNps->text(), QStringLiteral("+40  ± 70 punti"));
        QVERIFY(p->lblNpsNota->text().contains(u"solo l'ultima scheda di ogni cliente"));
        QCOMPARE(s->lstRecords->lines()->rowCount(), 8);  // the list keeps every card
    }

    void rankingHasAnNpsColumnThatSorts() {
        auto s = open();
        RankingModel* ranking = s->panAnalisi->ranking;
        QCOMPARE(ranking->headerData(RankingModel::Nps, Qt::Horizontal).toString(),
                 QStringLiteral("NPS"));
        // Both directions are tried because the signs would mislead a sort by text: "+" comes
        // before "-" in character order, so -100 would end up above +75 when descending.
        ranking->sort(RankingModel::Nps, Qt::DescendingOrder);
        // Piega: 10, 9, 8, 10 -> +75; Caldaia: 2, 3, 4 -> -100.
        QCOMPARE(ranking->index(0, RankingModel::Nps).data().toString(), QStringLiteral("+75"));
        QCOMPARE(ranking->index(1, RankingModel::Nps).data().toString(), QStringLiteral("-100"));
        ranking->sort(RankingModel::Nps, Qt::AscendingOrder);
        QCOMPARE(ranking->index(0, RankingModel::Subject).data().toString(),
                 QStringLiteral("Caldaia"));
    }

    // Column 1 holds the current interval, columns 2 to 4 the previous one with its difference and
    // significance, and column 5 the start of the year before. March has 8 cards against 2 in
    // February, hence +6. The NPS is 0 on both sides, as February's 9 and 3 cancel out.
    void comparisonReadsItsArrowsAsWords() {
        auto s = open();
        QTableWidget* grid = s->panAnalisi->panConfronto->grdConfronto;
        QCOMPARE(grid->rowCount(), 6);
        QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("Schede"));
        QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("8"));
        QCOMPARE(grid->item(0, 2)->text(), QStringLiteral("2"));
        QCOMPARE(grid->item(0, 3)->text(), QStringLiteral("▲ +6"));
        QCOMPARE(grid->item(0, 3)->data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("in aumento di 6 schede"));
        QCOMPARE(grid->item(2, 0)->text(), QStringLiteral("NPS"));
        QCOMPARE(grid->item(2, 2)->text(), QStringLiteral("0"));
        QCOMPARE(grid->item(2, 3)->text(), QStringLiteral("= 0"));
        QCOMPARE(grid->item(2, 4)->text(), QStringLiteral("non significativo"));
        // Nothing a year before.
        QCOMPARE(grid->item(2, 5)->text(), QStringLiteral("n.d."));
        // The previous interval has the same length as the chosen one: the 31 days before 1 March
        // are the last three of January and the 28 of February.
        QVERIFY(s->panAnalisi->panConfronto->lblConfrontoPeriodi->text().contains(
            u"dal 29/01/2025 al 28/02/2025"));
    }

    void choosingAThemeListsItsCards() {
        auto s = open();
        ThemesPage* page = s->panAnalisi->panTemi;
        // attesa: in 3 of 3 detractors' cards, none of the promoters'.
        QCOMPARE(page->grdTemiDetrattori->rowCount(), 1);
        QCOMPARE(page->grdTemiDetrattori->item(0, 0)->text(), QStringLiteral("attesa"));
        QCOMPARE(page->grdTemiDetrattori->item(0, 1)->text(), QStringLiteral("3"));
        // "personale" and "gentile" stand in the same three promoters' cards, so their counts tie
        // and this line also fixes which of the two comes first.
        QCOMPARE(page->grdTemiPromotori->item(0, 0)->text(), QStringLiteral("gentile"));
        // The page must be the current tab before its table takes the focus, since a widget on a
        // hidden tab is not visible and cannot receive the keyboard.
        s->panAnalisi->tabAnalisi->setCurrentWidget(page);
        page->grdTemiDetrattori->setFocus();
        page->grdTemiDetrattori->setCurrentCell(0, 0);
        QTest::keyClick(page->grdTemiDetrattori, Qt::Key_Return);
        // Every listed card that cites it, the passive's among them.
        QCOMPARE(page->lstSchedeTema->lines()->rowCount(), 4);
        QCOMPARE(page->lblSchedeTema->text(), QStringLiteral("Schede che citano «attesa»: 4"));
    }

    // From the keyboard alone: the setting, and on the themes' tab both tables and the list.
    void theKeyboardReachesTheNewParts() {
        // QApplication::focusWidget() is null while no window of the application is active, so the
        // test waits for activation before it sends any key to the focused widget.
        auto s = open();
        s->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.get()));
        InsightPanel* p = s->panAnalisi;
        p->tabAnalisi->setCurrentWidget(p->panTemi);
        s->txtTrova->setFocus();
        QSet<QWidget*> met;
        // The focused widget is read again at each step because every Tab may move it. Forty steps
        // must be enough to reach all the parts checked below; a much longer tab chain would need
        // a higher number.
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            met.insert(QApplication::focusWidget());
        }
        QVERIFY(met.contains(p->cmbConteggioNps));
        QVERIFY(met.contains(p->panTemi->grdTemiDetrattori));
        QVERIFY(met.contains(p->panTemi->grdTemiPromotori));
        QVERIFY(met.contains(p->panTemi->lstSchedeTema));
        QVERIFY(!met.contains(p->panConfronto->grdConfronto));  // on a tab not shown
    }
};

QTEST_MAIN(TestSummaryNps)
#include "tst_summarynps.moc"
