// Laying out bands on pages in time linear in the lines: the bisection that finds the lines of
// a piece agrees with a walk over every line, and the pages of long lists, up to the place of
// every body line, are those of the layout that walked the lines at each page break.
#include <QtTest>
#include <limits>

#include "core/report/ListReport.h"
#include "core/report/Pagination.h"
#include "core/report/ReportTemplate.h"

using Pagination::BandExtent;
using Pagination::Piece;
using Pagination::TextRows;
using Pages = QList<QList<Piece>>;

namespace {

// Tolerance in the unit of the band heights, for positions that come from sums of doubles and miss
// a limit by rounding.
constexpr double kEps = 1e-6;
const QDate kToday(2026, 12, 14);

// The lines of `rows` that start in [from, to), found by walking them all.
QList<int> walkedLines(const TextRows& rows, double from, double to) {
    QList<int> found;
    for (int i = 0; i < rows.count; ++i) {
        const double top = rows.top + i * rows.pitch;
        // Both limits are shifted down by the same tolerance, so pieces that share a cut neither
        // lose nor repeat a line. With a cut at 85, a line at 84.9999995 is left out of [0, 85)
        // and found in [85, 110).
        if (top >= from - kEps && top < to - kEps) found << i;
    }
    return found;
}

// One line of any text in the band is enough; the texts of a band may have different tops and
// pitches.
bool walkedLineStartsIn(const BandExtent& band, double from, double to) {
    for (const TextRows& rows : band.rows) {
        if (!walkedLines(rows, from, to).isEmpty()) return true;
    }
    return false;
}

// The layout as it was when every page break walked the band's lines from the first.
Pages walkedPaginate(const QList<BandExtent>& bands, double pageHeight) {
    // There is at least one page even without bands, so pages.last() is valid from the start.
    Pages pages(1);
    double y = 0;
    auto newPage = [&] {
        pages.append(QList<Piece>());
        y = 0;
    };
    for (int b = 0; b < bands.size(); ++b) {
        const BandExtent& band = bands[b];
        double from = 0;
        // Each turn either places a piece or opens a new page. A turn that only opens a page
        // leaves y at 0, and at the top of a page a piece is always placed, so the loop cannot go
        // on opening empty pages.
        for (;;) {
            const double left = pageHeight - y;
            const double rest = band.height - from;
            // What is left of the band fits, so it goes down whole, including any space under its
            // last line, and the next band continues below it on the same page.
            if (rest <= left + kEps) {
                pages.last().append({b, from, band.height, y});
                y += rest;
                break;
            }
            const bool atTop = y <= kEps;
            if (!band.canBreak) {
                if (!atTop) {
                    newPage();
                    continue;
                }
                // An unbreakable band taller than the page is placed whole at the top of a page
                // and runs past its end. Setting y to the page height leaves no room, so a
                // following band with any height starts on a new page.
                pages.last().append({b, from, band.height, y});
                y = pageHeight;
                break;
            }
            // Only the search for lines is walked here; the cut itself still comes from
            // Pagination. The limit is counted from the top of the band, hence from + left.
            double cut = Pagination::breakPoint(band, from + left);
            // A piece without the start of any line is refused when lines still follow, as it
            // would print only blank space or the tail of a line. When no line follows, the piece
            // is just the space under the text and may stay.
            const bool empty = !walkedLineStartsIn(band, from, cut) &&
                               walkedLineStartsIn(band, cut, std::numeric_limits<double>::max());
            if (cut <= from + kEps || empty) {
                if (!atTop) {
                    newPage();
                    continue;
                }
                // At the top of a page moving on would gain nothing, so the cut goes to the page
                // end, even through a line. This guarantees progress when a line is taller than
                // the page.
                cut = from + left;
            }
            pages.last().append({b, from, cut, y});
            newPage();
            from = cut;
        }
    }
    return pages;
}

// Turns the pages into text so that a failed comparison shows both layouts. A piece reads
// band:from-to@y and pages are parted by "|". With 17 significant digits two different doubles
// never print alike, so equal text means equal positions.
QString described(const Pages& pages) {
    QStringList out;
    for (const auto& pieces : pages) {
        QStringList placed;
        for (const Piece& p : pieces) {
            placed << QStringLiteral("%1:%2-%3@%4")
                          .arg(p.band)
                          .arg(p.from, 0, 'g', 17)
                          .arg(p.to, 0, 'g', 17)
                          .arg(p.pageY, 0, 'g', 17);
        }
        out << placed.join(QLatin1Char(' '));
    }
    return out.join(QLatin1Char('|'));
}

QStringList numberedLines(int count) {
    QStringList lines;
    lines.reserve(count);
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Riga %1").arg(i);
    return lines;
}

}  // namespace

