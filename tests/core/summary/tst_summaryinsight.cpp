// The spread of a summary's scores, gathered in the summary building: the distribution and the
// segments with their shares, the average per day, month or year of the interval, the ranking
// of the subjects, the small-sample note, and what is left after a stop.
#include <QTemporaryDir>
#include <QtTest>

#include "core/record/Windows1252.h"
#include "core/summary/SummaryBuilder.h"
#include "support/IndexTestCards.h"

using Cards = QList<TSchedaSondaggio>;
using Distribution = QList<int>;
// Writes cards into an archive file, runs Summary::build on it and compares the returned Insight
// with literal figures, so a record's whole way from disk to displayed text is exercised. The
// private helper build() replaces the archive and starts the building, and comparePeriods() checks
// the averages over time for several tests. Segment limits and percentage rounding are tested
// apart, by direct calls that need no archive. The metatype declarations let these types travel as
// data columns from the _data slots to QFETCH. All tests share one archive path, so each has to
// write its own cards before it builds.
Q_DECLARE_METATYPE(IndexKind)
Q_DECLARE_METATYPE(Summary::Segment)

namespace {

// The kind picks which half of a card is counted. In indexCard the first name and score belong to
// the product and the second pair to the employee, so tests fill the idle half with different
// scores to expose a reading of the wrong field.
const IndexKind kProducts = IndexKind::ProdottiServizi;
const IndexKind kEmployees = IndexKind::Dipendenti;

// Copying into the type of the data column lets QCOMPARE take both sides. Entry i counts the
// scores equal to i, which makes eleven entries for 0 to 10.
Distribution distributionOf(const Summary::Insight& insight) {
    return Distribution(insight.distribution.begin(), insight.distribution.end());
}

// Expected values of one point of the chart. The average is the displayed text with a decimal
// comma, and is empty for a period without scores.
struct PeriodFigures {
    QString label;
    int count;
    QString average;
};

}  // namespace

// Qt Test runs the private slots by name: a slot ending in _data supplies the rows of its
// namesake. One object serves the whole run, so the temporary folder lasts until the last test.
class TestSummaryInsight : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_archive;

    // The interval takes dd/MM/yyyy texts, as the cards do, and includes both its ends. Without a
    // search text the summary covers every subject, which is also the condition for a ranking.
    Summary::Result build(IndexKind kind, const Cards& cards, const QString& start,
                          const QString& end, const QString& search = QString()) {
        writeArchive(m_archive, cards);
        return Summary::build(kind, m_archive, {search, start, end});
    }

    // A failed QCOMPARE marks the test as failed but returns only from this function, not from the
    // test that called it.
    static void comparePeriods(const Summary::Insight& insight,
                               const QList<PeriodFigures>& expected) {
        // The sizes are compared first, so the loop cannot index past the end of the periods.
        QCOMPARE(insight.periods.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            const Summary::Period& p = insight.periods[i];
            QCOMPARE(p.label, expected[i].label);
            QCOMPARE(p.count, expected[i].count);
            QCOMPARE(p.averageText, expected[i].average);
            // The chart plots the value that the text shows.
            if (p.count > 0)
                QCOMPARE(Summary::hundredthsText(p.average), p.averageText);
            else
                QCOMPARE(p.average, 0.0);
        }
    }

