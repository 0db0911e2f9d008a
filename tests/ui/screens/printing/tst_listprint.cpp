// The printed lists of the find, recontact and summary screens, through the one shared print
// function each kind of screen calls, read back from the PDF that comes out of the printer; a
// summary's segment figures and its page of charts, a summary whose building stopped, and the
// progress of the pages being prepared, which the user may cancel.
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPdfWriter>
#include <QtTest>

#include "core/record/DateText.h"
#include "core/report/InsightReport.h"
#include "core/summary/SummaryBuilder.h"
#include "support/ExportFaults.h"
#include "support/PdfText.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/ListPrint.h"
#include "ui/widgets/ReportOutput.h"

namespace {

// A card line as the lists show it: fixed-width pieces joined by fixed separators.
QString cardLine(int i, const QString& cliente) {
    // With i = 1 the line reads 02/03/2025, 09:01 and votes of 1. The day i % 28 + 1 stays within
    // 1 to 28 and the votes within 0 to 10. The customer name is padded or cut to 28 characters,
    // so the columns line up whatever name a test passes. As the arg() calls are chained, a name
    // holding something like "%4" would be filled in by the next call; the names used here hold
    // none.
    return QStringLiteral(
               "Data: %1/03/2025  Ora: 09:%2  Cliente: %3  -  %4  Voto: %5  -  %6  Voto: %7")
        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'))
        .arg(cliente.leftJustified(28, QLatin1Char(' '), true))
        .arg(QStringLiteral("Prodotto %1").arg(i).leftJustified(28))
        .arg(QString::number(i % 11).leftJustified(2))
        .arg(QStringLiteral("Dipendente %1").arg(i).leftJustified(28))
        .arg(i % 11);
}

// Numbers start at 1 and each line carries its number in three names, so no two lines are alike
// and a line lost, repeated or moved shows up in a comparison.
QStringList cardLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << cardLine(i, QStringLiteral("Cliente %1").arg(i));
    return lines;
}

// Text read back from a PDF is compared through this on both sides: runs of blanks shrink to one
// and the ends are trimmed. Padding is therefore not tested there; the tests that care about it
// compare the texts of the prepared page instead.
QStringList simplified(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) out << line.simplified();
    return out;
}

const QSizeF kA4Landscape = PdfText::kA4Portrait.transposed();

// Scores of March to May 2025 with April left empty: 9, 10, 7, 6, 9 in March, 8, 4 in May;
// `everySubject` as for a summary without a search text.
Summary::Insight knownInsight(bool everySubject = false) {
    // The range takes in all of April although no score falls in it, which is how the tests get a
    // month with a label and no average.
    Summary::InsightAccumulator acc(DateText::key(u"01/03/2025"), DateText::key(u"31/05/2025"),
                                    everySubject);
    // The 31st comes before the 15th on purpose of no order: the expected figures group by month
    // and by vote. March averages 41 / 5 = 8,20 and May 12 / 2 = 6,00. By band there are three
    // votes of 9-10, two of 7-8 (7 and 8) and two of 0-6 (6 and 4), seven in all.
    const std::pair<const char16_t*, double> scores[] = {
        {u"03/03/2025", 9}, {u"04/03/2025", 10}, {u"05/03/2025", 7}, {u"31/03/2025", 6},
        {u"15/03/2025", 9}, {u"02/05/2025", 8},  {u"30/05/2025", 4}};
    // The key is dereferenced without a check, so each date in the table must be a valid one.
    for (const auto& [date, score] : scores) acc.add(*DateText::key(date), score, "Caldaia");
    return acc.finish();
}

// The size of each page of a PDF, in points.
QList<QSizeF> pageSizes(const QString& pdf, int pages) {
    // Given a page range, pdfinfo reports one numbered size line for each page; without it there
    // is a single line with no page number, which the pattern below would not match.
    const QString out = PdfText::run(
        QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                    QString::number(pages), pdf});
    QList<QSizeF> sizes;
    // The multiline option lets ^ match at the start of each line of the output and not just at
    // its very beginning.
    const QRegularExpression size(QStringLiteral("^Page\\s+\\d+ size:\\s+([\\d.]+) x ([\\d.]+)"),
                                  QRegularExpression::MultilineOption);
    for (auto it = size.globalMatch(out); it.hasNext();) {
        const auto m = it.next();
        sizes << QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble());
    }
    // A page whose size line was not recognised is simply absent, so a caller has to check the
    // length of the list before trusting a loop over it.
    return sizes;
}

