// The report layer without a printer: finding objects, heights in engine units, the layout of
// bands on pages, the one evaluated expression and the placing of the two templates.
#include <QtTest>
#include <optional>

#include "core/report/CardReport.h"
#include "core/report/ListReport.h"
#include "core/report/Pagination.h"
#include "core/report/ReportTemplate.h"
#include "core/report/TextCut.h"

namespace {

// A fixed day, because the footer prints the date given to prepare and its text is compared with
// 14/12/2026.
const QDate kToday(2026, 12, 14);

// Each line has its own text, "Riga 001" and so on, so a line lost, repeated or out of order shows
// up when the printed lines are compared.
QStringList numberedLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Riga %1").arg(i, 3, 10, QLatin1Char('0'));
    return lines;
}

// A copy: allItems() builds its list on each call.
std::optional<PreparedItem> firstText(const PreparedPage& page, const QString& objectName) {
    for (const PreparedItem& item : page.allItems()) {
        if (item.kind == PreparedItem::Kind::Text && item.objectName == objectName) return item;
    }
    return std::nullopt;
}

// Finds the end of the last line placed for an object on this page. The result is -1 when the page
// has no item of that object, and callers test for a negative value.
double lowestBottom(const PreparedPage& page, const QString& objectName) {
    double bottom = -1;
    for (const PreparedItem& item : page.allItems()) {
        if (item.objectName == objectName) bottom = std::max(bottom, item.rect.bottom());
    }
    return bottom;
}

}  // namespace

class TestReportLayout : public QObject {
    Q_OBJECT

private slots:
    void objectsAndBandsAreFoundByName() {
        ReportTemplate list = ListReport::makeTemplate();
        QVERIFY(list.findObject(QStringLiteral("txtTitolo")));
        QVERIFY(list.findObject(QStringLiteral("txtRiepilogo")));
        QVERIFY(list.findObject(QStringLiteral("txtPagina")));
        QVERIFY(list.findBand(QStringLiteral("MasterData")));
        // Bands and objects have separate lookups: the name of one must not be found as the other,
        // and an unknown name gives null.
        QVERIFY(!list.findObject(QStringLiteral("MasterData")));
        QVERIFY(!list.findBand(QStringLiteral("txtRiepilogo")));
        QVERIFY(!list.findObject(QStringLiteral("txtInesistente")));

        ReportTemplate card = CardReport::makeTemplate();
        // The card's value objects are reached by the names held in CardReport::rows(), so a row
        // whose name is absent from the template would leave its value with nowhere to go.
        for (const CardReport::Row& row : CardReport::rows()) {
            QVERIFY2(card.findObject(row.valueObject), qPrintable(row.valueObject));
        }
        QVERIFY(card.findObject(QStringLiteral("txtCalce")));
        QVERIFY(card.findObject(QStringLiteral("titArcataSup")));
    }

    void heightsAreSetInEngineUnits() {
        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(list, QStringLiteral("Titolo"), numberedLines(7));
        const ReportObject* body = list.findObject(QStringLiteral("txtRiepilogo"));
        const ReportBand* band = list.findBand(QStringLiteral("MasterData"));
        QCOMPARE(body->lines.size(), 7);
        // Seven lines of 12.822 units make 89.754. The band adds 10 units of space under them,
        // 99.754 in all, while the rectangle holds the same body height in millimetres, about
        // 23.747.
        QVERIFY(qAbs(body->height() - 7 * 12.822) < 1e-9);
        QVERIFY(qAbs(band->height() - (7 * 12.822 + 10)) < 1e-9);
        // 96 units are one inch.
        QVERIFY(qAbs(body->rect.height() - 7 * 12.822 * 25.4 / 96) < 1e-9);
    }

    void aTextShowsOnlyTheLinesItsHeightHolds() {
        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(list, QStringLiteral("Titolo"), numberedLines(5));
        // This must come after fill, which sets the height from the number of lines. The object
        // still holds five lines, but 25.644 units have room for two, and the other three must be
        // dropped, not carried to another page.
        list.findObject(QStringLiteral("txtRiepilogo"))->setHeight(2 * 12.822);
        list.prepare(kToday);
        QCOMPARE(list.prepared().pages.size(), 1);
        QCOMPARE(list.prepared().pages[0].texts(QStringLiteral("txtRiepilogo")), numberedLines(2));
    }

