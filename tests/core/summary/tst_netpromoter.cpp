// The Net Promoter Score and its margin, the significance of a change, and the intervals a
// summary is compared with: each checked on figures worked out by hand.
#include <QtTest>

#include "core/summary/Comparison.h"
#include "core/summary/NetPromoter.h"
#include "core/summary/Significance.h"

using namespace Summary;

namespace {

// Scores go in one at a time through add(), which also decides which of them are left out.
NpsCounts countsOf(const QList<double>& scores) {
    NpsCounts counts;
    for (double score : scores) counts.add(score);
    return counts;
}

// A date as one number, 29 February 2024 being 20240229. Such keys sort as dates do but cannot be
// reckoned with: 20250101 - 1 is no day, which is why the intervals below are checked across
// months and years.
int key(int year, int month, int day) {
    return year * 10000 + month * 100 + day;
}

// Each score is added twice, once to the tally for the count, average and variance and once to its
// NPS counts. compare() needs both, so leaving out either call would give figures that do not
// belong together.
Tally tallyOf(const QList<double>& scores) {
    Tally tally;
    for (double score : scores) {
        tally.add(score);
        tally.nps.add(score);
    }
    return tally;
}

}  // namespace

// Checks pure calculations, with no archive or shared state, so the tests do not depend on each
// other. They build on one another in subject: first the NPS counts and their margin, then the
// tests of significance that take such counts or averages, then the intervals to compare, and last
// compare(), which brings the figures, the changes and the verdicts together as text.
class TestNetPromoter : public QObject {
    Q_OBJECT

private slots:
    void scoreSegmentsAndMargin_data() {
        QTest::addColumn<QList<double>>("scores");
        QTest::addColumn<QList<int>>("segments");  // promoters, passives, detractors, left out
        QTest::addColumn<QString>("score");
        QTest::addColumn<QString>("margin");
        // With one score the share is 1 and the spread (1 - 1) / 1 is 0, so the margin is 0 and
        // not undefined.
        QTest::newRow("a single card") << QList<double>{9} << QList<int>{1, 0, 0, 0} << "+100"
                                       << "± 0 punti";
        QTest::newRow("all promoters") << QList<double>{10, 9, 10, 9, 10, 10, 9, 10, 9, 10}
                                       << QList<int>{10, 0, 0, 0} << "+100"
                                       << "± 0 punti";
        // 6 is still a detractor; 7 and 8 are passives, and promoters begin at 9. The rows below
        // use these edges too.
        QTest::newRow("all detractors")
            << QList<double>{0, 6, 3, 5} << QList<int>{0, 0, 4, 0} << "-100"
            << "± 0 punti";
        // 75; sqrt((0,75 - 0,5625) / 4) x 196 = 42,4.
        QTest::newRow("no detractors")
            << QList<double>{9, 10, 9, 8} << QList<int>{3, 1, 0, 0} << "+75"
            << "± 42 punti";
        // 30; sqrt((0,7 - 0,09) / 10) x 196 = 48,4.
        QTest::newRow("every segment")
            << QList<double>{10, 9, 9, 10, 9, 8, 7, 7, 6, 0} << QList<int>{5, 3, 2, 0} << "+30"
            << "± 48 punti";
        // 12,5 and -12,5: halves go away from zero.
        QTest::newRow("a tie rounds up")
            << QList<double>{10, 9, 9, 8, 7, 7, 6, 2} << QList<int>{3, 3, 2, 0} << "+13"
            << "± 54 punti";
        // (2 - 3) / 8 = -12,5 must give -13, where rounding halves upwards would give -12.
        QTest::newRow("a tie rounds down")
            << QList<double>{10, 9, 8, 7, 7, 6, 2, 0} << QList<int>{2, 3, 3, 0} << "-13"
            << "± 54 punti";
        // Only whole scores from 0 to 10 count: 8,5, 11 and -1 are left out.
        QTest::newRow("scores that do not read as whole numbers")
            << QList<double>{9, 8.5, 11, -1, 6} << QList<int>{1, 0, 1, 3} << "0"
            << "± 139 punti";
        // No score counts, so there is no number to divide by: the score is shown as "n.d." and
        // the margin as 0.
        QTest::newRow("nothing to count") << QList<double>{7.5} << QList<int>{0, 0, 0, 1} << "n.d."
                                          << "± 0 punti";
    }
    void scoreSegmentsAndMargin() {
        QFETCH(QList<double>, scores);
        QFETCH(QList<int>, segments);
        QFETCH(QString, score);
        QFETCH(QString, margin);
        const NpsCounts counts = countsOf(scores);
        // The four counts are compared as one list, so a score put in the wrong segment shows both
        // where it is missing and where it went.
        QCOMPARE((QList<int>{counts.promoters, counts.passives, counts.detractors, counts.leftOut}),
                 segments);
        QCOMPARE(counts.scoreText(), score);
        QCOMPARE(counts.marginText(), margin);
    }