// Whether every expected word is on the page, each as often as it is expected.
bool holdsWords(const QString& pageText, const QStringList& expected, QString* missing) {
    // The words form a pool from which each expected word takes one copy, so expecting "2" twice
    // needs two of them on the page. Order and surplus words are ignored, which suits a chart,
    // where the reading order of scattered labels means little.
    QStringList words =
        pageText.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& word : expected) {
        // Stops at the first word that cannot be taken; `missing` is written in this case alone
        // and keeps its former value on success.
        if (!words.removeOne(word)) {
            *missing = word;
            return false;
        }
    }
    return true;
}
// The date is the one init() sets on the environment's clock, so the two have to change together.
const QString kFooter = QStringLiteral("Stampa eseguita in data 14/12/2026");

}  // namespace

// Qt Test runs each private slot as a test and calls init() and cleanup() around it, once for
// every row where a slot of the same name ending in _data supplies rows. A test sets the answers
// and cancellations it wants on the environment, calls a print function, then reads what the
// environment recorded: messages, progress, print requests, prepared reports and PDF paths.
class TestListPrint : public QObject {
    Q_OBJECT

private:
    // Replaced for each run, so counts such as the number of messages or print requests start
    // afresh and can be compared as absolute numbers.
    std::unique_ptr<TestEnvironment> m_env;
    // One parent widget serves all the tests. Being a QWidget, it needs the application object to
    // exist before the test object is built.
    QWidget m_screen;

    // Gives an empty path unless exactly one PDF was printed, so an unexpected second print makes
    // the reading test fail instead of going unnoticed. A test that prints twice has to index the
    // list itself.
    QString onlyPdf() const {
        return m_env->printed.size() == 1 ? m_env->printed.first() : QString();
    }

    // A file that cannot be opened and an empty file both give an empty array, so a caller
    // comparing two results must first make sure that one of them holds something.
    static QByteArray fileBytes(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // A fixed clock makes the printed date predictable.
        m_env->clockNow = QDateTime(QDate(2026, 12, 14), QTime(11, 28, 8));
    }

    // Also runs when a test has failed and returned early. Without the reset, the assignment in
    // init() would build the new environment while the previous one was still alive.
    void cleanup() { m_env.reset(); }