class TestPagination : public QObject {
    Q_OBJECT

private slots:
    void bisectionFindsTheLinesAWalkFinds_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("pitch");
        QTest::addColumn<int>("count");
        const double listPitch = ReportUnits::toMm(ListReport::kLineHeight);
        QTest::newRow("list body") << 0.0 << listPitch << 40;
        QTest::newRow("list body, lower in its band") << 2.5 << listPitch << 25;
        QTest::newRow("whole millimetres") << 5.0 << 10.0 << 10;
        QTest::newRow("one line") << 1.0 << 5.0 << 1;
        QTest::newRow("no line") << 0.0 << listPitch << 0;
        // With a pitch of 0 all four lines share one top, so a range takes all of them or none,
        // and a search that divided by the pitch would break.
        QTest::newRow("lines on one another") << 3.0 << 0.0 << 4;
    }
    void bisectionFindsTheLinesAWalkFinds() {
        QFETCH(double, top);
        QFETCH(double, pitch);
        QFETCH(int, count);
        const TextRows rows{top, pitch, count};
        // Limits on the tops of the lines and a hair either side of them (inside and outside
        // the tolerance), between them, before the first and past the last.
        QList<double> limits{-100, -1, 0, 1e9, std::numeric_limits<double>::max()};
        // Running to count inclusive also puts limits where the line after the last would start,
        // and gives a list of no lines limits around its top.
        for (int i = 0; i <= count; ++i) {
            const double at = top + i * pitch;
            for (double d : {0.0, 0.4e-6, -0.4e-6, 1e-6, -1e-6, 2e-6, -2e-6, 0.37 * pitch})
                limits << at + d;
        }
        // Every limit is paired with every other, reversed and equal ones included; those ranges
        // must come out empty. For 40 lines that makes 5 + 41 * 8 = 333 limits and 110889 pairs.
        for (double from : limits) {
            for (double to : limits) {
                const auto [first, last] = Pagination::linesIn(rows, from, to);
                QList<int> found;
                for (int i = first; i < last; ++i) found << i;
                QVERIFY2(found == walkedLines(rows, from, to),
                         qPrintable(
                             QStringLiteral("[%1, %2)").arg(from, 0, 'g', 17).arg(to, 0, 'g', 17)));
            }
        }
    }

    void pagesAreThoseOfTheWalkingLayout_data() {
        QTest::addColumn<QList<BandExtent>>("bands");
        QTest::addColumn<double>("pageHeight");
        const double pitch = ReportUnits::toMm(ListReport::kLineHeight);
        const double space = ReportUnits::toMm(ListReport::kBodyMargin);
        // The list template: title bar, body of `n` lines with the space under it, footer.
        auto list = [&](int n) {
            return QList<BandExtent>{BandExtent{8, false, {{1, 5, 1}}},
                                     BandExtent{n * pitch + space, true, {{0, pitch, n}}},
                                     BandExtent{8, false, {{2, 5, 1}}}};
        };
        // The counts lie around the page breaks: 53 lines fit under the title and 56 on a later
        // page, so 54 and 110 each put one line on a new page, and 109 fills the second.
        for (int n : {0, 1, 50, 53, 54, 109, 110, 1000, 20000})
            QTest::addRow("list of %d lines", n) << list(n) << 190.0;
        // The line edges of the two texts seldom coincide, so a cut between lines of one tends to
        // fall inside a line of the other.
        QTest::newRow("two texts of other pitches in one band")
            << QList<BandExtent>{BandExtent{8, false, {}},
                                 BandExtent{2000, true, {{0, 4.2, 470}, {1.5, 7.3, 270}}},
                                 BandExtent{8, false, {}}}
            << 190.0;
        // The band of 60 does not fit in the 40 left under the first one and moves on, which makes
        // the long body start partway down a page. The band of 250 is taller than the page itself.
        QTest::newRow("bands that cannot break between long bodies")
            << QList<BandExtent>{BandExtent{150, true, {{3, pitch, 43}}}, BandExtent{60, false, {}},
                                 BandExtent{3000 * pitch, true, {{0, pitch, 3000}}},
                                 BandExtent{250, false, {}}, BandExtent{30, true, {{0, 40, 1}}}}
            << 190.0;
        QTest::newRow("lines taller than the page")
            << QList<BandExtent>{BandExtent{1000, true, {{0, 250, 4}}}} << 190.0;
    }
    void pagesAreThoseOfTheWalkingLayout() {
        QFETCH(QList<BandExtent>, bands);
        QFETCH(double, pageHeight);
        QCOMPARE(described(Pagination::paginate(bands, pageHeight)),
                 described(walkedPaginate(bands, pageHeight)));
    }

    // The prepared pages of a long list place every body line where the walking layout put
    // it: on the same page, at the same height, once.
    void aLongListPlacesEveryLineWhereTheWalkingLayoutDid() {
        const int n = 5000;
        const QStringList lines = numberedLines(n);
        ReportTemplate list = ListReport::makeTemplate();
        ListReport::fill(list, ListReport::kTitoloTrovaChiamate, lines);
        // Taken after fill, so that the lines and the pitch are those that will be printed.
        const ReportObject& body = *list.findObject(QStringLiteral("txtRiepilogo"));
        const TextRows rows{body.rect.top(), body.pitch(), int(body.lines.size())};
        QList<BandExtent> bands;
        for (const ReportBand& band : list.bands) {
            BandExtent extent{band.heightMm, band.canBreak, {}};
            for (const ReportObject& object : band.objects) {
                // The body is recognised by its address, which works because the loops hold
                // references into the same template; a copied object would not match. Any other
                // object counts as one line as tall as itself.
                extent.rows << (&object == &body
                                    ? rows
                                    : TextRows{object.rect.top(), object.rect.height(), 1});
            }
            bands << extent;
        }
        const Pages walked = walkedPaginate(bands, list.page.printable().height());
        // Piece::band is an index into bands, which keeps the order of the template's bands:
        // title, body, footer.
        const int bodyBand = 1;

        const PreparedReport& report = list.prepare(kToday);
        QCOMPARE(report.pages.size(), walked.size());
        // 53 + 88 * 56 = 4981 lines fill 89 pages and the last 19 need one more.
        QCOMPARE(report.pages.size(), 90);  // 53 lines under the title, then 56 a page
        for (qsizetype p = 0; p < walked.size(); ++p) {
            QStringList expectedTexts;
            QList<double> expectedTops;
            for (const Piece& piece : walked[p]) {
                if (piece.band != bodyBand) continue;
                for (int i : walkedLines(rows, piece.from, piece.to)) {
                    expectedTexts << lines[i];
                    // A line's place in the band becomes a place on the page by adding where the
                    // piece starts on the page and taking off where it starts in the band. The
                    // tops are compared exactly, so the order of these operations matters: another
                    // order may round differently.
                    expectedTops << rows.top + i * rows.pitch + piece.pageY - piece.from;
                }
            }
            QStringList texts;
            QList<double> tops;
            for (const PreparedItem& item : report.pages[p].allItems()) {
                if (item.objectName != body.name || item.kind != PreparedItem::Kind::Text) continue;
                texts << item.text;
                tops << item.rect.top();
            }
            QCOMPARE(texts, expectedTexts);
            QVERIFY(tops == expectedTops);  // the same doubles, not nearly the same
        }
    }
};

QTEST_GUILESS_MAIN(TestPagination)
#include "tst_pagination.moc"
