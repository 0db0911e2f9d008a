// The summary building of the satisfaction indices: search text, interval, archive order, the
// count and the rounded average, the failures that stop it, and the date and score readers.
#include <QTemporaryDir>
#include <QtTest>
#include <array>
#include <cmath>
#include <limits>

#include "core/search/CardLine.h"
#include "core/summary/SummaryBuilder.h"
#include "support/IndexTestCards.h"

using Cards = QList<TSchedaSondaggio>;
// Makes the card and the kind usable as columns of test data; whole cards are passed that way in
// the test of failures.
Q_DECLARE_METATYPE(TSchedaSondaggio)
Q_DECLARE_METATYPE(IndexKind)

namespace {

// The kind decides two things at once: which field the search text is sought in, and which of the
// two scores is averaged.
const IndexKind kProducts = IndexKind::ProdottiServizi;
const IndexKind kEmployees = IndexKind::Dipendenti;

// Six cards, not in date order; the fifth is in April, though "02/04/2025" sorts before
// "10/03/2025" as text.
Cards sampleCards() {
    // The arguments are the date, the product and its score, the employee and that person's score,
    // and the customer. "Rossi" stands in all three text fields of different cards, so that a
    // search in the wrong field lists the wrong cards. The tests name the cards by index from 0.
    return {
        indexCard("10/03/2025", "Revisione caldaia", "7", "Rossi Mario", "9", "Verdi Anna"),
        indexCard("11/03/2025", "Taglio e piega", "8", "Bianchi Luca", "6", "Rossi Paolo"),
        indexCard("12/03/2025", "Caldaia a condensazione", "9", "ROSSINI Carla", "10", "Neri Ugo"),
        indexCard("09/03/2025", "Rossi shop", "5", "Nicolò Èrcole", "4", "Gallo Ida"),
        indexCard("02/04/2025", "Revisione caldaia", "6", "Rossi Mario", "8", "Costa Pia"),
        indexCard("10/03/2024", "Revisione caldaia", "3", "Rossi Mario", "2", "Fabbri Eva"),
    };
}

QStringList linesOf(const CardLines& lines) {
    QStringList texts;
    for (qsizetype row = 0; row < lines.size(); ++row) texts << lines.text(row);
    return texts;
}

// What a summary of the given cards must show, in the order of the indexes, so the order is
// compared too.
QStringList linesOf(const Cards& cards, const QList<int>& indexes) {
    QStringList texts;
    for (int i : indexes) texts << CardLine::text(cards[i]);
    return texts;
}

}  // namespace

// The tests that need an archive write a small one to a temporary file, build a summary from it
// and compare the result with the cards they wrote. Init() clears the file before each row, so no
// test sees another's cards. The others call the rounding and the readers of dates and scores
// directly, since a wrong digit there would be hard to trace back from a finished summary.
class TestSummaryBuilder : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_archive;

    // The archive is the one at m_archive, so a test has to write its cards there first, unless it
    // is about an archive that is absent or unreadable.
    Summary::Result build(IndexKind kind, const QString& search, const QString& start,
                          const QString& end) {
        return Summary::build(kind, m_archive, {search, start, end});
    }