    // 12 promoters, 10 passives and 8 detractors make 30 scores: (12 - 8) / 30 = 0,1333 and
    // sqrt((20 / 30 - 0,1333²) / 30) x 196 = 28,8257.
    void marginFollowsTheFormula() {
        const NpsCounts counts =
            countsOf(QList<double>(12, 10) + QList<double>(10, 7) + QList<double>(8, 3));
        QCOMPARE(counts.score(), 13);  // 13,33
        // The margin has to come from the exact share. Reckoned from the rounded 13 it would be
        // about 28,84, well outside this tolerance.
        QVERIFY(std::fabs(counts.margin() - 28.8257498) < 1e-6);
    }

    void welchOnKnownSamples_data() {
        QTest::addColumn<QList<double>>("first");
        QTest::addColumn<QList<double>>("second");
        QTest::addColumn<bool>("significant");
        // The two worked examples of Welch's test in the literature: p = 0,021 and p = 0,149.
        QTest::newRow("p 0,021") << QList<double>{27.5, 21.0, 19.0, 23.6, 17.0, 17.9, 16.9, 20.1,
                                                  21.9, 22.6, 23.1, 19.6, 19.0, 21.7, 21.4}
                                 << QList<double>{27.1, 22.0, 20.8, 23.4, 23.4, 23.5, 25.8, 22.0,
                                                  24.8, 20.2, 21.9, 22.1, 22.9, 20.5, 24.4}
                                 << true;
        QTest::newRow("p 0,149") << QList<double>{17.2, 20.9, 22.6, 18.1, 21.7,
                                                  21.4, 23.5, 24.2, 14.7, 21.8}
                                 << QList<double>{21.5, 22.8, 21.0, 23.0, 21.6, 23.6, 22.5,
                                                  20.7, 23.4, 21.8, 20.7, 21.7, 21.5, 22.5,
                                                  23.6, 21.5, 22.5, 23.5, 21.5, 21.8}
                                 << false;
        // Both variances are 0, so the standard error is 0 and the usual quotient cannot be
        // formed. A difference between the averages then counts as significant, and the next row,
        // without one, does not.
        QTest::newRow("no spread on either side, a difference")
            << QList<double>{8, 8} << QList<double>{9, 9} << true;
        QTest::newRow("no spread, no difference")
            << QList<double>{8, 8} << QList<double>{8, 8} << false;
    }
    void welchOnKnownSamples() {
        QFETCH(QList<double>, first);
        QFETCH(QList<double>, second);
        QFETCH(bool, significant);
        const Tally a = tallyOf(first);
        const Tally b = tallyOf(second);
        // Welch's test needs only the count, average and variance of each side, so the tallies can
        // stand in for the scores themselves.
        const Significance::Test test = Significance::welch(a.count, a.average(), a.variance(),
                                                            b.count, b.average(), b.variance());
        // Checked first: `significant` means something only where the test could be made.
        QVERIFY(test.possible);
        QCOMPARE(test.significant, significant);
    }

    // studentTwoSided() gives the probability of both tails together: the 0,975 quantile leaves
    // 0,025 on each side, hence 0,05.
    void studentTailsAtKnownQuantiles() {
        // t 0,975 with 10 and 1 degrees of freedom; a large number behaves as the normal.
        QVERIFY(std::fabs(Significance::studentTwoSided(2.228138852, 10) - 0.05) < 1e-7);
        QVERIFY(std::fabs(Significance::studentTwoSided(12.70620474, 1) - 0.05) < 1e-7);
        // The tolerance is wider here because with 1e7 degrees of freedom the distribution is only
        // very close to the normal one, whose quantile this is.
        QVERIFY(std::fabs(Significance::studentTwoSided(1.959963985, 1e7) - 0.05) < 1e-6);
        // At t = 0 the two tails are the whole distribution.
        QCOMPARE(Significance::studentTwoSided(0, 5), 1.0);
    }

