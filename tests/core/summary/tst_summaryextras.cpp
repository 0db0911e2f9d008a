// What the summary gathers beside its insight in its one pass: the NPS over every card or over
// each customer's latest card, the earlier intervals it is compared with, the ranking's NPS,
// and the themes of what detractors and promoters write.
#include <QTemporaryDir>
#include <QtTest>

#include "core/record/Windows1252.h"
#include "core/summary/SummaryBuilder.h"
#include "core/summary/Themes.h"
#include "support/IndexTestCards.h"

using Cards = QList<TSchedaSondaggio>;
using namespace Summary;

namespace {

// The index kind passed to each scan in this file, so that the archive is read the same way by
// build, listedWithTheme and buildInParts.
const IndexKind kProducts = IndexKind::ProdottiServizi;

// The time defaults to one fixed value, so two cards of the same customer and day tie unless a
// test passes its own time, as latestCardPerCustomer does.
TSchedaSondaggio card(const QString& date, const QString& product, const QString& score,
                      const QString& customer, const QString& time = QStringLiteral("10:15")) {
    TSchedaSondaggio c =
        indexCard(date, product, score, QStringLiteral("Dip"), QStringLiteral("8"), customer);
    PutField(c, Campo::OraRit, time);
    return c;
}

// The card comes in by value, so the caller's copy keeps its texts. A call without a note writes
// an empty Note.
TSchedaSondaggio texts(TSchedaSondaggio c, const QString& feedback, const QString& note = {}) {
    PutField(c, Campo::Feedback, feedback);
    PutField(c, Campo::Note, note);
    return c;
}

// The order here is the order of the expected lists: promoters, passives, detractors, left out.
// latestCardPerCustomer reads positions 0 and 2 back as promoters and detractors, so changing it
// breaks more than the comparisons.
QList<int> segmentsOf(const NpsCounts& c) {
    return {c.promoters, c.passives, c.detractors, c.leftOut};
}

// Gives one string for a theme, such as "attesa 4/1 3,0": held by 4 cards of its own group and 1
// of the other, with ratio 3,0. The list order is kept, so a comparison also checks the ranking of
// the themes.
QStringList themeTexts(const QList<Theme>& themes) {
    QStringList out;
    for (const Theme& t : themes)
        out << t.text + QLatin1Char(' ') + QString::number(t.cards) + QLatin1Char('/') +
                   QString::number(t.otherCards) + QLatin1Char(' ') + t.ratioText();
    return out;
}

// Four detractors and four promoters, with accents, capitals and punctuation; a passive who
// writes of "attesa" three times does not count.
Cards themeCards() {
    // The position of a card matters as well as its text: aThemeListsTheCardsThatHoldIt names
    // these cards by index from 0, and summaryAloneGathersNeither expects nine scores. Add new
    // cards at the end and update the counts worked out from this list.
    const QString day = QStringLiteral("15/03/2025");
    return {
        texts(card(day, "A", "3", "Uno"), "Tempi di attesa lunghissimi, personale scortese."),
        texts(card(day, "A", "2", "Due"), "TEMPI DI ATTESA troppo lunghi! Personale poco cortese"),
        texts(card(day, "A", "8", "Tre"), "Attesa, attesa e ancora attesa."),
        texts(card(day, "A", "5", "Quattro"),
              "Attesa infinita; il personale era SCORTESE e la QUALITÀ è scarsa."),
        texts(card(day, "A", "10", "Cinque"), "Personale gentilissimo, qualità ottima."),
        texts(card(day, "A", "0", "Sei"), "Qualità scarsa", "Attesa."),
        texts(card(day, "A", "9", "Sette"), "Qualità ottima e personale cortese"),
        texts(card(day, "A", "10", "Otto"), "Ottima qualità, nessuna attesa"),
        texts(card(day, "A", "9", "Nove"), "Qualità ottima. Prezzi onesti"),
    };
}

}  // namespace