private slots:
    void init() {
        m_archive = m_dir.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        // Qt Test calls init() before each data row as well, and the folder lasts for the whole
        // run: without the removal a row would start from the archive of the row before.
        QFile::remove(m_archive);
    }

    void intervalIncludesBothEndsAndKeepsArchiveOrder_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QList<int>>("listed");
        QTest::newRow("equal dates: that day only") << "10/03/2025"
                                                    << "10/03/2025" << QList<int>{0};
        QTest::newRow("both ends included") << "10/03/2025"
                                            << "12/03/2025" << QList<int>{0, 1, 2};
        QTest::newRow("one day inside") << "11/03/2025"
                                        << "11/03/2025" << QList<int>{1};
        // The card of 09/03/2025 comes last although it is the earliest: the lines follow the
        // archive and are not sorted by date.
        QTest::newRow("a month, in archive order") << "01/03/2025"
                                                   << "31/03/2025" << QList<int>{0, 1, 2, 3};
        QTest::newRow("dates compare as dates, not as text") << "01/04/2025"
                                                             << "30/04/2025" << QList<int>{4};
        QTest::newRow("another year") << "01/01/2024"
                                      << "31/12/2024" << QList<int>{5};
        QTest::newRow("everything, unordered dates in archive order")
            << "01/01/2024"
            << "31/12/2025" << QList<int>{0, 1, 2, 3, 4, 5};
        // The interval ends on the day before the card of 02/04/2025, so an end taken one day too
        // far would list it.
        QTest::newRow("no cards in the interval") << "13/03/2025"
                                                  << "01/04/2025" << QList<int>{};
        // An interval the wrong way round is simply empty. It is not a failure, and the summary
        // still counts as complete.
        QTest::newRow("start after end lists nothing") << "12/03/2025"
                                                       << "10/03/2025" << QList<int>{};
    }
    void intervalIncludesBothEndsAndKeepsArchiveOrder() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QList<int>, listed);
        const Cards cards = sampleCards();
        writeArchive(m_archive, cards);
        // The dates work alike for both kinds, so each row is run for both on the same archive.
        for (IndexKind kind : {kProducts, kEmployees}) {
            const Summary::Result r = build(kind, QString(), start, end);
            QVERIFY(r.complete);
            QCOMPARE(linesOf(r.lines), linesOf(cards, listed));
            QCOMPARE(r.intervalText, QStringLiteral("Dal   %1   al   %2").arg(start, end));
            QCOMPARE(r.countText, QStringLiteral("Totale voci in elenco: %1").arg(listed.size()));
        }
    }

    // An empty list must still finish: the average of no scores is given as 0 and the summary is
    // complete, unlike one that stopped on a failure, which has an empty count text.
    void emptyIntervalGivesZeroCountAndAverage() {
        writeArchive(m_archive, sampleCards());
        const Summary::Result r = build(kProducts, QString(), "01/01/2026", "31/12/2026");
        QVERIFY(r.complete);
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(r.countText, QStringLiteral("Totale voci in elenco: 0"));
        QCOMPARE(r.averageText, QStringLiteral("0,00"));
    }

    void intervalTextUsesTheTrimmedDates() {
        writeArchive(m_archive, sampleCards());
        // parseDayMonthYear() refuses blanks, so the dates have to be trimmed before they are
        // read. The interval line shows them trimmed as well.
        const Summary::Result r = build(kProducts, QString(), " 10/03/2025 ", "\t11/03/2025");
        QVERIFY(r.complete);
        QCOMPARE(r.intervalText, QStringLiteral("Dal   10/03/2025   al   11/03/2025"));
        QCOMPARE(r.lines.size(), 2);
    }

    // The title is the search text trimmed but otherwise as typed, or "- - -" when nothing is left
    // of it.
    void searchTextMatchesTheKindsField_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("listed");
        // The text may stand anywhere in the field, so "ROSSI" also finds "ROSSINI Carla".
        QTest::newRow("employee in capitals finds Rossi Mario and ROSSINI")
            << kEmployees << "ROSSI"
            << "ROSSI" << QList<int>{0, 2, 4, 5};
        QTest::newRow("employee with blanks around") << kEmployees << "   rossi  "
                                                     << "rossi" << QList<int>{0, 2, 4, 5};
        // The two words are sought as one text with its blank, so "ROSSINI Carla" is no longer
        // found.
        QTest::newRow("employee, two words") << kEmployees << "rossi MARIO"
                                             << "rossi MARIO" << QList<int>{0, 4, 5};
        // Only the card "Rossi shop" has it in the product. The others have it as employee or, on
        // the second card, as customer.
        QTest::newRow("product field only, not employee or customer") << kProducts << "rossi"
                                                                      << "rossi" << QList<int>{3};
        QTest::newRow("product in capitals") << kProducts << "CALDAIA"
                                             << "CALDAIA" << QList<int>{0, 2, 4, 5};
        QTest::newRow("employee field only, not product") << kEmployees << "caldaia"
                                                          << "caldaia" << QList<int>{};
        // Only A-Z matches in either case. Accented letters have to be the same, as the next two
        // rows show from the other sides.
        QTest::newRow("capital accented letter does not find the small one")
            << kEmployees << "NICOLÒ"
            << "NICOLÒ" << QList<int>{};
        QTest::newRow("small accented letter does not find the capital")
            << kEmployees << "èrcole"
            << "èrcole" << QList<int>{};
        QTest::newRow("accented letters as stored") << kEmployees << "NICOLò Èrcole"
                                                    << "NICOLò Èrcole" << QList<int>{3};
        QTest::newRow("blank search lists all (products)")
            << kProducts << "    "
            << "- - -" << QList<int>{0, 1, 2, 3, 4, 5};
        QTest::newRow("empty search lists all (employees)")
            << kEmployees << ""
            << "- - -" << QList<int>{0, 1, 2, 3, 4, 5};
        // The text cannot be put into the cards' encoding, so it finds nothing. Leaving out the
        // foreign letter would find the cards of "Rossi".
        QTest::newRow("a letter no stored text can hold") << kEmployees << "Rossi 漢"
                                                          << "Rossi 漢" << QList<int>{};
    }
    void searchTextMatchesTheKindsField() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(QList<int>, listed);
        const Cards cards = sampleCards();
        writeArchive(m_archive, cards);
        const Summary::Result r = build(kind, search, "01/01/2024", "31/12/2025");
        QVERIFY(r.complete);
        QCOMPARE(r.title, title);
        // A search text counts as one filter; blanks alone count as none, the same rule that gives
        // the "- - -" title.
        QCOMPARE(r.filterCount, title == QLatin1String("- - -") ? 0 : 1);
        QCOMPARE(linesOf(r.lines), linesOf(cards, listed));
    }

    void bothKindsListTheSameCardLineWithBothScores() {
        const Cards cards = sampleCards();
        writeArchive(m_archive, cards);
        // value(0) gives an empty text if nothing was listed, so a failed search shows as a failed
        // comparison and not as an access beyond the list.
        const QString line =
            linesOf(build(kEmployees, "ROSSINI", "01/01/2024", "31/12/2025").lines).value(0);
        QCOMPARE(line, CardLine::text(cards[2]));
        QCOMPARE(
            line,
            linesOf(build(kProducts, "condensazione", "01/01/2024", "31/12/2025").lines).value(0));
        // The blank after the 9 makes sure that this is the whole score. The employee's 10 ends
        // the line, so the line carries both scores whichever kind listed it.
        QVERIFY(line.contains(QStringLiteral("Voto: 9 ")));
        QVERIFY(line.endsWith(QStringLiteral("Voto: 10")));
    }

    void averageOfTheKindsScore_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QStringList>("scores");
        QTest::addColumn<QString>("average");
        // The same scores are written for either kind and must give the same average, each read
        // from its own field.
        for (IndexKind kind : {kProducts, kEmployees}) {
            const char* k = kind == kProducts ? "products" : "employees";
            QTest::addRow("%s: 7 and 8", k) << kind << QStringList{"7", "8"} << "7,50";
            QTest::addRow("%s: 8", k) << kind << QStringList{"8"} << "8,00";
            QTest::addRow("%s: 7, 7 and 8", k) << kind << QStringList{"7", "7", "8"} << "7,33";
            QTest::addRow("%s: 10", k) << kind << QStringList{"10"} << "10,00";
            QTest::addRow("%s: 0 and 0", k) << kind << QStringList{"0", "0"} << "0,00";
            // 2.675 is held just below the tie: it goes down.
            QTest::addRow("%s: 107 / 40", k)
                << kind << repeated(27, "3") + repeated(13, "2") << "2,67";
            // 7.125 is held exactly: it goes up.
            QTest::addRow("%s: 57 / 8", k) << kind << repeated(7, "7") + QStringList{"8"} << "7,13";
            // ",5" is read as 0,5: (0,5 + 9) / 2 = 4,75.
            QTest::addRow("%s: decimal comma", k) << kind << QStringList{",5", "9"} << "4,75";
        }
    }
    void averageOfTheKindsScore() {
        QFETCH(IndexKind, kind);
        QFETCH(QStringList, scores);
        QFETCH(QString, average);
        writeArchive(m_archive, scoreCards(kind, scores));
        const Summary::Result r = build(kind, QString(), "15/03/2025", "15/03/2025");
        QVERIFY(r.complete);
        // All the cards must be listed for this one day; otherwise an average over fewer scores
        // could be right by chance.
        QCOMPARE(r.lines.size(), scores.size());
        QCOMPARE(r.averageText, average);
    }

    // The rounding multiplies by 100, adds a half, cuts off the decimals and divides by 100. What
    // counts is the value the double really holds, not the decimal number it was written as.
    void roundingHalfUpOnTheHeldValue_data() {
        QTest::addColumn<double>("average");
        QTest::addColumn<double>("rounded");
        // 107 / 40 is held as about 2,6749999999999998. Multiplied by 100 in ordinary double
        // precision it becomes exactly 267,5 and would go up to 2,68, so the small shortfall has
        // to survive the multiplication.
        QTest::newRow("2.675 held below the tie") << 107.0 / 40 << 2.67;
        // 7,125 is a sum of powers of two and therefore exact: 712,5 + 0,5 = 713, hence 7,13.
        QTest::newRow("7.125 held exactly") << 57.0 / 8 << 7.13;
        QTest::newRow("1.005 held below the tie") << 1.005 << 1.0;
        QTest::newRow("0.125 held exactly") << 0.125 << 0.13;
        QTest::newRow("22 / 3") << 22.0 / 3 << 7.33;
        QTest::newRow("2 / 3") << 2.0 / 3 << 0.67;
        QTest::newRow("whole number") << 10.0 << 10.0;
        QTest::newRow("zero") << 0.0 << 0.0;
        QTest::newRow("tiny") << 1e-300 << 0.0;
        // 0,49999999 + 0,5 stays just under 1 and is cut to 0.
        QTest::newRow("just below a half hundredth") << 0.0049999999 << 0.0;
        // A negative sum is cut towards zero, as the cut of the integer part does.
        QTest::newRow("-0.5") << -0.5 << -0.49;
        // -100 + 0,5 = -99,5, which is cut to -99. Rounding negative values the usual way would
        // give -1 here.
        QTest::newRow("-1") << -1.0 << -0.99;
        QTest::newRow("-0.004") << -0.004 << 0.0;
        QTest::newRow("large") << 123456789.125 << 123456789.13;
    }
    void roundingHalfUpOnTheHeldValue() {
        QFETCH(double, average);
        QFETCH(double, rounded);
        QCOMPARE(Summary::roundHalfUpHundredths(average), rounded);
    }

    // Every average of up to 300 scores from 0 to 10 in steps of a half, against the same steps
    // carried out on a 64-bit mantissa where the compiler offers one.
    void roundingAgreesWithExtendedPrecision() {
        // The reference calculation is worth something only if it is more precise than a double.
        // Where long double has another mantissa, the comparison is skipped.
        if (std::numeric_limits<long double>::digits != 64)
            QSKIP("long double has no 64-bit mantissa here");
        int differences = 0;
        for (int n = 1; n <= 300; ++n) {
            // `halves` is the sum of the scores in half points. n scores of at most 10 reach 10 x
            // n, which is 20 x n halves; over all n that makes 903300 averages.
            for (int halves = 0; halves <= 20 * n; ++halves) {
                // Half points are exact in a double, so the division is the only step here that
                // rounds, as it is when a summary divides its total.
                const double average = (halves / 2.0) / n;
                const long double cut =
                    std::trunc(static_cast<long double>(average) * 100.0L + 0.5L);
                const double expected = double(cut / 100.0L);
                // averageText() is checked against the same reference, since it divides and
                // formats on its own and could differ where the rounding alone agrees.
                if (Summary::roundHalfUpHundredths(average) != expected ||
                    Summary::averageText(halves / 2.0, n) !=
                        QString::number(expected, 'f', 2).replace(u'.', u',')) {
                    // Only the first four differences are printed. The rest are counted, so one
                    // mistake does not flood the log and its extent is still seen.
                    if (++differences < 5) qWarning("differs: %d / 2 / %d", halves, n);
                }
            }
        }
        QCOMPARE(differences, 0);
    }

    // A count of 0 must not lead to a division. The negative average of -0,5 shows the same cut
    // towards zero as in the table above.
    void averageTextForNoLines() {
        QCOMPARE(Summary::averageText(0, 0), QStringLiteral("0,00"));
        QCOMPARE(Summary::averageText(15, 2), QStringLiteral("7,50"));
        QCOMPARE(Summary::averageText(-1, 2), QStringLiteral("-0,49"));
    }

    // Card B breaks the building in some cases; A and C are always fine.
    void failuresStopTheBuildingAndKeepTheLinesSoFar_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<TSchedaSondaggio>("b");
        QTest::addColumn<QList<int>>("listed");  // of A, B, C
        QTest::addColumn<bool>("complete");
        // Card B with only the parts that matter to a row. Its usual employee contains "Rossi", so
        // the search text lets it through unless another name is given.
        const auto b = [](const QString& date, const QString& gradPro, const QString& gradDip,
                          const QString& dipendente = QStringLiteral("Rossi Bruno")) {
            return indexCard(date, "Prodotto B", gradPro, dipendente, gradDip);
        };
        // The date is read before the line is added, so B itself is missing and C is not reached.
        QTest::newRow("date that does not exist")
            << kEmployees << "rossi" << b("31/02/2025", "5", "5") << QList<int>{0} << false;
        QTest::newRow("date in another form")
            << kProducts << "" << b("2025-03-15", "5", "5") << QList<int>{0} << false;
        QTest::newRow("empty date") << kProducts << "" << b("", "5", "5") << QList<int>{0} << false;
        // The search text already leaves B out, so its date is not read and cannot stop anything.
        QTest::newRow("bad date on a card the search text leaves out")
            << kEmployees << "rossi" << b("31/02/2025", "5", "5", "Bianchi Bruno")
            << QList<int>{0, 2} << true;
        // The line is added before its score is read: B stays in the list although it is the card
        // that stops the building.
        QTest::newRow("score that is not a number: its line stays")
            << kProducts << "" << b("15/03/2025", "x", "5") << QList<int>{0, 1} << false;
        QTest::newRow("empty score")
            << kEmployees << "" << b("15/03/2025", "5", "") << QList<int>{0, 1} << false;
        // Only the score of the kind asked for is read, so a bad one in the other field does no
        // harm.
        QTest::newRow("bad score of the other kind")
            << kProducts << "" << b("15/03/2025", "5", "x") << QList<int>{0, 1, 2} << true;
        // B is in April, outside the interval, so its scores are not read.
        QTest::newRow("bad score outside the interval")
            << kProducts << "" << b("16/04/2025", "x", "x") << QList<int>{0, 2} << true;
    }
    void failuresStopTheBuildingAndKeepTheLinesSoFar() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(TSchedaSondaggio, b);
        QFETCH(QList<int>, listed);
        QFETCH(bool, complete);
        const Cards cards{indexCard("14/03/2025", "Prodotto A", "6", "Rossi Aldo", "6"), b,
                          indexCard("16/03/2025", "Prodotto C", "9", "Rossi Carlo", "9")};
        writeArchive(m_archive, cards);
        const Summary::Result r = build(kind, search, "01/03/2025", "31/03/2025");
        QCOMPARE(r.complete, complete);
        QCOMPARE(linesOf(r.lines), linesOf(cards, listed));
        QCOMPARE(r.title, search.isEmpty() ? QStringLiteral("- - -") : search);
        if (complete) {
            QCOMPARE(r.countText, QStringLiteral("Totale voci in elenco: %1").arg(listed.size()));
            // The cards A, B and C have scores above 0, so a finished summary cannot have the 0,00
            // that marks a stopped one.
            QVERIFY(r.averageText != QLatin1String("0,00"));
        } else {
            // After a stop the average is 0,00 and the interval and count stay empty, so that
            // figures of part of the archive are not taken for the whole. The title is set earlier
            // and remains.
            QCOMPARE(r.averageText, QStringLiteral("0,00"));
            QVERIFY(r.intervalText.isEmpty());
            QVERIFY(r.countText.isEmpty());
        }
    }

    // Read in parts at once, the summary is the one a single scan gives: the same lines in the
    // same order, the same running total to the last bit (scores such as 0,3 and 0,1 are not exact,
    // so only adding them in archive order gives it), the same figures and ranking, and the same
    // stop. Whole scores alone are added by each part at once; a single fraction anywhere, even
    // in the last part, has every part keep its cards for the join instead.
    void partsGiveWhatOneScanGives_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<int>("badScoreAt");  // card index, -1: none
        QTest::addColumn<int>("badDateAt");
        QTest::addColumn<int>("parts");
        QTest::addColumn<int>("fractions");  // 0: scores such as ,3 and ,1 throughout; 1: whole
                                             // scores alone; 2: whole but one ,5 near the end
        for (int parts = 2; parts <= 4; ++parts) {
            const QByteArray p = " (" + QByteArray::number(parts) + " parts)";
            // The last three values of each row are the card with a bad score or date, if there is
            // one, the number of parts and the kind of scores. Each case is run with 2, 3 and 4
            // parts, so the joins fall in different places.
            QTest::newRow(QByteArray("every subject" + p))
                << kProducts << "" << -1 << -1 << parts << 0;
            QTest::newRow(QByteArray("every subject, whole scores" + p))
                << kProducts << "" << -1 << -1 << parts << 1;
            QTest::newRow(QByteArray("search text, whole scores" + p))
                << kEmployees << "rossi" << -1 << -1 << parts << 1;
            QTest::newRow(QByteArray("every subject, one fraction late" + p))
                << kEmployees << "" << -1 << -1 << parts << 2;
            // Card 590 is dated 03/03/2025, inside the interval, so its bad score is really read.
            // By then the earlier parts have whole totals, and these must still be joined
            // correctly with a part that stops.
            QTest::newRow(QByteArray("whole scores, bad score late" + p))
                << kEmployees << "" << 590 << -1 << parts << 1;
            QTest::newRow(QByteArray("search text" + p))
                << kEmployees << "rossi" << -1 << -1 << parts << 0;
            QTest::newRow(QByteArray("bad score early" + p))
                << kProducts << "" << 7 << -1 << parts << 0;
            QTest::newRow(QByteArray("bad score late" + p))
                << kEmployees << "" << 590 << -1 << parts << 0;
            // 30/02/2024 does not exist. The parts read at the same time after it may already have
            // results, and none of these may appear.
            QTest::newRow(QByteArray("bad date in the middle" + p))
                << kProducts << "" << -1 << 301 << parts << 0;
        }
    }
    void partsGiveWhatOneScanGives() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(int, badScoreAt);
        QFETCH(int, badDateAt);
        QFETCH(int, parts);
        QFETCH(int, fractions);
        const QStringList subjects{"Revisione caldaia", "Taglio e piega", "Rossi Mario",
                                   "Bianchi Luca", "Consulenza"};
        Cards cards;
        for (int i = 0; i < 600; ++i) {
            // Days stop at 28, so each date exists in its month. Cards of 2025 fall in March,
            // June, September and December, and the interval ends on 30/06/2025: 100 of the 600
            // cards are left out, spread over the whole archive.
            const QString date = QStringLiteral("%1/%2/%3")
                                     .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                                     .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                     .arg(2023 + i % 3);
            // A score field holds two characters: ",3" is 0.3.
            QString score = QString::number(i % 11);
            if (fractions == 0 && i % 7 == 0) score = QStringLiteral(",3");
            // Multiples of 5 get ",1", except those that already have ",3": card 35 keeps ",3".
            if (fractions == 0 && i % 5 == 0 && i % 7 != 0) score = QStringLiteral(",1");
            // One fraction near the end is enough: parts that met only whole scores must still
            // give the total of a single scan.
            if (fractions == 2 && i == 580) score = QStringLiteral(",5");
            // Spellings of one subject: in the second half "Revisione caldaia" is written in
            // capitals as often as it was before, so the name shown is the one of the first
            // part; "Consulenza" is sometimes stored in lower case with blanks around it.
            QString subject = subjects[i % subjects.size()];
            if (i >= 300 && i % subjects.size() == 0) subject = subject.toUpper();
            // This strikes one in three of the cards of "Consulenza", whose indexes leave 4, 9 or
            // 14 when divided by 15.
            if (i % 15 == 4) subject = QStringLiteral(" consulenza ");
            QString d = i == badDateAt ? QStringLiteral("30/02/2024") : date;
            QString s = i == badScoreAt ? QStringLiteral("x") : score;
            // Product and employee get the same text and score, so either kind sees the same
            // subjects and figures.
            cards << indexCard(d, subject, s, subject, s);
        }
        writeArchive(m_archive, cards);
        const Summary::Request request{search, QStringLiteral("01/01/2023"),
                                       QStringLiteral("30/06/2025")};
        // One part is the plain scan that the others are measured by.
        const Summary::Result one = Summary::buildInParts(kind, m_archive, request, 1);
        const Summary::Result many = Summary::buildInParts(kind, m_archive, request, parts);

        QCOMPARE(one.complete, badScoreAt < 0 && badDateAt < 0);
        // Two empty lists would agree as well, so the comparison below needs lines to compare.
        QVERIFY(one.lines.size() > 0);
        QCOMPARE(linesOf(many.lines), linesOf(one.lines));
        QCOMPARE(many.complete, one.complete);
        // QCOMPARE would allow for rounding: here the bits must agree.
        QVERIFY2(many.total == one.total, qPrintable(QString::number(many.total - one.total)));
        QCOMPARE(many.averageText, one.averageText);
        QCOMPARE(many.countText, one.countText);
        const Summary::Insight& a = one.insight;
        const Summary::Insight& b = many.insight;
        QCOMPARE(b.distribution, a.distribution);
        QCOMPARE(b.scores, a.scores);
        QCOMPARE(b.satisfied, a.satisfied);
        QCOMPARE(b.neutral, a.neutral);
        QCOMPARE(b.dissatisfied, a.dissatisfied);
        QCOMPARE(b.periods.size(), a.periods.size());
        for (qsizetype i = 0; i < a.periods.size(); ++i) {
            QCOMPARE(b.periods[i].count, a.periods[i].count);
            QCOMPARE(b.periods[i].averageText, a.periods[i].averageText);
        }
        // All spellings must have been gathered under five names, each shown in its usual form. A
        // search text or a stop would leave some of the subjects out.
        if (search.isEmpty() && badScoreAt < 0 && badDateAt < 0) {
            QStringList names;
            for (const Summary::Subject& subject : a.subjects) names << subject.name;
            QCOMPARE(names, (QStringList{"Revisione caldaia", "Taglio e piega", "Rossi Mario",
                                         "Bianchi Luca", "Consulenza"}));
        }
        // Sums of whole numbers of this size are exact in a double whatever the order, so a simple
        // loop can give the expected total.
        if (fractions == 1 && one.complete) {
            // Reckoned apart from the cards listed, so that the parts' totals are checked
            // against something other than the same join.
            double total = 0;
            std::array<int, 11> distribution{};
            QHash<QString, std::pair<int, double>> bySubject;
            for (qsizetype row = 0; row < many.lines.size(); ++row) {
                // Card numbers count from 1 and the cards in memory from 0.
                const int i = many.lines.cardNumber(row) - 1;
                const int score = i % 11;
                total += score;
                ++distribution[std::size_t(score)];
                // The entry is made with zeros when a subject first appears. Trimming and small
                // letters bring "REVISIONE CALDAIA" and " consulenza " together with their other
                // spellings.
                auto& [count, sum] = bySubject[GetField(cards[i].Prodotto).trimmed().toLower()];
                ++count;
                sum += score;
            }
            QCOMPARE(b.scores, int(many.lines.size()));
            QCOMPARE(many.total, total);
            QCOMPARE(b.distribution, distribution);
            if (search.isEmpty()) {
                QCOMPARE(b.subjects.size(), bySubject.size());
                for (const Summary::Subject& subject : b.subjects) {
                    const auto [count, sum] = bySubject.value(subject.name.toLower());
                    QCOMPARE(subject.count, count);
                    QCOMPARE(subject.total, sum);
                }
            }
        }
        // The sizes come first, as the loop reads both lists by the same index. The order is
        // compared with it, so the ranking has to agree too.
        QCOMPARE(b.subjects.size(), a.subjects.size());
        for (qsizetype i = 0; i < a.subjects.size(); ++i) {
            QCOMPARE(b.subjects[i].name, a.subjects[i].name);
            QCOMPARE(b.subjects[i].count, a.subjects[i].count);
            QCOMPARE(b.subjects[i].averageText, a.subjects[i].averageText);
        }
    }

    void missingArchiveIsCreatedEmpty() {
        // Makes sure that the file found at the end was made by the building and was not there
        // before.
        QVERIFY(!QFile::exists(m_archive));
        const Summary::Result r = build(kProducts, QString(), "01/01/2025", "31/12/2025");
        QVERIFY(r.complete);
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(r.averageText, QStringLiteral("0,00"));
        // Building a summary opens the archive by creating it if it is missing, as a file of no
        // bytes.
        QVERIFY(QFile::exists(m_archive));
        QCOMPARE(QFileInfo(m_archive).size(), 0);
    }

    void unreadableArchiveStopsWithTheTitleSet() {
        // A folder of that name exists but cannot be opened as a file, which fails on any platform
        // without changing permissions.
        QVERIFY(QDir().mkpath(m_archive));  // a folder where the file should be
        const Summary::Result r = build(kEmployees, " Rossi ", "01/01/2025", "31/12/2025");
        QVERIFY(!r.complete);
        // The title and the filter count do not depend on the archive, so they are set even though
        // no card could be read.
        QCOMPARE(r.title, QStringLiteral("Rossi"));
        QCOMPARE(r.filterCount, 1);
        QVERIFY(r.lines.isEmpty());
        QCOMPARE(r.averageText, QStringLiteral("0,00"));
        QVERIFY(r.intervalText.isEmpty());
        // Init() removes a file but not a folder, so this one is taken away here, before the next
        // test writes its archive at the same path.
        QDir(m_archive).removeRecursively();
    }

    // The reader takes exactly two digits, a slash, two digits, a slash and four digits, and the
    // day must exist. An invalid QDate in the table means that the text must be refused.
    void parseDayMonthYear_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ordinary") << "15/03/2025" << QDate(2025, 3, 15);
        QTest::newRow("29 February of a leap year") << "29/02/2024" << QDate(2024, 2, 29);
        QTest::newRow("29 February 2000") << "29/02/2000" << QDate(2000, 2, 29);
        QTest::newRow("first day of year 1") << "01/01/0001" << QDate(1, 1, 1);
        QTest::newRow("last day of 9999") << "31/12/9999" << QDate(9999, 12, 31);
        QTest::newRow("29 February of another year") << "29/02/2025" << QDate();
        // 1900 is divisible by 100 but not by 400 and so had no 29 February; 2000, above, did.
        QTest::newRow("29 February 1900") << "29/02/1900" << QDate();
        QTest::newRow("31 April") << "31/04/2025" << QDate();
        QTest::newRow("day 0") << "00/01/2025" << QDate();
        QTest::newRow("month 13") << "01/13/2025" << QDate();
        QTest::newRow("year 0") << "01/01/0000" << QDate();
        QTest::newRow("one-digit day") << "1/02/2025" << QDate();
        QTest::newRow("two-digit year") << "01/02/25" << QDate();
        QTest::newRow("other separator") << "01-02-2025" << QDate();
        QTest::newRow("blank around") << " 01/02/2025" << QDate();
        // Ten characters with the slashes in place, as in a good date. Reading the day with an
        // ordinary number conversion would accept the sign.
        QTest::newRow("sign") << "+1/02/2025" << QDate();
        QTest::newRow("empty") << "" << QDate();
        // Unicode counts these as digits too, but only 0 to 9 are accepted.
        QTest::newRow("other digits") << "٠١/٠٢/٢٠٢٥" << QDate();
    }
    void parseDayMonthYear() {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const std::optional<QDate> parsed = Summary::parseDayMonthYear(text);
        // Whether there is a date is compared first, and the value only where there is one.
        QCOMPARE(parsed.has_value(), date.isValid());
        if (parsed) QCOMPARE(*parsed, date);
    }

    // The comma is the only decimal sign, and a digit on one side of it is enough. The range is
    // not checked here: "-1" is read as a number although it is no score from 0 to 10.
    void parseScore_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("0") << "0" << true << 0.0;
        QTest::newRow("10") << "10" << true << 10.0;
        QTest::newRow("decimal comma") << "7,5" << true << 7.5;
        QTest::newRow("comma first") << ",5" << true << 0.5;
        QTest::newRow("comma last") << "7," << true << 7.0;
        QTest::newRow("minus") << "-1" << true << -1.0;
        QTest::newRow("plus") << "+9" << true << 9.0;
        // The point is refused outright; reading "7.5" as 7 or 75 would spoil an average without
        // notice.
        QTest::newRow("decimal point") << "7.5" << false << 0.0;
        QTest::newRow("two commas") << "1,,5" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("comma alone") << "," << false << 0.0;
        QTest::newRow("sign alone") << "-" << false << 0.0;
        QTest::newRow("letter") << "x" << false << 0.0;
        QTest::newRow("inner blank") << "1 0" << false << 0.0;
    }
    void parseScore() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> parsed = Summary::parseScore(text);
        QCOMPARE(parsed.has_value(), ok);
        // The 0.0 in the rows that must fail only fills the column and is not compared.
        if (parsed) QCOMPARE(*parsed, value);
    }
};

QTEST_GUILESS_MAIN(TestSummaryBuilder)
#include "tst_summarybuilder.moc"