    // Landscape A4 inside 10 mm margins is 190 mm tall; the title band takes 8 mm and each
    // body line 12.822 units (3.3925 mm), so 53 lines fit under the title and 56 on a page of
    // their own; the body ends with 10 units of space and the footer band is 8 mm tall.
    void longListsContinueLineByLineOnTheNextPages_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<QList<int>>("linesPerPage");
        QTest::addColumn<int>("footerPage");

        // A body without lines still gives one page, with title and footer on it.
        QTest::newRow("empty body") << 0 << QList<int>{0} << 0;
        QTest::newRow("one line") << 1 << QList<int>{1} << 0;
        // 8 mm of title, 169.62 of lines, 2.65 of space and 8 of footer come to 188.27, within
        // 190. One more line makes 191.66, which sends the footer alone to the next page.
        QTest::newRow("footer still fits") << 50 << QList<int>{50} << 0;
        QTest::newRow("footer moves on") << 51 << QList<int>{51} << 1;
        // The text ends at 187.80 mm but the space under it would end at 190.45, so the band is
        // cut after its last line has been placed. The second page then holds no body line, only
        // the footer.
        QTest::newRow("only the space under the body moves on") << 53 << QList<int>{53} << 1;
        QTest::newRow("one line over") << 54 << QList<int>{53, 1} << 1;
        QTest::newRow("three pages") << 120 << QList<int>{53, 56, 11} << 2;
        // 56 lines take 189.98 of the 190 mm, so the space under them cannot follow on the same
        // page and the footer lands on a third.
        QTest::newRow("full second page") << 109 << QList<int>{53, 56} << 2;
    }

    void longListsContinueLineByLineOnTheNextPages() {
        QFETCH(int, lines);
        QFETCH(QList<int>, linesPerPage);
        QFETCH(int, footerPage);

        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(list, QStringLiteral("Riepilogo sondaggi"), numberedLines(lines));
        const PreparedReport& report = list.prepare(kToday);
        // The footer may stand on a page beyond the last body line, so the page count is the
        // larger of the two needs. For 53 lines the list has one entry but footerPage is 1, which
        // makes two pages.
        QCOMPARE(report.pages.size(), qMax(linesPerPage.size(), qsizetype(footerPage + 1)));

        QStringList printed;
        for (int p = 0; p < report.pages.size(); ++p) {
            const PreparedPage& page = report.pages[p];
            const QStringList body = page.texts(QStringLiteral("txtRiepilogo"));
            // Pages past the end of linesPerPage must carry no body text.
            QCOMPARE(body.size(), p < linesPerPage.size() ? linesPerPage[p] : 0);
            printed << body;
            // The title bar only on the first page, the footer bar only on its own page.
            QCOMPARE(page.texts(QStringLiteral("txtTitolo")).size(), p == 0 ? 1 : 0);
            QCOMPARE(page.texts(QStringLiteral("txtPagina")).size(), p == footerPage ? 1 : 0);
            // Nothing is placed below the printable area.
            for (const PreparedItem& item : page.allItems()) {
                QVERIFY2(item.rect.bottom() <= 190 + 1e-6, qPrintable(item.objectName));
            }
        }
        // The counts per page do not show which lines were printed; joining the pages again proves
        // that each line came once and in order.
        QCOMPARE(printed, numberedLines(lines));

        // The footer comes straight after the body: 2 mm into its band, the band starting
        // where the body band (last line and the space under it) ends, or at the page top.
        const PreparedPage& last = report.pages[footerPage];
        const std::optional<PreparedItem> footer = firstText(last, QStringLiteral("txtPagina"));
        QVERIFY(footer);
        const double footerTop = footer->rect.top();
        const double bodyBottom = lowestBottom(last, QStringLiteral("txtRiepilogo"));
        // With everything on one page the place follows from the sums alone. For 50 lines the body
        // band is 172.27 mm, so the footer text is at 8 + 172.27 + 2 = 182.27.
        if (footerPage == 0) {
            const double bodyBand = lines * 12.822 * 25.4 / 96 + 10 * 25.4 / 96;
            QVERIFY(qAbs(footerTop - (8 + bodyBand + 2)) < 1e-6);
        } else if (bodyBottom >= 0) {
            QVERIFY(qAbs(footerTop - (bodyBottom + 10 * 25.4 / 96 + 2)) < 1e-6);
        } else {
            // Here no body line precedes the footer, only what remains of the space under the
            // body. How much of it was left on the page before is not fixed, so the test sets just
            // an upper limit: the full 10 units and the 2 mm inside the footer band.
            QVERIFY(footerTop < 2 + 10 * 25.4 / 96 + 1e-6);
        }
        const std::optional<PreparedItem> title =
            firstText(report.pages[0], QStringLiteral("txtTitolo"));
        QVERIFY(title);
        QCOMPARE(title->rect.top(), 1.0);
    }

    // The bands are laid on pages 100 high with whole numbers, so each expected place can be
    // worked out by hand.
    void bandsMoveOrSplitAsTheyMust_data() {
        QTest::addColumn<QList<Pagination::BandExtent>>("bands");
        QTest::addColumn<QString>("expected");  // per page: band:from-to@y, pages split by "|"

        using Pagination::BandExtent;
        const BandExtent title{10, false, {}};
        const BandExtent footer{10, false, {}};
        // Ten lines of 10 from 5 into the band, 5 of space under them.
        const BandExtent body{110, true, {{5, 10, 10}}};
        QTest::newRow("all on one page")
            << QList<BandExtent>{title, BandExtent{30, true, {{0, 10, 3}}}, footer}
            << QStringLiteral("0:0-10@0 1:0-30@10 2:0-10@40");
        // Under the title 90 is left. The line from 75 to 85 fits and the one from 85 to 95 does
        // not, so the cut is at 85. The other 25, two lines and the space, open the next page and
        // the footer follows at 25.
        QTest::newRow("body cut between two lines")
            << QList<BandExtent>{title, body, footer}
            << QStringLiteral("0:0-10@0 1:0-85@10|1:85-110@0 2:0-10@25");
        // The first band leaves 5, too little for the footer of 10, and the footer moves as a
        // whole.
        QTest::newRow("a band that cannot break moves whole")
            << QList<BandExtent>{BandExtent{95, false, {}}, footer}
            << QStringLiteral("0:0-95@0|1:0-10@0");
        // Only 8 is left and the first line ends at 15, so nothing of the body is placed there,
        // not even the 5 of space above that line. On its own page the body is cut at 95, where
        // the last line would need to reach 105.
        QTest::newRow("no line fits what is left: the body starts on the next page")
            << QList<BandExtent>{BandExtent{92, false, {}}, body}
            << QStringLiteral("0:0-92@0|1:0-95@0|1:95-110@0");
        // The line starts at the top of the page, so moving it on would not help. It is cut at the
        // page height and the other 50 continue on the next page.
        QTest::newRow("a line taller than a page is cut through")
            << QList<BandExtent>{BandExtent{150, true, {{0, 150, 1}}}}
            << QStringLiteral("0:0-100@0|0:100-150@0");
    }

    void bandsMoveOrSplitAsTheyMust() {
        QFETCH(QList<Pagination::BandExtent>, bands);
        QFETCH(QString, expected);
        QStringList pages;
        for (const auto& pieces : Pagination::paginate(bands, 100)) {
            QStringList placed;
            for (const Pagination::Piece& p : pieces) {
                // The default number format prints whole doubles without decimals, which is what
                // lets the expected strings say 10 and not 10.0.
                placed
                    << QStringLiteral("%1:%2-%3@%4").arg(p.band).arg(p.from).arg(p.to).arg(p.pageY);
            }
            pages << placed.join(QLatin1Char(' '));
        }
        QCOMPARE(pages.join(QLatin1Char('|')), expected);
    }

    // Titles and body lines are data and may contain brackets, braces or tags, which must be
    // printed as they are. Only the [DATE] in the footer is replaced by the day given to prepare,
    // written dd/MM/yyyy.
    void onlyTheDateInTheFooterIsEvaluated() {
        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(
            list, QStringLiteral("Riepilogo [DATE] di [Rossi]"),
            {QStringLiteral("Cliente: [DATE] {1+1} <b>"), QStringLiteral("[Bianchi]")});
        const PreparedReport& report = list.prepare(kToday);
        const PreparedPage& page = report.pages[0];
        QCOMPARE(page.texts(QStringLiteral("txtTitolo")),
                 QStringList{QStringLiteral("Riepilogo [DATE] di [Rossi]")});
        QCOMPARE(page.texts(QStringLiteral("txtRiepilogo")),
                 (QStringList{QStringLiteral("Cliente: [DATE] {1+1} <b>"),
                              QStringLiteral("[Bianchi]")}));
        QCOMPARE(page.texts(QStringLiteral("txtPagina")),
                 QStringList{QStringLiteral("Stampa eseguita in data 14/12/2026")});
        // The template keeps its expression for the next print.
        QCOMPARE(list.findObject(QStringLiteral("txtPagina"))->text(),
                 QStringLiteral("Stampa eseguita in data [DATE]"));
        // If the first print had written its date into the template, this one would show the old
        // day. The new pages are read through prepared(), not through the references taken before
        // this call.
        list.prepare(QDate(2027, 1, 2));
        QCOMPARE(list.prepared().pages[0].texts(QStringLiteral("txtPagina")),
                 QStringList{QStringLiteral("Stampa eseguita in data 02/01/2027")});
    }

    void prepareDiscardsTheEarlierPages() {
        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(list, QStringLiteral("Primo"), numberedLines(120));
        QCOMPARE(list.prepare(kToday).pages.size(), 3);
        // The body shrinks from 120 lines to one, so pages, title or lines kept from the first
        // print would show in the counts and texts below.
        ListReport::fill(list, QStringLiteral("Secondo"), {QStringLiteral("Sola riga")});
        const PreparedReport& again = list.prepare(kToday);
        QCOMPARE(again.pages.size(), 1);
        QCOMPARE(again.pages[0].texts(QStringLiteral("txtTitolo")),
                 QStringList{QStringLiteral("Secondo")});
        QCOMPARE(again.pages[0].texts(QStringLiteral("txtRiepilogo")),
                 QStringList{QStringLiteral("Sola riga")});
    }

    // Prepares a card with two values filled in and measures the boxes, labels and the vertical
    // line on its single page.
    void cardRowsStandInOneColumnOfBoxes() {
        ReportTemplate card = CardReport::makeTemplate();
        CardPrintValues values;
        values.txtData = QStringLiteral("05 Marzo 2024");
        values.txtOperatore = QStringLiteral("Laura Verdi");
        CardReport::fill(card, values, QStringLiteral("piede"));
        const PreparedReport& report = card.prepare(kToday);
        QCOMPARE(report.name, QStringLiteral("Scheda sondaggio"));
        QCOMPARE(report.page.orientation, PageOrientation::Portrait);
        // Portrait A4 is 210 by 297 mm, less 10 mm of margin on each side.
        QCOMPARE(report.page.printable(), QSizeF(190, 277));
        QCOMPARE(report.pages.size(), 1);
        const PreparedPage& page = report.pages[0];

        QRectF titleBox;
        QRectF footerBox;
        QRectF separator;
        QList<QRectF> rowBoxes;
        for (const PreparedItem& item : page.allItems()) {
            if (item.kind == PreparedItem::Kind::Line) separator = item.rect;
            if (item.kind != PreparedItem::Kind::Box) continue;
            // The title and footer boxes are told apart by their fill, and a box of any other
            // colour counts as a row. A further box in a new colour would therefore change the
            // count of 15 and shift the row indexes.
            if (item.fill == QStringLiteral("lightsteelblue"))
                titleBox = item.rect;
            else if (item.fill == QStringLiteral("gold"))
                footerBox = item.rect;
            else
                rowBoxes << item.rect;
        }
        // This has to come before first() and last() are used: a failed comparison leaves the
        // test, so an empty list is never read.
        QCOMPARE(rowBoxes.size(), 15);
        QVERIFY(titleBox.bottom() < rowBoxes.first().top());
        for (int k = 0; k < 15; ++k) {
            const QRectF& row = rowBoxes[k];
            QCOMPARE(row.left(), 1.0);
            QCOMPARE(row.width(), 188.0);
            // Row tops are 5 mm apart, compared with a tolerance because they may carry rounding;
            // the first row has no neighbour above it.
            if (k > 0) QVERIFY(qAbs(row.top() - rowBoxes[k - 1].top() - 5) < 1e-9);
            // Label and value inside their row, on either side of the separator.
            const std::optional<PreparedItem> label =
                firstText(page, QStringLiteral("titRiga%1").arg(k));
            QVERIFY(label);
            QCOMPARE(label->text, CardReport::rows()[k].label);
            QVERIFY(row.contains(label->rect));
            QVERIFY(label->rect.right() < separator.left());
            // The value is looked up in the template, not among the printed items, since only two
            // values were filled. Its rectangle can be compared with the printed row only while
            // the band holding both starts at the top of the page.
            ReportObject* value = card.findObject(CardReport::rows()[k].valueObject);
            QVERIFY(row.contains(value->rect));
            QVERIFY(value->rect.left() > separator.left());
        }
        // The separator must run from the top of the first row to the bottom of the last, so
        // adding a row means lengthening it too.
        QCOMPARE(separator.top(), rowBoxes.first().top());
        QVERIFY(qAbs(separator.bottom() - rowBoxes.last().bottom()) < 1e-9);
        QVERIFY(footerBox.top() > rowBoxes.last().bottom());
        QCOMPARE(page.texts(QStringLiteral("txtData")),
                 QStringList{QStringLiteral("05 Marzo 2024")});
        QCOMPARE(page.texts(QStringLiteral("txtOperatore")),
                 QStringList{QStringLiteral("Laura Verdi")});
        QCOMPARE(page.texts(QStringLiteral("txtCalce")), QStringList{QStringLiteral("piede")});
        QCOMPARE(page.texts(QStringLiteral("titArcataSup")),
                 QStringList{QStringLiteral("SCHEDA INFORMATIVA SONDAGGIO")});
    }

    void textsAreCutBetweenWholeCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("width");
        QTest::addColumn<QString>("kept");
        // Every character but a combining accent is one unit wide.
        QTest::newRow("fits") << QStringLiteral("abcdef") << 6.0 << QStringLiteral("abcdef");
        // Three characters take 3 of the 3.5 units and a fourth would need 4, so the half unit
        // left over stays unused.
        QTest::newRow("cut") << QStringLiteral("abcdef") << 3.5 << QStringLiteral("abc");
        QTest::newRow("nothing fits") << QStringLiteral("abcdef") << 0.5 << QString();
        // The letter and its accent are two code units with a width of 1 together. "ae" already
        // fills the 2 units, and the accent still has to be kept because it adds no width.
        QTest::newRow("accent stays with its letter")
            << QStringLiteral("ae\u0301io") << 2.0 << QStringLiteral("ae\u0301");
        // The emoji is two UTF-16 units but one character. With 1.5 units only "a" fits, and no
        // half of the pair may be left behind it.
        QTest::newRow("character outside the basic plane")
            << QStringLiteral("a\U0001F600b") << 1.5 << QStringLiteral("a");
    }

    void textsAreCutBetweenWholeCharacters() {
        QFETCH(QString, text);
        QFETCH(double, width);
        QFETCH(QString, kept);
        // Measures text by a simple rule in place of a font, so the results do not depend on the
        // fonts installed.
        auto advance = [](QStringView s) {
            double units = 0;
            for (qsizetype i = 0; i < s.size(); ++i) {
                // A pair is counted once, at its high half, so the low half adds nothing, just
                // like the accent.
                if (s[i] == QChar(0x0301) || s[i].isLowSurrogate()) continue;
                units += 1;
            }
            return units;
        };
        // The length found is in UTF-16 units, as left() expects, not in characters: "ae" with its
        // accent counts 3.
        QCOMPARE(text.left(TextCut::fittingLength(text, width, advance)), kept);
    }
};

// The tests run with a core application and no GUI, so nothing here may need a window or a screen.
QTEST_GUILESS_MAIN(TestReportLayout)
#include "tst_reportlayout.moc"