// Checks the summary end to end: a test writes a small archive to a temporary folder, runs the
// builder over it and compares the insight with figures worked out by hand. The tests share one
// archive path, which init() clears, so none depends on the cards of another. termsOfOneCard is
// the exception: it feeds two texts straight to the term reader, without an archive. The last test
// compares a scan in one part with scans in several, so there the expected values come mostly from
// the code itself.
class TestSummaryExtras : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_archive;

    // Leaves the compare and themes switches of the request at their defaults. The tests that read
    // comparisons and themes through this helper rely on those defaults gathering both;
    // summaryAloneGathersNeither turns them off itself.
    Result build(const QString& start, const QString& end, CountMode mode = CountMode::EveryCard,
                 const QString& search = {}) {
        Request request{search, start, end};
        request.countMode = mode;
        return Summary::build(kProducts, m_archive, request);
    }

private slots:
    // Qt Test calls this before each test function and again before each data row, so a row never
    // starts with the archive of the row before. On the first call there is no file to remove, and
    // the result is ignored.
    void init() {
        m_archive = m_dir.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        QFile::remove(m_archive);
    }

    // A customer surveyed three times (two spellings, two cards the same day at different
    // times), two cards without a name and two anonymous ones.
    void latestCardPerCustomer_data() {
        // The mode travels as an int and is cast back to CountMode in the test. The column names
        // must match the names given to QFETCH.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("segments");
        QTest::addColumn<QString>("score");
        // 10, 3, 6, 9, 11, 2, 4, 7, 1: (2 - 5) / 8 = -37,5.
        QTest::newRow("every card") << int(CountMode::EveryCard) << QList<int>{2, 1, 5, 1} << "-38";
        // Rossi's latest is 10 (18:00 on 12/03): 2 promoters, 1 passive, 3 detractors, 1
        // left out.
        QTest::newRow("latest card per customer")
            << int(CountMode::LatestPerCustomer) << QList<int>{2, 1, 3, 1} << "-17";
    }
    void latestCardPerCustomer() {
        QFETCH(int, mode);
        QFETCH(QList<int>, segments);
        QFETCH(QString, score);
        // Rossi's latest card is written first, so taking the last one in file order would pick
        // the 6 of 09:30 instead of the 10. The two blank names and the two "Anonimo" cards must
        // not merge: the latest-card row counts all four (2, 4, 7 and 1), which gives (2 - 3) / 6
        // = -16,7, shown as -17.
        writeArchive(m_archive, {
                                    card("12/03/2025", "Caldaia", "10", "Rossi Mario", "18:00"),
                                    card("10/03/2025", "Caldaia", "3", "Rossi Mario"),
                                    card("12/03/2025", "Caldaia", "6", " ROSSI mario ", "09:30"),
                                    card("11/03/2025", "Piega", "9", "Bianchi Luca"),
                                    card("11/03/2025", "Piega", "11", "Verdi Anna"),
                                    card("13/03/2025", "Piega", "2", ""),
                                    card("13/03/2025", "Piega", "4", ""),
                                    card("14/03/2025", "Caldaia", "7", "Anonimo"),
                                    card("14/03/2025", "Caldaia", "1", "Anonimo"),
                                });
        const Result r = build("01/03/2025", "31/03/2025", CountMode(mode));
        QVERIFY(r.complete);
        QCOMPARE(r.lines.size(), 9);  // the list and the average keep every card
        QCOMPARE(segmentsOf(r.insight.nps), segments);
        QCOMPARE(r.insight.nps.scoreText(), score);
        QCOMPARE(r.insight.countMode, CountMode(mode));
        // The ranking's NPS counts the same cards, each by its subject.
        int promoters = 0;
        int detractors = 0;
        // The totals over the subjects must equal the overall counts in both modes, so a ranking
        // that still counted Rossi's older 3 and 6 would give 5 detractors instead of 3.
        for (const Subject& s : r.insight.subjects) {
            promoters += s.nps.promoters;
            detractors += s.nps.detractors;
        }
        QCOMPARE(promoters, segments[0]);
        QCOMPARE(detractors, segments[2]);
    }

    // "caldaia " with a small letter and a trailing space must join "Caldaia": scores 10, 3 and 9
    // give (2 - 1) / 3 = +33. Kept apart, there would be three subjects and the first spelling
    // would stand at +100. The interval starts and ends on the same day, so both ends are
    // included.
    void rankingNpsPerSubject() {
        writeArchive(
            m_archive,
            {card("10/03/2025", "Caldaia", "10", "A"), card("10/03/2025", "caldaia ", "3", "B"),
             card("10/03/2025", "Caldaia", "9", "C"), card("10/03/2025", "Piega", "6", "D")});
        const Result r = build("10/03/2025", "10/03/2025");
        QCOMPARE(r.insight.subjects.size(), 2);
        QCOMPARE(r.insight.subjects[0].nps.scoreText(), QStringLiteral("+33"));
        QCOMPARE(r.insight.subjects[1].nps.scoreText(), QStringLiteral("-100"));
    }

    void earlierIntervalsInTheSamePass() {
        writeArchive(m_archive, {
                                    card("29/01/2024", "A", "9", "x"),   // before both
                                    card("02/02/2024", "A", "10", "x"),  // previous: 30/01-29/02
                                    card("29/02/2024", "A", "2", "x"),   // previous, leap day
                                    card("01/03/2024", "A", "8", "x"),   // the interval
                                    card("31/03/2024", "A", "10", "x"),  // the interval
                                    card("01/04/2024", "A", "0", "x"),   // after
                                    card("28/02/2023", "A", "4", "x"),   // before both
                                    card("01/03/2023", "A", "x", "x"),   // year before, unread
                                    card("15/03/2023", "A", "6", "x"),   // year before
                                    card("31/03/2023", "A", "9", "x"),   // year before
                                });
        // The card scored "x" lies outside the interval: it does not stop the summary.
        const Result r = build("01/03/2024", "31/03/2024");
        QVERIFY(r.complete);
        QCOMPARE(r.lines.size(), 2);
        // March has 31 days, so the previous interval is the 31 days that end on 29/02: two in
        // January and 29 in February. The year before keeps the same day and month instead of
        // counting days back.
        const Comparison& c = r.insight.comparison;
        QVERIFY(c.gathered);
        QCOMPARE(c.previous.intervalText, QStringLiteral("dal 30/01/2024 al 29/02/2024"));
        QCOMPARE(c.previous.tally.count, 2);
        // Scores 10 and 2 give (1 - 1) / 2 = 0, a real score that carries no sign.
        QCOMPARE(c.previous.tally.nps.scoreText(), QStringLiteral("0"));
        QCOMPARE(c.yearBefore.intervalText, QStringLiteral("dal 01/03/2023 al 31/03/2023"));
        // The card scored "x" is in the interval but not in this count; it shows up as the one
        // left out in the segments below.
        QCOMPARE(c.yearBefore.tally.count, 2);
        QCOMPARE(segmentsOf(c.yearBefore.tally.nps), (QList<int>{1, 0, 1, 1}));
        QCOMPARE(r.insight.current.count, 2);
        QCOMPARE(r.insight.nps.scoreText(), QStringLiteral("+50"));
    }

    void intervalsAtTheArchivesFirstAndLastDays() {
        writeArchive(m_archive,
                     {card("01/03/2024", "A", "9", "x"), card("31/03/2024", "A", "3", "x")});
        const Result r = build("01/03/2024", "31/03/2024");
        QCOMPARE(r.insight.comparison.previous.tally.count, 0);
        QCOMPARE(r.insight.comparison.yearBefore.tally.count, 0);
        // Scores 9 and 3 make the current NPS (1 - 1) / 2 = 0, while the previous interval holds
        // no card. The two must read differently: "0" for a score of nought, "n.d." for no score,
        // and no change between them.
        const QList<ComparedFigure> figures =
            compare(r.insight.current, r.insight.comparison.previous.tally);
        QCOMPARE(figures[2].now, QStringLiteral("0"));
        QCOMPARE(figures[2].before, QStringLiteral("n.d."));
        QVERIFY(figures[2].change.isEmpty());
        // The month after, compared with the archive's last month.
        const Result after = build("01/04/2024", "30/04/2024");
        QCOMPARE(after.insight.current.count, 0);
        QCOMPARE(after.insight.comparison.previous.tally.count, 1);  // 31/03 only (30 days)
    }

    void searchTextAppliesToTheEarlierIntervals() {
        writeArchive(m_archive, {card("01/02/2024", "Caldaia", "9", "x"),
                                 card("01/02/2024", "Piega", "9", "x"),
                                 card("01/03/2024", "Caldaia", "3", "x")});
        // Both February cards fall in the previous interval, so a count of 2 would mean that the
        // search text had been applied to the current interval alone. The small initial also shows
        // that case is ignored.
        const Result r = build("01/03/2024", "31/03/2024", CountMode::EveryCard, "caldaia");
        QCOMPARE(r.insight.comparison.previous.tally.count, 1);
    }

    void themesOfDetractorsAndPromoters() {
        writeArchive(m_archive, themeCards());
        const Result r = build("01/03/2025", "31/03/2025");
        const Themes& t = r.insight.themes;
        QVERIFY(t.gathered);
        QCOMPARE(t.detractorCards, 4);
        QCOMPARE(t.promoterCards, 4);
        // attesa: (4,5 / 5) / (1,5 / 5) = 3,0; personale: 3,5 / 2,5 = 1,4. "tempi" and "scortese"
        // are in two cards only.
        QCOMPARE(themeTexts(t.detractors), (QStringList{"attesa 4/1 3,0", "personale 3/2 1,4"}));
        // ottima: 4,5 / 0,5 = 9,0; "qualità ottima": 3,5 / 0,5 = 7,0; qualità: 4,5 / 2,5 = 1,8.
        QCOMPARE(themeTexts(t.promoters),
                 (QStringList{"ottima 4/0 9,0", "qualità ottima 3/0 7,0", "qualità 4/2 1,8"}));
    }

    void aThemeListsTheCardsThatHoldIt_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QList<int>>("cards");
        // The list takes cards of any score, so the passive at index 2 is here although the theme
        // counts leave it out.
        QTest::newRow("a word, in Feedback or Note") << "attesa" << QList<int>{0, 1, 2, 3, 5, 7};
        QTest::newRow("a phrase") << "qualità ottima" << QList<int>{4, 6, 8};
        // The theme typed by hand is brought to the form of the terms: capitals lowered and the
        // double space taken as one.
        QTest::newRow("as typed, with capitals") << "QUALITÀ  Ottima" << QList<int>{4, 6, 8};
        QTest::newRow("a phrase across punctuation is none")
            << "lunghissimi personale" << QList<int>{};
    }
    void aThemeListsTheCardsThatHoldIt() {
        QFETCH(QString, theme);
        QFETCH(QList<int>, cards);
        const Cards all = themeCards();
        writeArchive(m_archive, all);
        const CardLines lines =
            listedWithTheme(kProducts, m_archive, {{}, "01/03/2025", "31/03/2025"}, theme);
        // The sizes are compared first because QCOMPARE leaves the test when it fails, which keeps
        // cards[i] within range below. Card numbers start from 1 and the expected indexes from 0.
        QCOMPARE(lines.size(), cards.size());
        for (qsizetype i = 0; i < lines.size(); ++i)
            QCOMPARE(lines.cardNumber(i), qint32(cards[int(i)] + 1));
    }

    void termsOfOneCard_data() {
        QTest::addColumn<QString>("feedback");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("terms");
        // A dropped word also breaks the pair around it: "è" stands between "gentile" and
        // "arrivato" and "in" between "arrivato" and "ritardo", so "tecnico gentile" is the one
        // pair left.
        QTest::newRow("stop words out, pairs of neighbours")
            << "Il tecnico gentile è arrivato in ritardo"
            << "" << QStringList{"arrivato", "gentile", "ritardo", "tecnico", "tecnico gentile"};
        QTest::newRow("each term once, accents lowered") << "Caffè! CAFFÈ, caffè."
                                                         << "" << QStringList{"caffè"};
        QTest::newRow("an apostrophe splits, a single letter is no word")
            << "L'assistenza clienti"
            << "" << QStringList{"assistenza", "assistenza clienti", "clienti"};
        QTest::newRow("no pair across the two texts")
            << "prezzo alto"
            << "consegna" << QStringList{"alto", "consegna", "prezzo", "prezzo alto"};
        QTest::newRow("nothing to read") << ""
                                         << "" << QStringList{};
    }
    void termsOfOneCard() {
        QFETCH(QString, feedback);
        QFETCH(QString, note);
        QFETCH(QStringList, terms);
        // The reader works on Windows-1252 bytes, where an accented letter is a single byte, so
        // the texts are encoded first and the terms decoded again before the comparison.
        const QByteArray f = toWindows1252(feedback);
        const QByteArray n = toWindows1252(note);
        ThemeTerms read;
        read.read(f, n);
        QStringList got;
        for (std::string_view t : read.terms())
            got << fromWindows1252(QByteArrayView(t.data(), qsizetype(t.size())));
        // Lists are compared in order, so this also requires the terms to come out sorted, as in
        // "arrivato", "gentile", "ritardo".
        QCOMPARE(got, terms);
    }

    void summaryAloneGathersNeither() {
        writeArchive(m_archive, themeCards());
        Request request{{}, "01/03/2025", "31/03/2025"};
        request.compare = false;
        request.themes = false;
        const Result r = Summary::build(kProducts, m_archive, request);
        QVERIFY(!r.insight.comparison.gathered);
        QVERIFY(!r.insight.themes.gathered);
        // The NPS does not depend on the two switches: 4 promoters, 1 passive and 4 detractors are
        // still counted.
        QCOMPARE(r.insight.nps.counted(), 9);
    }

    void partsGiveWhatOneScanGives() {
        Cards cards;
        // One card in three goes to February, the previous interval, and the rest to March. A
        // customer comes back every 97 cards, so their cards are spread over the whole archive and
        // the latest must be found across parts. Ties occur too: cards 55 and 2771 are both
        // Cliente 55 on 28/03 at 10:15, with scores 0 and 10. The choice between them must not
        // depend on where the archive is cut, or the segments would differ.
        for (int i = 0; i < 3000; ++i) {
            const QString date = QStringLiteral("%1/03/2024").arg(1 + i % 28, 2, 10, QChar(u'0'));
            const QString older = QStringLiteral("%1/02/2024").arg(1 + i % 28, 2, 10, QChar(u'0'));
            cards << texts(card(i % 3 ? date : older, "A", QString::number(i % 11),
                                QStringLiteral("Cliente %1").arg(i % 97)),
                           i % 2 ? "attesa lunga" : "ottimo servizio");
        }
        writeArchive(m_archive, cards);
        Request request{{}, "01/03/2024", "31/03/2024"};
        request.countMode = CountMode::LatestPerCustomer;
        const Result one = buildInParts(kProducts, m_archive, request, 1);
        for (int parts : {2, 3, 4}) {
            const Result many = buildInParts(kProducts, m_archive, request, parts);
            QCOMPARE(segmentsOf(many.insight.nps), segmentsOf(one.insight.nps));
            QCOMPARE(segmentsOf(many.insight.comparison.previous.tally.nps),
                     segmentsOf(one.insight.comparison.previous.tally.nps));
            QCOMPARE(themeTexts(many.insight.themes.detractors),
                     themeTexts(one.insight.themes.detractors));
            QCOMPARE(many.insight.current.squares, one.insight.current.squares);
        }
        // Each of the 97 customers has cards in March, and the scores run from 0 to 10, so one
        // card per customer is counted. This fixed number keeps the test from passing on results
        // that are equal but empty.
        QCOMPARE(one.insight.nps.counted(), 97);
    }
};

// Runs the tests without creating an application object, so nothing here may need an event loop.
// The moc file is included below because the Q_OBJECT class is declared in this source and not in
// a header.
QTEST_APPLESS_MAIN(TestSummaryExtras)
#include "tst_summaryextras.moc"