    // Each margin in the notes below is 1,96 times the standard error, and a change is significant
    // when it goes beyond it. The two tests run on the same counts, yet they can disagree, as the
    // third row shows.
    void npsAndShareDifferences_data() {
        QTest::addColumn<QList<int>>("before");  // promoters, passives, detractors
        QTest::addColumn<QList<int>>("now");
        QTest::addColumn<bool>("npsSignificant");
        QTest::addColumn<bool>("promotersSignificant");
        // NPS 0 -> 60: standard error sqrt(100 + 44) = 12, margin 23,5. Promoters 50% -> 70%:
        // sqrt(25 + 21) = 6,8, margin 13,3.
        QTest::newRow("a clear rise")
            << QList<int>{50, 0, 50} << QList<int>{70, 20, 10} << true << true;
        // NPS 25 -> 35 on 20 scores: error 26,6. Promoters 50% -> 60%: error 15,5.
        QTest::newRow("a small sample's rise")
            << QList<int>{10, 5, 5} << QList<int>{12, 3, 5} << false << false;
        // Promoters 50% -> 60% of 100: error 7,0, margin 13,7, so not; NPS 10 -> 40: error
        // sqrt(89 + 64) = 12,4, margin 24,2, so it is.
        QTest::newRow("the NPS moves, the promoters' share does not")
            << QList<int>{50, 10, 40} << QList<int>{60, 20, 20} << true << false;
        // A difference of 0 is possible to test and not significant, which is not the same as a
        // test that could not be made.
        QTest::newRow("no change") << QList<int>{5, 5, 5} << QList<int>{5, 5, 5} << false << false;
    }
    void npsAndShareDifferences() {
        QFETCH(QList<int>, before);
        QFETCH(QList<int>, now);
        QFETCH(bool, npsSignificant);
        QFETCH(bool, promotersSignificant);
        // The last value is the number of scores left out, 0 here, so the three segments make up
        // all the scores.
        const NpsCounts a{before[0], before[1], before[2], 0};
        const NpsCounts b{now[0], now[1], now[2], 0};
        const Significance::Test nps = Significance::npsDifference(a, b);
        QVERIFY(nps.possible);
        QCOMPARE(nps.significant, npsSignificant);
        // A share is given as a part and a whole: the promoters out of the counted scores.
        const Significance::Test share =
            Significance::shareDifference(a.promoters, a.counted(), b.promoters, b.counted());
        QCOMPARE(share.significant, promotersSignificant);
    }

    // In each of the three calls the first side has a single score, from which no spread can be
    // estimated. The result must say so through `possible` rather than give a verdict.
    void tooFewScoresMakeNoTest() {
        QVERIFY(!Significance::npsDifference(countsOf({9}), countsOf({0, 1, 2})).possible);
        QVERIFY(!Significance::shareDifference(1, 1, 0, 5).possible);
        QVERIFY(!Significance::welch(1, 9, 0, 5, 2, 1).possible);
    }