private slots:
    // Qt Test calls this before each data row as well as before each plain test, so no row can
    // read an archive left by the one before.
    void init() {
        m_archive = m_dir.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        QFile::remove(m_archive);
    }

    void segmentsAndDistribution_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<Distribution>("distribution");
        QTest::addColumn<QStringList>("segments");  // satisfied, neutral, dissatisfied
        // Three of seven scores are 9 or more, 3/7 = 42,857%, shown as 42,9%; 8 and 7 are neutral,
        // 6 and 0 dissatisfied, each pair 2/7 = 28,571%. The distribution puts 6 and 7 in
        // neighbouring bars although they fall in different segments.
        QTest::newRow("products: one of each edge")
            << kProducts << QStringList{"10", "9", "9", "8", "7", "6", "0"}
            << Distribution{1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 1}
            << QStringList{"42,9% (3)", "28,6% (2)", "28,6% (2)"};
        QTest::newRow("employees: same scores, other field")
            << kEmployees << QStringList{"10", "9", "9", "8", "7", "6", "0"}
            << Distribution{1, 0, 0, 0, 0, 0, 1, 1, 1, 2, 1}
            << QStringList{"42,9% (3)", "28,6% (2)", "28,6% (2)"};
        QTest::newRow("all satisfied")
            << kProducts << QStringList{"9", "10"} << Distribution{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1}
            << QStringList{"100,0% (2)", "0,0% (0)", "0,0% (0)"};
        // Each share is rounded by itself and nothing is adjusted to reach 100: here the three add
        // up to 99,9%, in the first row to 100,1%.
        QTest::newRow("thirds") << kEmployees << QStringList{"1", "7", "9"}
                                << Distribution{0, 1, 0, 0, 0, 0, 0, 1, 0, 1, 0}
                                << QStringList{"33,3% (1)", "33,3% (1)", "33,3% (1)"};
        // Fractions and scores out of range count in the segments by value and have no bar.
        // (A score holds two characters: ",5" is the only fraction it can take.)
        QTest::newRow("not whole numbers 0 to 10")
            << kProducts << QStringList{",5", "9,", "12", "-1", "7,", "99", "8", "6"}
            << Distribution{0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 0}
            << QStringList{"37,5% (3)", "25,0% (2)", "37,5% (3)"};
        // One and seven of eight give exactly 12,5% and 87,5%, so a tenth holds them without
        // rounding.
        QTest::newRow("eighths") << kProducts << repeated(1, "9") + repeated(7, "3")
                                 << Distribution{0, 0, 0, 7, 0, 0, 0, 0, 0, 1, 0}
                                 << QStringList{"12,5% (1)", "0,0% (0)", "87,5% (7)"};
    }
    // In the row with odd scores, "9,", "12" and "99" are satisfied, "7," and "8" neutral, ",5",
    // "-1" and "6" dissatisfied. Only four of these eight have a bar: "9," and "7," read as the
    // whole numbers 9 and 7.
    void segmentsAndDistribution() {
        QFETCH(IndexKind, kind);
        QFETCH(QStringList, scores);
        QFETCH(Distribution, distribution);
        QFETCH(QStringList, segments);
        // The interval is a single day, so the count below matches only if scoreCards dates its
        // cards on 15/03/2025.
        const Summary::Result r = build(kind, scoreCards(kind, scores), "15/03/2025", "15/03/2025");
        QVERIFY(r.complete);
        const Summary::Insight& in = r.insight;
        QCOMPARE(in.scores, scores.size());
        QCOMPARE(distributionOf(in), distribution);
        // The segments split up all the scores with no remainder, whereas the bars may add up to
        // fewer.
        QCOMPARE(in.satisfied + in.neutral + in.dissatisfied, in.scores);
        // The extra parentheses keep the commas of the braced list from being taken as separators
        // of the macro's arguments.
        QCOMPARE((QStringList{in.segmentText(in.satisfied), in.segmentText(in.neutral),
                              in.segmentText(in.dissatisfied)}),
                 segments);
    }

    // Satisfied starts at 9, neutral at 7, and everything lower is dissatisfied. The score is not
    // rounded first: 8,5 stays neutral and 6,5 stays dissatisfied.
    void segmentOfAScore_data() {
        QTest::addColumn<double>("score");
        QTest::addColumn<Summary::Segment>("segment");
        QTest::newRow("10") << 10.0 << Summary::Segment::Satisfied;
        QTest::newRow("9") << 9.0 << Summary::Segment::Satisfied;
        QTest::newRow("8,5") << 8.5 << Summary::Segment::Neutral;
        QTest::newRow("7") << 7.0 << Summary::Segment::Neutral;
        QTest::newRow("6,5") << 6.5 << Summary::Segment::Dissatisfied;
        QTest::newRow("0") << 0.0 << Summary::Segment::Dissatisfied;
        QTest::newRow("above the range") << 99.0 << Summary::Segment::Satisfied;
        QTest::newRow("below the range") << -1.0 << Summary::Segment::Dissatisfied;
    }
    void segmentOfAScore() {
        QFETCH(double, score);
        QFETCH(Summary::Segment, segment);
        QCOMPARE(Summary::segmentOf(score), segment);
    }

    void shareTextRoundsHalfUpToATenth_data() {
        QTest::addColumn<int>("part");
        QTest::addColumn<int>("whole");
        QTest::addColumn<QString>("text");
        QTest::newRow("3 of 7") << 3 << 7 << "42,9%";
        QTest::newRow("1 of 3") << 1 << 3 << "33,3%";
        QTest::newRow("2 of 3") << 2 << 3 << "66,7%";
        // 6,25 lies exactly midway between two tenths. Half up gives 6,3, where rounding half to
        // even would give 6,2.
        QTest::newRow("tie 1 of 16 = 6,25") << 1 << 16 << "6,3%";
        // 0,05 has no exact binary form, so this tie shows whether the rounding depends on
        // floating-point error.
        QTest::newRow("tie 1 of 2000 = 0,05") << 1 << 2000 << "0,1%";
        // 1/2001 is 0,04998%, just under the tie, and has to go down.
        QTest::newRow("just below a tie") << 1 << 2001 << "0,0%";
        QTest::newRow("whole") << 7 << 7 << "100,0%";
        QTest::newRow("none of many") << 0 << 1000000 << "0,0%";
        // An empty summary asks for shares of zero scores; the answer is a plain zero and not a
        // division by zero.
        QTest::newRow("nothing to share") << 0 << 0 << "0,0%";
        // 99,9999% rounds up, so a text of 100,0% does not prove that the part equals the whole.
        QTest::newRow("large counts") << 999999 << 1000000 << "100,0%";
    }
    void shareTextRoundsHalfUpToATenth() {
        QFETCH(int, part);
        QFETCH(int, whole);
        QFETCH(QString, text);
        QCOMPARE(Summary::shareText(part, whole), text);
    }

    // January to April, February without cards; the ends of the interval are days inside
    // January and April, and cards just outside them are not counted.
    void monthlyAveragesCoverEveryMonthOfTheInterval() {
        // January averages (8 + 7 + 6) / 3 = 7,00 and March (10 + 7 + 7) / 3 = 8,00. If the card
        // of 14/01 slipped in, January would become 22 / 4 = 5,50. The last card belongs to
        // January but is stored after April's, so each card must be placed by its date and not by
        // its position.
        const Cards cards{
            indexCard("14/01/2025", "A", "1", "X", "0"),  // before the start
            indexCard("15/01/2025", "A", "8", "X", "0"),  // the first day
            indexCard("31/01/2025", "A", "7", "X", "0"),
            indexCard("01/03/2025", "A", "10", "X", "0"),
            indexCard("20/03/2025", "A", "7", "X", "0"),
            indexCard("31/03/2025", "A", "7", "X", "0"),
            indexCard("10/04/2025", "A", "5", "X", "0"),  // the last day
            indexCard("11/04/2025", "A", "1", "X", "0"),  // after the end
            indexCard("16/01/2025", "A", "6", "X", "0"),  // out of date order
        };
        const Summary::Result r = build(kProducts, cards, "15/01/2025", "10/04/2025");
        QVERIFY(r.complete);
        QCOMPARE(r.insight.unit, Summary::PeriodUnit::Month);
        comparePeriods(r.insight, {{"gen 2025", 3, "7,00"},
                                   {"feb 2025", 0, ""},
                                   {"mar 2025", 3, "8,00"},
                                   {"apr 2025", 1, "5,00"}});
        // A month inside the interval begins on its first calendar day, even when it has no
        // scores.
        QCOMPARE(r.insight.periods[1].first, QDate(2025, 2, 1));
        // In a completed building each listed line has contributed one score.
        QCOMPARE(r.insight.scores, int(r.lines.size()));
        // The periods lose no score and count none twice: 21 + 0 + 24 + 5 equals the summary's own
        // total of 50.
        double total = 0;
        for (const Summary::Period& p : r.insight.periods) total += p.total;
        QCOMPARE(total, r.total);
    }

    // From November 2024 the months must pass into the next year without a gap. The employee
    // scores give 9,00 and (7 + 8) / 2 = 7,50; the product scores would give 4,00 and 8,50.
    void monthsRunOverTheYearsEnd() {
        const Cards cards{indexCard("31/12/2024", "A", "4", "X", "9"),
                          indexCard("01/02/2025", "A", "8", "X", "7"),
                          indexCard("02/02/2025", "A", "9", "X", "8")};
        const Summary::Result r = build(kEmployees, cards, "01/11/2024", "28/02/2025");
        comparePeriods(r.insight, {{"nov 2024", 0, ""},
                                   {"dic 2024", 1, "9,00"},
                                   {"gen 2025", 0, ""},
                                   {"feb 2025", 2, "7,50"}});
    }

    // Up to 31 days there is one point per day, beyond that one per month up to 120 months, then
    // one per year. The rows stand on both sides of each limit.
    void periodUnitFollowsTheIntervalsLength_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("periods");
        QTest::addColumn<QString>("firstLabel");
        QTest::addColumn<QString>("lastLabel");
        // The unit travels as an int, which spares PeriodUnit a metatype declaration.
        const int day = int(Summary::PeriodUnit::Day);
        const int month = int(Summary::PeriodUnit::Month);
        const int year = int(Summary::PeriodUnit::Year);
        QTest::newRow("one day") << "15/03/2025"
                                 << "15/03/2025" << day << 1 << "15/03"
                                 << "15/03";
        QTest::newRow("31 days") << "01/03/2025"
                                 << "31/03/2025" << day << 31 << "01/03"
                                 << "31/03";
        // Seventeen days of December and fourteen of January make 31. The length decides, not the
        // change of month or year.
        QTest::newRow("31 days over the year's end") << "15/12/2024"
                                                     << "14/01/2025" << day << 31 << "15/12"
                                                     << "14/01";
        QTest::newRow("32 days") << "01/03/2025"
                                 << "01/04/2025" << month << 2 << "mar 2025"
                                 << "apr 2025";
        QTest::newRow("ten whole years") << "01/01/2016"
                                         << "31/12/2025" << month << 120 << "gen 2016"
                                         << "dic 2025";
        // The interval is ten years and one day long, but that day lies in a month of its own.
        // Months are counted as touched, 1 + 120 = 121, and 2015 gets a point for its single day.
        QTest::newRow("121 months") << "31/12/2015"
                                    << "31/12/2025" << year << 11 << "2015"
                                    << "2025";
    }
    void periodUnitFollowsTheIntervalsLength() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, unit);
        QFETCH(int, periods);
        QFETCH(QString, firstLabel);
        QFETCH(QString, lastLabel);
        // With no cards at all, the points can come only from the interval.
        const Summary::Result r = build(kProducts, {}, start, end);
        QVERIFY(r.complete);
        QCOMPARE(int(r.insight.unit), unit);
        QCOMPARE(r.insight.periods.size(), periods);
        QCOMPARE(r.insight.periods.first().label, firstLabel);
        QCOMPARE(r.insight.periods.last().label, lastLabel);
        for (const Summary::Period& p : r.insight.periods) {
            QCOMPARE(p.count, 0);
            QVERIFY(p.averageText.isEmpty());
        }
    }

    // The neighbouring days hold a 2 each. Counting them would pull the average from 7,50 down to
    // 4,75.
    void aOneDayIntervalHasOnePoint() {
        const Cards cards{indexCard("14/03/2025", "A", "2", "X", "0"),
                          indexCard("15/03/2025", "A", "7", "X", "0"),
                          indexCard("15/03/2025", "A", "8", "X", "0"),
                          indexCard("16/03/2025", "A", "2", "X", "0")};
        const Summary::Result r = build(kProducts, cards, "15/03/2025", "15/03/2025");
        QCOMPARE(r.insight.unit, Summary::PeriodUnit::Day);
        comparePeriods(r.insight, {{"15/03", 2, "7,50"}});
    }

    // 2024 is a leap year, so 29/02 needs its own point: (10 + 7) / 2 = 8,50. Its cards are stored
    // after the one of 01/03.
    void daysOfAnIntervalAcrossTwoMonths() {
        const Cards cards{indexCard("28/02/2024", "A", "6", "X", "0"),
                          indexCard("01/03/2024", "A", "9", "X", "0"),
                          indexCard("29/02/2024", "A", "10", "X", "0"),
                          indexCard("29/02/2024", "A", "7", "X", "0")};
        const Summary::Result r = build(kProducts, cards, "28/02/2024", "02/03/2024");
        comparePeriods(
            r.insight,
            {{"28/02", 1, "6,00"}, {"29/02", 2, "8,50"}, {"01/03", 1, "9,00"}, {"02/03", 0, ""}});
    }

    // Subjects are ordered by number of scores and not by average: Caldaia with 6,75 precedes
    // Caffè espresso with 9,50. Cards without a name are grouped under an empty one.
    void rankingGroupsEverySubjectOfAnUnfilteredSummary_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<QStringList>("averages");
        // Stored names are grouped as the search finds them: trimmed, with A-Z lowered.
        QTest::newRow("products") << kProducts << QStringList{"Caldaia", "Caffè espresso", ""}
                                  << QList<int>{4, 2, 1} << QStringList{"6,75", "9,50", "6,00"};
        QTest::newRow("employees") << kEmployees << QStringList{"Rossi Mario", "Bianchi Luca"}
                                   << QList<int>{4, 3} << QStringList{"6,75", "8,33"};
    }
    void rankingGroupsEverySubjectOfAnUnfilteredSummary() {
        QFETCH(IndexKind, kind);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, counts);
        QFETCH(QStringList, averages);
        // Caldaia collects 8, 7, 4 and 8, that is 27 / 4 = 6,75, with one lowercase spelling and
        // one padded with blanks among them. For employees, Bianchi Luca has (9 + 8 + 8) / 3 =
        // 8,33. The April card is outside the interval, so its names must not appear.
        Cards cards{
            indexCard("01/03/2025", "Caldaia", "8", "Rossi Mario", "6"),
            indexCard("02/03/2025", "Caffè espresso", "9", "Bianchi Luca", "9"),
            indexCard("03/03/2025", "Caldaia", "7", "Rossi Mario", "7"),
            indexCard("04/03/2025", "caldaia", "4", "Bianchi Luca", "8"),
            indexCard("05/03/2025", "Caffè espresso", "10", "Rossi Mario", "6"),
            indexCard("06/03/2025", "Caldaia", "8", "Bianchi Luca", "8"),
            indexCard("07/03/2025", "", "6", "Rossi Mario", "8"),
            indexCard("07/04/2025", "Fuori intervallo", "1", "Verdi Ada", "1"),
        };
        // Blanks stored around a name (written past the register) are not part of it.
        setRaw(cards[5], kind == kProducts ? Campo::Prodotto : Campo::Dipendente,
               kind == kProducts ? QByteArray("  Caldaia \t") : QByteArray(" Bianchi Luca "));
        const Summary::Result r = build(kind, cards, "01/03/2025", "31/03/2025");
        QVERIFY(r.insight.ranked);
        QStringList gotNames;
        QList<int> gotCounts;
        QStringList gotAverages;
        for (const Summary::Subject& s : r.insight.subjects) {
            gotNames << s.name;
            gotCounts << s.count;
            gotAverages << s.averageText;
            // QString::number writes a dot whatever the locale, hence the replacement before
            // comparing with the displayed text.
            QCOMPARE(QString::number(s.average, 'f', 2).replace(u'.', u','), s.averageText);
            QVERIFY(s.smallSample());
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCounts, counts);
        QCOMPARE(gotAverages, averages);
    }

    // A subject shows its most frequent trimmed spelling, the first met of equally frequent
    // ones; only A-Z and the blanks around a name make no difference.
    void rankingShowsTheMostFrequentSpelling_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QList<QByteArray>>("stored");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<int>>("counts");
        using Stored = QList<QByteArray>;
        // After trimming, "Caldaia" occurs twice and the other two spellings once each, so it wins
        // although "caldaia" was met first.
        QTest::newRow("most frequent, though met later")
            << kProducts << Stored{"caldaia", "Caldaia", "CALDAIA ", " Caldaia"}
            << QStringList{"Caldaia"} << QList<int>{4};
        QTest::newRow("a tie goes to the first met")
            << kProducts << Stored{"caldaia", "Caldaia", "Caldaia", "caldaia"}
            << QStringList{"caldaia"} << QList<int>{4};
        // The two blanks inside the last name are kept, which makes it a different subject with
        // one score.
        QTest::newRow("employees")
            << kEmployees
            << Stored{"ROSSI MARIO", "Rossi Mario", "\trossi mario", "Rossi Mario", "Rossi  Mario"}
            << QStringList{"Rossi Mario", "Rossi  Mario"} << QList<int>{4, 1};
        // Accented letters compare exactly, as in the search.
        QTest::newRow("accented letters stay apart")
            << kProducts << Stored{"Caffè", "CAFFÈ", "caffè"} << QStringList{"Caffè", "CAFFÈ"}
            << QList<int>{2, 1};
    }
    // In the accented row, "Caffè" and "caffè" share a subject and tie, so the first is shown.
    // "CAFFÈ" keeps its capital È after A-Z are lowered and stands alone.
    void rankingShowsTheMostFrequentSpelling() {
        QFETCH(IndexKind, kind);
        QFETCH(QList<QByteArray>, stored);
        QFETCH(QStringList, names);
        QFETCH(QList<int>, counts);
        const Campo field = kind == kProducts ? Campo::Prodotto : Campo::Dipendente;
        Cards cards;
        for (const QByteArray& name : stored) {
            cards << indexCard("10/03/2025", "P", "8", "D", "8");
            // The literals are UTF-8 while the archive holds Windows-1252, where è is a single
            // byte. Writing the raw field also preserves the blanks under test.
            setRaw(cards.last(), field, toWindows1252(QString::fromUtf8(name)));
        }
        const Summary::Result r = build(kind, cards, "01/03/2025", "31/03/2025");
        QStringList gotNames;
        QList<int> gotCounts;
        for (const Summary::Subject& s : r.insight.subjects) {
            gotNames << s.name;
            gotCounts << s.count;
        }
        QCOMPARE(gotNames, names);
        QCOMPARE(gotCounts, counts);
    }

    // Spellings of one subject add up to one sample: thirty scores are no small sample,
    // however they are written.
    void spellingsOfASubjectMakeOneSample() {
        // Each spelling occurs 15 times, so counted apart both would be small samples.
        Cards cards;
        for (int i = 0; i < 30; ++i)
            cards << indexCard("10/03/2025", i % 2 ? "Caldaia" : "CALDAIA", "8", "D", "8");
        const Summary::Result r = build(kProducts, cards, "01/03/2025", "31/03/2025");
        QCOMPARE(r.insight.subjects.size(), 1);
        QCOMPARE(r.insight.subjects[0].count, 30);
        QVERIFY(!r.insight.subjects[0].smallSample());
    }

    void aSearchTextLeavesNoRanking() {
        const Cards cards{indexCard("01/03/2025", "Caldaia", "8", "Rossi Mario", "6"),
                          indexCard("02/03/2025", "Caldaia nuova", "6", "Rossi Mario", "9")};
        // The search matches both products, ignoring case and accepting a longer name. Their
        // scores are counted together, which leaves no separate subjects to rank.
        const Summary::Result r = build(kProducts, cards, "01/03/2025", "31/03/2025", "caldaia");
        QVERIFY(r.complete);
        QVERIFY(!r.insight.ranked);
        QVERIFY(r.insight.subjects.isEmpty());
        QCOMPARE(r.insight.scores, 2);  // the other figures are there all the same
        // The interval has 31 days, so the first two points are 1 and 2 March, with one card each.
        QCOMPARE(r.insight.periods[0].averageText, QStringLiteral("8,00"));
        QCOMPARE(r.insight.periods[1].averageText, QStringLiteral("6,00"));
    }

    void smallSampleBelowThirtyScores_data() {
        QTest::addColumn<int>("scores");
        QTest::addColumn<bool>("small");
        QTest::newRow("none") << 0 << true;
        QTest::newRow("29") << 29 << true;
        QTest::newRow("30") << 30 << false;
        QTest::newRow("31") << 31 << false;
    }
    void smallSampleBelowThirtyScores() {
        QFETCH(int, scores);
        QFETCH(bool, small);
        const Summary::Result r = build(kEmployees, scoreCards(kEmployees, repeated(scores, "8")),
                                        "15/03/2025", "15/03/2025");
        QCOMPARE(r.insight.scores, scores);
        QCOMPARE(r.insight.smallSample(), small);
        // With zero scores there is no subject to look at, hence the condition on the next check.
        QCOMPARE(r.insight.subjects.isEmpty(), scores == 0);
        if (scores > 0) QCOMPARE(r.insight.subjects.first().smallSample(), small);
        const QStringList lines = r.insight.reportLines(27);
        // The note on the small sample is a fifth line after the four with values.
        QCOMPARE(lines.size(), small ? 5 : 4);
        QCOMPARE(lines.last().startsWith(QStringLiteral("CAMPIONE RIDOTTO")), small);
    }

    void reportLinesLineUpTheirValues() {
        const Summary::Result r =
            build(kProducts, scoreCards(kProducts, {"10", "9", "9", "8", "7", "6", "0"}),
                  "15/03/2025", "15/03/2025");
        // The argument is the column where values begin: each label is padded to 27 characters.
        // The closing note has no value and is not padded.
        QCOMPARE(r.insight.reportLines(27),
                 (QStringList{
                     "NUMERO VOTI:               7",
                     "SODDISFATTI (9-10):        42,9% (3)",
                     "NEUTRALI (7-8):            28,6% (2)",
                     "INSODDISFATTI (0-6):       28,6% (2)",
                     "CAMPIONE RIDOTTO: MENO DI 30 VOTI, PERCENTUALI POCO INDICATIVE",
                 }));
    }

    // The figures cover the cards whose scores were read before the building stopped: the
    // list holds the unreadable card's line, the figures do not count it.
    void aStopKeepsTheFiguresOfTheCardsReadBeforeIt_data() {
        // A card enters the list after its date is read but before its score is. A bad score
        // therefore leaves three lines, while a bad date leaves only the two earlier ones.
        QTest::addColumn<QString>("badScore");
        QTest::addColumn<QString>("badDate");
        QTest::addColumn<int>("lines");
        QTest::newRow("unreadable score") << "x"
                                          << "10/03/2025" << 3;
        QTest::newRow("unreadable date") << "5"
                                         << "10-03-2025" << 2;
    }
    void aStopKeepsTheFiguresOfTheCardsReadBeforeIt() {
        QFETCH(QString, badScore);
        QFETCH(QString, badDate);
        QFETCH(int, lines);
        // The faulty card is third and a readable one follows it. If the building went on, the
        // score 1 of card D would show in the distribution and in March's average.
        Cards cards{indexCard("05/03/2025", "A", "9", "X", "0"),
                    indexCard("06/04/2025", "B", "3", "X", "0"),
                    indexCard("10/03/2025", "C", badScore, "X", "0"),
                    indexCard("12/03/2025", "D", "1", "X", "0")};
        // The date is put in afterwards, so indexCard itself receives a well-formed one.
        PutField(cards[2], Campo::DataRit, badDate);
        const Summary::Result r = build(kProducts, cards, "01/03/2025", "30/04/2025");
        QVERIFY(!r.complete);
        QCOMPARE(r.lines.size(), lines);
        QCOMPARE(r.insight.scores, 2);
        QCOMPARE(distributionOf(r.insight), (Distribution{0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0}));
        comparePeriods(r.insight, {{"mar 2025", 1, "9,00"}, {"apr 2025", 1, "3,00"}});
        QCOMPARE(r.insight.subjects.size(), 2);
    }

    void anUnreadableArchiveLeavesEmptyFigures() {
        // A folder in the archive's place cannot be read as a file, whatever the user's
        // permissions.
        QVERIFY(QDir().mkpath(m_archive));
        // Summary::build is called directly because the helper would first write an archive to
        // this path.
        const Summary::Result r =
            Summary::build(kProducts, m_archive, {"", "01/03/2025", "31/03/2025"});
        QVERIFY(!r.complete);
        QCOMPARE(r.insight.scores, 0);
        QCOMPARE(r.insight.segmentText(r.insight.satisfied), QStringLiteral("0,0% (0)"));
        QCOMPARE(r.insight.periods.size(), 31);  // the interval is known; no day has scores
        // QFile::remove in init() does not delete folders, so without this line the next test
        // would find its path taken.
        QDir(m_archive).removeRecursively();
    }
};

// Nothing here needs a window system, so the test also runs on a machine without a display.
QTEST_GUILESS_MAIN(TestSummaryInsight)
#include "tst_summaryinsight.moc"