    void listsPrintTitleLinesAndFooterOnA4Landscape_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("find screen") << ListReport::kTitoloTrovaChiamate;
        QTest::newRow("recontact screen") << ListReport::kTitoloRicontatta;
    }

    void listsPrintTitleLinesAndFooterOnA4Landscape() {
        QFETCH(QString, title);
        // Brackets, braces and angle signs could be taken for template expressions or markup. The
        // names must come out exactly as typed, "[DATE]" included.
        const QStringList lines{cardLine(1, QStringLiteral("Rossi [Mario]")),
                                cardLine(2, QStringLiteral("Bianchi {Anna} <x>")),
                                cardLine(3, QStringLiteral("Verdi [DATE]"))};
        QVERIFY(printList(&m_screen, title, lines));
        QVERIFY(m_env->messages.isEmpty());

        const PdfText::Info info = PdfText::info(onlyPdf());
        QCOMPARE(info.pages, 1);
        QVERIFY2(PdfText::sameSize(info.pageSize, kA4Landscape), qPrintable(info.raw));
        // Comparing the whole page as one list checks the order too, and fails on any extra line.
        QStringList expected{title};
        expected << simplified(lines) << kFooter;
        QCOMPARE(simplified(PdfText::lines(onlyPdf())), expected);
        // The body keeps every blank of the lines.
        QCOMPARE(m_env->printedReports.first().pages[0].texts(QStringLiteral("txtRiepilogo")),
                 lines);
    }

    // Unlike a summary, a list without lines is still printed. The title is written out in full
    // here, so the wording of the constant is checked as well.
    void anEmptyListPrintsTitleAndFooterOnly() {
        QVERIFY(printList(&m_screen, ListReport::kTitoloRicontatta, {}));
        QCOMPARE(PdfText::info(onlyPdf()).pages, 1);
        QCOMPARE(PdfText::lines(onlyPdf()),
                 (QStringList{QStringLiteral("Riepilogo clienti da ricontattare"), kFooter}));
    }

    void aLongListGoesOnOverThePagesWithTitleFirstAndFooterLast() {
        const QStringList lines = cardLines(120);
        QVERIFY(printList(&m_screen, ListReport::kTitoloTrovaChiamate, lines));
        const QString pdf = onlyPdf();
        QCOMPARE(PdfText::info(pdf).pages, 3);

        // Collects what is left of each page once title and footer are taken off, to be compared
        // with the input as a single run of lines.
        QStringList body;
        for (int page = 1; page <= 3; ++page) {
            QStringList printed = simplified(PdfText::lines(pdf, page));
            QVERIFY(!printed.isEmpty());
            // The counts come before the lines are taken off below, since taking them changes the
            // list. They show that the title is not repeated on later pages and that the footer
            // does not appear on earlier ones.
            QCOMPARE(printed.count(ListReport::kTitoloTrovaChiamate), page == 1 ? 1 : 0);
            QCOMPARE(printed.count(kFooter), page == 3 ? 1 : 0);
            // takeFirst() and takeLast() do two jobs: they check that title and footer stand at
            // the very edge of the text, and they remove them so that only list lines reach the
            // body.
            if (page == 1) QCOMPARE(printed.takeFirst(), ListReport::kTitoloTrovaChiamate);
            if (page == 3) QCOMPARE(printed.takeLast(), kFooter);  // straight after the last line
            body << printed;
        }
        // Every line once, in order, none lost or repeated at a page break.
        QCOMPARE(body, simplified(lines));
    }

    void aLineWiderThanTheBodyIsCutAtItsRightEdge() {
        QString digits;
        // The digits repeat 0 to 9, so the last one printed tells where the cut fell, and 250 of
        // them are more than the body can hold.
        for (int i = 0; i < 250; ++i) digits += QChar(u'0' + i % 10);
        // A following line shows whether the long one was cut or wrapped: a wrapped rest would
        // stand between the two.
        const QString after = QStringLiteral("Riga dopo");
        QVERIFY(printList(&m_screen, ListReport::kTitoloTrovaChiamate, {digits, after}));

        // The body is 273 mm wide; its font is fixed-pitch, so the cut falls after a whole
        // number of characters.
        ReportTemplate frxReport = ListReport::makeTemplate();
        const ReportObject* body = frxReport.findObject(QStringLiteral("txtRiepilogo"));
        // Serves as a measuring device, so that the font metrics are those of PDF output and not
        // of the screen.
        QPdfWriter device(m_env->file(QStringLiteral("misura.pdf")));
        const QFont font(ReportOutput::font(body->style), &device);
        // The calculation below multiplies a single character width, which holds only for a
        // fixed-pitch font. A proportional substitute on the test machine stops the test here
        // rather than giving a puzzling difference later.
        QVERIFY(QFontInfo(font).fixedPitch());
        const double advance = QFontMetricsF(font, &device).horizontalAdvance(QLatin1Char('0'));
        // Millimetres become inches, then device units, then characters; int() drops the character
        // that would fit only in part. For a width of 273 mm and a device of 1200 dpi that is
        // about 12898 units to divide by the advance.
        const int fitting = int(body->rect.width() / 25.4 * device.logicalDpiX() / advance);

        const QStringList printed = PdfText::lines(onlyPdf());
        // Title, cut line, following line and footer: a fifth line would mean that the long one
        // had wrapped.
        QCOMPARE(printed.size(), 4);
        QCOMPARE(printed[1], digits.left(fitting));
        QCOMPARE(printed[2], after);
        // Keeps the comparison above meaningful. Had the result been 250 or more, left() would
        // have returned the whole string and no cut would have been tested. The bounds stand for
        // characters between about 1,37 and 1,82 mm wide.
        QVERIFY(fitting > 150 && fitting < 200);
    }

    void aPdfThatCannotBeWrittenWholeLeavesTheOlderFile_data() {
        QTest::addColumn<qint64>("writtenBeforeTheDiskIsFull");
        QTest::addColumn<bool>("flushFails");
        QTest::newRow("no byte") << qint64{0} << false;
        QTest::newRow("part of the file") << qint64{1500} << false;
        // The number is not used in this row, because the flush branch of the test never reads it.
        QTest::newRow("every byte, the flush refused") << qint64{1} << true;
    }
    void aPdfThatCannotBeWrittenWholeLeavesTheOlderFile() {
        QFETCH(qint64, writtenBeforeTheDiskIsFull);
        QFETCH(bool, flushFails);
        const QStringList items{cardLine(1, QStringLiteral("Rossi Mario"))};
        m_env->confirmationAnswers = {true};
        QVERIFY(printSummary(&m_screen, QStringLiteral("Caffè"), items,
                             QStringLiteral("Dal 01/03/2025 al 31/03/2025"),
                             QStringLiteral("7,00")));
        // A copy of the prepared pages, written twice below: once to get a good file, once under a
        // fault.
        const PreparedReport report = m_env->printedReports.first();

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("riepilogo.pdf"));
        // This write must succeed before any fault is set, as it produces the older file that the
        // failing write has to leave alone.
        QVERIFY(ReportOutput::writePdf(report, path));
        const QByteArray older = fileBytes(path);
        // Guards the later comparison: if the file could not be read, both readings would be empty
        // and would count as equal.
        QVERIFY(older.startsWith("%PDF"));

        ExportFaults faults;
        // Either the flush or the writing fails, never both, so each row tests one way of failing.
        if (flushFails) {
            faults.countWrites();
            faults.failFlushes(EIO);
        } else {
            faults.failWritesAfter(writtenBeforeTheDiskIsFull);
        }
        QVERIFY(!ReportOutput::writePdf(report, path));
        QCOMPARE(fileBytes(path), older);
        // Hidden files are listed too, so a temporary file left behind by the failed write would
        // also be found.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("riepilogo.pdf")});
    }

    void aSummaryEndsWithSeparatorIntervalCountAndAverage() {
        // The subject, interval and average passed below have blanks around them, while the
        // expected texts have none at their ends: the print function has to trim all three. The
        // brackets within the subject stay.
        const QStringList items{cardLine(1, QStringLiteral("Rossi Mario")),
                                cardLine(2, QStringLiteral("Neri [Anna]")),
                                cardLine(3, QStringLiteral("Gialli Luca"))};
        m_env->confirmationAnswers = {true};
        QVERIFY(printSummary(&m_screen, QStringLiteral("  Caffè espresso [tazza] "), items,
                             QStringLiteral(" Dal 01/03/2025 al 31/03/2025 "),
                             QStringLiteral(" 7,67")));
        // A single message shows that the question is asked once and that a successful print adds
        // no notice of its own.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->messages[0].kind, QStringLiteral("confirmation"));
        QCOMPARE(m_env->messages[0].text,
                 QStringLiteral("Si vuole stampare il presente riepilogo?"));

        // The labels are padded to 27 characters so that the values start in one column; the
        // count, 3, is the number of items. This comparison is exact, blanks included.
        const QStringList body{
            items[0],
            items[1],
            items[2],
            QStringLiteral("- - - - - - - - - - - - - - - -"),
            QStringLiteral("INTERVALLO SELEZIONATO:    Dal 01/03/2025 al 31/03/2025"),
            QStringLiteral("TOTALE VOCI IN ELENCO      3"),
            QStringLiteral("MEDIA GRADIMENTO:          7,67"),
        };
        const PreparedPage& page = m_env->printedReports.first().pages[0];
        QCOMPARE(page.texts(QStringLiteral("txtRiepilogo")), body);
        QCOMPARE(page.texts(QStringLiteral("txtTitolo")),
                 QStringList{QStringLiteral("Indice di Gradimento Caffè espresso [tazza]")});

        QStringList expected{QStringLiteral("Indice di Gradimento Caffè espresso [tazza]")};
        expected << simplified(body) << kFooter;
        QCOMPARE(simplified(PdfText::lines(onlyPdf())), expected);
        QVERIFY2(PdfText::sameSize(PdfText::info(onlyPdf()).pageSize, kA4Landscape),
                 qPrintable(PdfText::info(onlyPdf()).raw));
    }

    void aSummaryWithItsFiguresAddsSegmentLinesAndAPageOfCharts() {
        const Summary::Insight insight = knownInsight();
        const QStringList items{cardLine(1, QStringLiteral("Rossi Mario")),
                                cardLine(2, QStringLiteral("Neri Anna"))};
        // No confirmation answer is set here and the print is still expected to go ahead, so the
        // environment answers yes by default. The average is passed as finished text and printed
        // as it is: "7,33" is not the mean of the seven scores, which would be 53 / 7 = 7,57.
        QVERIFY(printSummary(&m_screen, QStringLiteral("Caldaia"), items,
                             QStringLiteral("Dal   01/03/2025   al   31/05/2025"),
                             QStringLiteral("7,33"), &insight));
        const QString pdf = onlyPdf();
        QCOMPARE(PdfText::info(pdf).pages, 2);
        const QList<QSizeF> sizes = pageSizes(pdf, 2);
        QCOMPARE(sizes.size(), 2);
        for (const QSizeF& size : sizes) QVERIFY(PdfText::sameSize(size, kA4Landscape));

        // Page one: the list, the four closing lines, then the figures, then the footer.
        QStringList body = items;
        // Three votes of seven make 42,9% and two make 28,6%; each share is rounded by itself, so
        // the three add up to 100,1. The reduced sample line appears because seven votes are fewer
        // than 30.
        body << QStringLiteral("- - - - - - - - - - - - - - - -")
             << QStringLiteral("INTERVALLO SELEZIONATO:    Dal   01/03/2025   al   31/05/2025")
             << QStringLiteral("TOTALE VOCI IN ELENCO      2")
             << QStringLiteral("MEDIA GRADIMENTO:          7,33")
             << QStringLiteral("NUMERO VOTI:               7")
             << QStringLiteral("SODDISFATTI (9-10):        42,9% (3)")
             << QStringLiteral("NEUTRALI (7-8):            28,6% (2)")
             << QStringLiteral("INSODDISFATTI (0-6):       28,6% (2)")
             << QStringLiteral("CAMPIONE RIDOTTO: MENO DI 30 VOTI, PERCENTUALI POCO INDICATIVE")
             // (3 - 2) / 7 = 14,3; sqrt((5/7 - 1/49) / 7) x 196 = 61,7.
             << QStringLiteral("NPS (DA -100 A +100):      +14  ± 62 punti")
             << QStringLiteral("PROMOTORI (9-10):          42,9% (3)")
             << QStringLiteral("PASSIVI (7-8):             28,6% (2)")
             << QStringLiteral("DETRATTORI (0-6):          28,6% (2)")
             << QStringLiteral("VOTI CONTATI PER L'NPS:    7 (ogni scheda)");
        const PreparedReport& report = m_env->printedReports.first();
        QCOMPARE(report.pages[0].texts(QStringLiteral("txtRiepilogo")), body);
        QStringList firstPage{QStringLiteral("Indice di Gradimento Caldaia")};
        firstPage << simplified(body) << kFooter;
        QCOMPARE(simplified(PdfText::lines(pdf, 1)), firstPage);

        // Page two: the values behind both charts, as text.
        const PreparedPage& charts = report.pages[1];
        // One count for each vote from 0 to 10: one each for 4, 6, 7, 8 and 10, two for 9, and a
        // written "0" for the votes nobody gave.
        const QStringList counts{"0", "0", "0", "0", "1", "0", "1", "1", "1", "2", "1"};
        QCOMPARE(charts.texts(InsightReport::kValoreBarra), counts);
        QCOMPARE(charts.texts(InsightReport::kVoto),
                 (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}));
        // April keeps its label on the axis, but the next comparison expects just two values: an
        // empty month has no average, which is not the same as an average of 0.
        QCOMPARE(charts.texts(InsightReport::kPeriodo),
                 (QStringList{"mar 2025", "apr 2025", "mag 2025"}));
        QCOMPARE(charts.texts(InsightReport::kValorePunto), (QStringList{"8,20", "6,00"}));
        QCOMPARE(charts.texts(InsightReport::kTitolo),
                 QStringList{QStringLiteral(
                     "Indice di Gradimento Caldaia: distribuzione e andamento dei voti")});
        QString missing;
        QStringList words = QStringLiteral(
                                "Indice di Gradimento Caldaia: distribuzione e "
                                "andamento dei voti 42,9% (3) 28,6% (2) mar 2025 apr "
                                "2025 mag 2025 8,20 6,00 Andamento per mese")
                                .split(QLatin1Char(' '));
        // The counts bring in "0" five times and "1" five times, and each must be found as a
        // separate word. The added "10" can come only from a label, as no count is that high.
        words << counts << QStringLiteral("10");
        QVERIFY2(holdsWords(PdfText::text(pdf, 2), words, &missing), qPrintable(missing));

        // Bars as tall as their counts (the 9 twice the others); the line through March
        // (8,20) and May (6,00) stands where the scale puts those values.
        QList<double> heights;
        // Holds the points of the average line, in the order in which they are drawn.
        QList<QPointF> line;
        for (const PreparedItem& item : charts.items) {
            if (item.objectName == InsightReport::kBarra) heights << item.rect.height();
            if (item.objectName == InsightReport::kAndamento) line = item.points;
        }
        // Only votes that were given have a bar, so the six heights belong to 4, 6, 7, 8, 9 and 10
        // in that order. Index 4 is therefore the vote 9, the one with two scores.
        QCOMPARE(heights.size(), 6);
        for (int i : {0, 1, 2, 3, 5}) QCOMPARE(heights[i], heights[0]);
        QCOMPARE(heights[4], 2 * heights[0]);
        double scaleAt0 = 0;
        double scaleAt10 = 0;
        for (const PreparedItem& item : charts.items) {
            // The same texts "0" and "10" also appear as labels of the votes under the bars, so
            // the object name has to be checked before the text.
            if (item.objectName != QLatin1String("txtScalaMedie")) continue;
            if (item.text == QLatin1String("0")) scaleAt0 = item.rect.center().y();
            if (item.text == QLatin1String("10")) scaleAt10 = item.rect.center().y();
        }
        // The y axis grows downwards, so 10 lies at the smaller value. The check also fails if
        // neither label was found, since both would still be 0.
        QVERIFY(scaleAt10 < scaleAt0);
        // March and May are joined directly: April neither adds a point nor pulls the line down to
        // zero.
        QCOMPARE(line.size(), 2);
        QVERIFY(line[1].x() > line[0].x());
        // An average of 8,20 stands at 82% of the way from 0 to 10. With the 0 at y = 100 and the
        // 10 at y = 20, that would be 100 - 0,82 x 80 = 34,4, and May's 6,00 would be at 52.
        QVERIFY(qAbs(line[0].y() - (scaleAt0 + 0.82 * (scaleAt10 - scaleAt0))) < 1e-6);
        QVERIFY(qAbs(line[1].y() - (scaleAt0 + 0.60 * (scaleAt10 - scaleAt0))) < 1e-6);
    }

    // The list page keeps its title with the dashes of a summary of every subject; the page of
    // charts names what it shows in words.
    void theChartPageTitleReadsWellWithAndWithoutASearchText_data() {
        QTest::addColumn<QString>("subjectLabel");
        QTest::addColumn<bool>("everySubject");
        QTest::addColumn<QString>("listTitle");
        QTest::addColumn<QString>("chartTitle");
        // The blanks around the subject must be gone from both titles.
        QTest::newRow("search text")
            << QStringLiteral(" Caldaia ") << false
            << QStringLiteral("Indice di Gradimento Caldaia")
            << QStringLiteral("Indice di Gradimento Caldaia: distribuzione e andamento dei voti");
        QTest::newRow("every subject")
            << QStringLiteral("- - -") << true << QStringLiteral("Indice di Gradimento - - -")
            << QStringLiteral(
                   "Indice di Gradimento complessivo: distribuzione e andamento dei voti");
    }
    void theChartPageTitleReadsWellWithAndWithoutASearchText() {
        QFETCH(QString, subjectLabel);
        QFETCH(bool, everySubject);
        QFETCH(QString, listTitle);
        QFETCH(QString, chartTitle);
        const Summary::Insight insight = knownInsight(everySubject);
        QVERIFY(printSummary(&m_screen, subjectLabel, cardLines(2),
                             QStringLiteral("Dal   01/03/2025   al   31/05/2025"),
                             QStringLiteral("7,33"), &insight));
        const PreparedReport& report = m_env->printedReports.first();
        QCOMPARE(report.pages.size(), 2);
        QCOMPARE(report.pages[0].texts(QStringLiteral("txtTitolo")), QStringList{listTitle});
        QCOMPARE(report.pages[1].texts(InsightReport::kTitolo), QStringList{chartTitle});
        // Repeats the check on the PDF itself, where the title must be the first line read on the
        // second page.
        QCOMPARE(PdfText::lines(onlyPdf(), 2).first().simplified(), chartTitle);
    }

    // When the building stopped, the figures beside the list cover only the cards read: the
    // sheet is the list with its closing lines as the screen shows them, and the screen's
    // notice that the archive could not be read to the end; no figures, no page of charts.
    void aStoppedSummaryPrintsItsListAndTheNoticeOnly_data() {
        QTest::addColumn<bool>("withFigures");
        // Both rows expect the same sheet: passing figures must make no difference once the
        // building has stopped.
        QTest::newRow("figures of the cards read") << true;
        QTest::newRow("no figures") << false;
    }
    void aStoppedSummaryPrintsItsListAndTheNoticeOnly() {
        QFETCH(bool, withFigures);
        const Summary::Insight insight = knownInsight(true);
        const QStringList items = cardLines(2);
        // The last argument, false, marks the summary as stopped. Interval and average still print
        // just as they were passed, even as a date pattern and "0,00".
        QVERIFY(printSummary(&m_screen, QStringLiteral("- - -"), items,
                             QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"), QStringLiteral("0,00"),
                             withFigures ? &insight : nullptr, false));
        QStringList body = items;
        body << QStringLiteral("- - - - - - - - - - - - - - - -")
             << QStringLiteral("INTERVALLO SELEZIONATO:    Dal gg/mm/aaaa al gg/mm/aaaa")
             << QStringLiteral("TOTALE VOCI IN ELENCO      2")
             << QStringLiteral("MEDIA GRADIMENTO:          0,00") << Summary::kLetturaInterrotta;
        const PreparedReport& report = m_env->printedReports.first();
        QCOMPARE(report.pages.size(), 1);
        QCOMPARE(report.pages[0].texts(QStringLiteral("txtRiepilogo")), body);
        QStringList expected{QStringLiteral("Indice di Gradimento - - -")};
        expected << simplified(body) << kFooter;
        QCOMPARE(simplified(PdfText::lines(onlyPdf())), expected);
    }

    // The pages are prepared under a progress of one step a page, which the user may cancel:
    // then no print dialog comes and nothing is said, as when the dialog itself is cancelled.
    void preparingThePagesShowsItsProgress() {
        QVERIFY(printList(&m_screen, ListReport::kTitoloTrovaChiamate, cardLines(120)));
        QCOMPARE(m_env->progressTexts, QStringList{ReportOutput::kPreparazioneStampa});
        // One step for each of the three pages that 120 lines need, counted from 1 up to the
        // total.
        QCOMPARE(m_env->progressSteps, (QList<qint64>{1, 2, 3}));
        QCOMPARE(m_env->progressTotal, qint64(3));
        QCOMPARE(m_env->progressEnded, 1);
        QCOMPARE(PdfText::info(onlyPdf()).pages, 3);
    }

    void cancellingThePreparationPrintsNothingAndSaysNothing_data() {
        QTest::addColumn<QString>("screen");
        QTest::newRow("find list") << QStringLiteral("find");
        QTest::newRow("summary") << QStringLiteral("summary");
        QTest::newRow("summary with its charts") << QStringLiteral("charts");
    }
    void cancellingThePreparationPrintsNothingAndSaysNothing() {
        QFETCH(QString, screen);
        // The cancel comes at the second step, and 120 lines need more than two pages, so there is
        // still a page left that must not be prepared.
        m_env->cancelProgressAt = 2;
        const Summary::Insight insight = knownInsight(true);
        // The figures are passed in the "charts" row alone; the plain summary row gets a null
        // pointer and so has no page of charts.
        const bool printed =
            screen == u"find"
                ? printList(&m_screen, ListReport::kTitoloTrovaChiamate, cardLines(120))
                : printSummary(&m_screen, QStringLiteral("- - -"), cardLines(120),
                               QStringLiteral("Dal   01/03/2025   al   31/05/2025"),
                               QStringLiteral("7,33"), screen == u"charts" ? &insight : nullptr);
        QVERIFY(!printed);
        QCOMPARE(m_env->progressSteps, (QList<qint64>{1, 2}));  // no page after the cancel
        QCOMPARE(m_env->progressEnded, 1);
        // Zero requests show that the print dialog was never reached, unlike a cancel in the
        // dialog itself, which counts as a request.
        QCOMPARE(m_env->printRequests, 0);
        QVERIFY(m_env->printed.isEmpty());
        // A summary asks its question before the pages are prepared, so that message is already
        // there when the cancel comes; a list asks nothing.
        QCOMPARE(m_env->messages.size(), screen == u"find" ? 0 : 1);  // the confirmation alone
    }

    void aSummaryOfEverySubjectPrintsTheDashes() {
        // The interval is a null string here. The size of 5 checked below, one card and four
        // closing lines, shows that the interval line is kept even with nothing to show.
        QVERIFY(printSummary(&m_screen, QStringLiteral("- - -"), cardLines(1), QString(),
                             QStringLiteral("8,00")));
        QCOMPARE(PdfText::lines(onlyPdf()).first(), QStringLiteral("Indice di Gradimento - - -"));
        QCOMPARE(
            m_env->printedReports.first().pages[0].texts(QStringLiteral("txtRiepilogo")).size(), 5);
    }

    void anEmptySummaryOnlyWarns() {
        QVERIFY(!printSummary(&m_screen, QStringLiteral("Caffè"), {}, QStringLiteral("Dal"),
                              QStringLiteral("0,00")));
        // The single message is the warning, so the check for an empty list comes before the
        // question and the user is not asked to confirm a print that cannot be made.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->messages[0].kind, QStringLiteral("warning"));
        QCOMPARE(m_env->messages[0].text,
                 QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene "
                                "nessuna voce."));
        QCOMPARE(m_env->printRequests, 0);
        QVERIFY(m_env->printed.isEmpty());
    }

    void answeringNoPrintsNothing() {
        // Refusing ends the matter there: the question remains the last message and no dialog is
        // requested.
        m_env->confirmationAnswers = {false};
        QVERIFY(!printSummary(&m_screen, QStringLiteral("Caffè"), cardLines(3),
                              QStringLiteral("Dal"), QStringLiteral("7,00")));
        QCOMPARE(m_env->lastKind(), QStringLiteral("confirmation"));
        QCOMPARE(m_env->printRequests, 0);
        QVERIFY(m_env->printed.isEmpty());
    }

    void aCancelledPrintDialogPrintsNothingAndSaysNothing() {
        m_env->cancelPrint = true;
        QVERIFY(!printList(&m_screen, ListReport::kTitoloTrovaChiamate, cardLines(3)));
        m_env->confirmationAnswers = {true};
        QVERIFY(!printSummary(&m_screen, QStringLiteral("Caffè"), cardLines(3),
                              QStringLiteral("Dal"), QStringLiteral("7,00")));
        // Both calls got as far as the dialog, so the empty list of PDFs below is due to the
        // cancel and not to an earlier stop.
        QCOMPARE(m_env->printRequests, 2);
        QVERIFY(m_env->printed.isEmpty());
        QCOMPARE(m_env->messages.size(), 1);  // the confirmation alone
    }

    void eachPrintStartsFromTheDesignedTemplate() {
        // The long list comes first so that anything it left in a shared template, such as lines,
        // title or extra pages, would show in the short print that follows.
        QVERIFY(printList(&m_screen, ListReport::kTitoloTrovaChiamate, cardLines(80)));
        QVERIFY(printList(&m_screen, ListReport::kTitoloRicontatta, cardLines(1)));
        QCOMPARE(m_env->printed.size(), 2);
        QCOMPARE(PdfText::info(m_env->printed[1]).pages, 1);
        // The second PDF must hold its own title, one line and the footer, with nothing of the 80
        // lines before it.
        QCOMPARE(simplified(PdfText::lines(m_env->printed[1])),
                 (QStringList{ListReport::kTitoloRicontatta, cardLines(1).first().simplified(),
                              kFooter}));
    }
};

// Creates the application before the test object, which the widget member relies on. The moc
// output is included after it because a Q_OBJECT class defined in a .cpp file needs its generated
// code in the same source.
QTEST_MAIN(TestListPrint)
#include "tst_listprint.moc"