    // The previous interval ends on the day before the first and is as many days long. The
    // interval a year before keeps the day and month of both ends instead, so its length may
    // differ.
    void earlierIntervals_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<int>("previousFirst");
        QTest::addColumn<int>("previousLast");
        QTest::addColumn<int>("yearFirst");
        QTest::addColumn<int>("yearLast");
        // 31 days ending on 29 February 2024: the 29 of February and the last two of January, so
        // it starts on 30 January.
        QTest::newRow("a month of 31 days in a leap year")
            << key(2024, 3, 1) << key(2024, 3, 31) << key(2024, 1, 30) << key(2024, 2, 29)
            << key(2023, 3, 1) << key(2023, 3, 31);
        QTest::newRow("a leap day goes to the 28th a year before")
            << key(2024, 2, 29) << key(2024, 2, 29) << key(2024, 2, 28) << key(2024, 2, 28)
            << key(2023, 2, 28) << key(2023, 2, 28);
        // 29 days ending on 31 January start on the 3rd. A year before, the end moves to the 28th,
        // so that interval is one day shorter.
        QTest::newRow("February of a leap year")
            << key(2024, 2, 1) << key(2024, 2, 29) << key(2024, 1, 3) << key(2024, 1, 31)
            << key(2023, 2, 1) << key(2023, 2, 28);
        QTest::newRow("one day across the new year")
            << key(2025, 1, 1) << key(2025, 1, 1) << key(2024, 12, 31) << key(2024, 12, 31)
            << key(2024, 1, 1) << key(2024, 1, 1);
        // A first key of 0 and a last of -1 stand for an empty interval: the last comes before the
        // first, so no date can fall within.
        QTest::newRow("at the calendar's first day there is nothing before")
            << key(1, 1, 1) << key(1, 1, 10) << 0 << -1 << 0 << -1;
    }
    void earlierIntervals() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(int, previousFirst);
        QFETCH(int, previousLast);
        QFETCH(int, yearFirst);
        QFETCH(int, yearLast);
        const KeyInterval previous = previousInterval(first, last);
        const KeyInterval year = yearBeforeInterval(first, last);
        QCOMPARE((QList<int>{previous.first, previous.last}),
                 (QList<int>{previousFirst, previousLast}));
        QCOMPARE((QList<int>{year.first, year.last}), (QList<int>{yearFirst, yearLast}));
    }

    // The averages are 139 / 20 and 182 / 20, and the NPS goes from (7 - 7) / 20 to (14 - 2) / 20.
    // The texts are compared letter for letter, arrows and decimal commas included.
    void comparedFiguresSayTheChangeInSignsAndWords() {
        // Before: 20 scores, NPS 0 (7 promoters, 7 detractors); now: 20, NPS +60.
        QList<double> before = QList<double>(7, 10) + QList<double>(6, 8) + QList<double>(7, 3);
        QList<double> now = QList<double>(14, 10) + QList<double>(4, 8) + QList<double>(2, 5);
        const QList<ComparedFigure> figures = compare(tallyOf(now), tallyOf(before));
        QCOMPARE(figures.size(), 6);
        QCOMPARE(figures[0].caption, QStringLiteral("Schede"));
        // A number of cards is no estimate, so its change carries no verdict.
        QCOMPARE(figures[0].change, QStringLiteral("= 0"));
        QVERIFY(figures[0].verdict.isEmpty());
        QCOMPARE(figures[1].caption, QStringLiteral("Media"));
        QCOMPARE(figures[1].before, QStringLiteral("6,95"));  // (70 + 48 + 21) / 20
        QCOMPARE(figures[1].now, QStringLiteral("9,10"));     // (140 + 32 + 10) / 20
        QCOMPARE(figures[1].change, QStringLiteral("▲ +2,15"));
        QCOMPARE(figures[1].verdict, QStringLiteral("significativo"));
        QCOMPARE(figures[2].caption, QStringLiteral("NPS"));
        QCOMPARE(figures[2].change, QStringLiteral("▲ +60"));
        // The spoken form replaces the arrow and the sign by words, so the number in it has no
        // sign.
        QCOMPARE(figures[2].spoken, QStringLiteral("in aumento di 60 punti, significativo"));
        QCOMPARE(figures[5].caption, QStringLiteral("Detrattori"));
        QCOMPARE(figures[5].before, QStringLiteral("35,0%"));
        QCOMPARE(figures[5].now, QStringLiteral("10,0%"));
        QCOMPARE(figures[5].change, QStringLiteral("▼ -25,0"));
        // Close to the edge: the error is sqrt((0,35 x 0,65 + 0,1 x 0,9) / 20) = 12,6 points and
        // the margin 24,7, just under the change of 25,0. Dividing by 19 instead of 20 would turn
        // the verdict round.
        QCOMPARE(figures[5].spoken, QStringLiteral("in calo di 25,0 punti, significativo"));

        // With no scores before there is an NPS now but none to subtract from it, so the change
        // stays empty instead of being reckoned from 0.
        const QList<ComparedFigure> nothingBefore = compare(tallyOf(now), Tally{});
        QCOMPARE(nothingBefore[2].before, QStringLiteral("n.d."));
        QVERIFY(nothingBefore[2].change.isEmpty());
    }
};

// No application object is needed, as nothing here uses files, events or a display.
QTEST_APPLESS_MAIN(TestNetPromoter)
#include "tst_netpromoter.moc"
