/*
 * Lays out a satisfaction summary as a workbook with the listed cards on one sheet and the figures
 * on a second, or as a CSV file of the cards alone. For a workbook, write() hands FileExport::run
 * a writer that fills the cards' sheet from the source and then the figures' sheet from a Figures
 * value, which needs no further archive access. writeFigureSheet and writeNps share one FigureRows
 * cursor, so their tables stack down the sheet in the order the code writes them.
 */
#include "core/export/SummaryExport.h"

#include <algorithm>
#include <cmath>

#include "core/summary/RankingModel.h"

namespace SummaryExport {

namespace {

constexpr int kCaptionWidth = 190;
constexpr int kValueWidth = 110;

// A cursor that only moves down the sheet, so a table can grow without the later ones needing new
// row numbers. It keeps a reference: the sheet must outlive it.
class FigureRows {
public:
    explicit FigureRows(XlsxBook::Sheet& sheet) : m_sheet(sheet) {}

    XlsxBook::Sheet& sheet() { return m_sheet; }
    // Returns the current row and steps past it: the first call gives 0, the second 1. Call it
    // once per row and reuse the result for that row's cells.
    qint64 next() { return m_row++; }
    void gap() { ++m_row; }
    // A bold caption row over a table.
    void captions(const QStringList& texts) {
        const qint64 row = next();
        for (int c = 0; c < texts.size(); ++c) m_sheet.text(row, c, texts[c], true);
    }

private:
    XlsxBook::Sheet& m_sheet;
    qint64 m_row = 0;
};

// A fraction, not a percentage: 3 of 12 gives 0.25. The cast prevents integer division, and a
// whole of 0 gives 0 instead of dividing by zero.
double share(int part, int whole) {
    return whole > 0 ? double(part) / whole : 0;
}

// The NPS and its segments; the comparison with the earlier intervals; the themes.
void writeNps(FigureRows& rows, const Summary::Insight& insight) {
    XlsxBook::Sheet& sheet = rows.sheet();
    const Summary::NpsCounts& nps = insight.nps;
    qint64 row = rows.next();
    sheet.text(row, 0, QStringLiteral("NPS"), true);
    // Empty counts put scoreText() in the score cell as text and leave the margin's column
    // unwritten.
    if (!nps.empty()) {
        sheet.number(row, 1, nps.score());
        sheet.text(row, 2, nps.marginText());
    } else {
        sheet.text(row, 1, nps.scoreText());
    }
    row = rows.next();
    sheet.text(row, 0, QStringLiteral("Voti contati per l'NPS"));
    sheet.number(row, 1, nps.counted());
    sheet.text(row, 2, Summary::countModeText(insight.countMode));
    row = rows.next();
    sheet.text(row, 0, QStringLiteral("Voti esclusi (non interi o fuori scala)"));
    sheet.number(row, 1, nps.leftOut);
    const std::pair<const char*, int> segments[] = {
        {"Promotori (9-10)", nps.promoters},
        {"Passivi (7-8)", nps.passives},
        {"Detrattori (0-6)", nps.detractors},
    };
    // These shares are of nps.counted(), whereas the segments in writeFigureSheet divide by
    // insight.scores, so the two tables can show different percentages.
    for (const auto& [caption, count] : segments) {
        row = rows.next();
        sheet.text(row, 0, QString::fromUtf8(caption));
        sheet.number(row, 1, count);
        sheet.percent(row, 2, share(count, nps.counted()));
    }
    rows.gap();

    if (insight.comparison.gathered) {
        // The same current tally is compared with each earlier interval in turn, giving one table
        // per interval. An interval that is not present still gets its table, with a fixed text in
        // place of its dates.
        for (const Summary::ComparedInterval* earlier :
             {&insight.comparison.previous, &insight.comparison.yearBefore}) {
            rows.captions({earlier->caption, QStringLiteral("Ora"), QStringLiteral("Prima"),
                           QStringLiteral("Variazione"), QStringLiteral("Esito")});
            row = rows.next();
            sheet.text(
                row, 0,
                earlier->present ? earlier->intervalText : QStringLiteral("fuori dal calendario"));
            for (const Summary::ComparedFigure& f : compare(insight.current, earlier->tally)) {
                row = rows.next();
                sheet.text(row, 0, f.caption);
                sheet.text(row, 1, f.now);
                sheet.text(row, 2, f.before);
                sheet.text(row, 3, f.change);
                sheet.text(row, 4, f.verdict);
            }
            rows.gap();
        }
    }
    if (insight.themes.gathered) {
        const std::pair<QString, const QList<Summary::Theme>*> tables[] = {
            {QStringLiteral("Cosa non va (temi dei detrattori)"), &insight.themes.detractors},
            {QStringLiteral("Cosa apprezzano (temi dei promotori)"), &insight.themes.promoters},
        };
        for (const auto& [caption, themes] : tables) {
            rows.captions({caption, QStringLiteral("Schede"), QStringLiteral("Volte più spesso")});
            for (const Summary::Theme& t : *themes) {
                row = rows.next();
                sheet.text(row, 0, t.text);
                sheet.number(row, 1, t.cards);
                // Rounded to one decimal while staying a number: 2.347 becomes 23.47, then 23,
                // then 2.3.
                sheet.number(row, 2, std::round(t.ratio * 10) / 10);
            }
            rows.gap();
        }
    }
}

}  // namespace

ArchiveCards listed(const QString& archivePath, IndexKind kind, const Summary::Request& request) {
    const Summary::Selection selection(kind, request);
    return ArchiveCards(archivePath, selection.searchedConditions(),
                        chooseWhere([selection](const TSchedaSondaggio& record) {
                            return selection.inInterval(record);
                        }));
}

// Takes the number of lines, not the lines, so it has to run before they are moved out of the
// summary. The values are matched to the fields of Figures by position; swapping the two strings
// would still compile.
Figures figuresOf(const Summary::Result& summary) {
    return {summary.title, summary.intervalText, summary.lines.size(), summary.total,
            summary.insight};
}

void writeFigureSheet(XlsxBook& book, const QString& sheetName, const QString& subjectCaption,
                      const Figures& summary) {
    XlsxBook::Sheet sheet = book.addSheet(sheetName);
    sheet.setColumnWidth(0, kCaptionWidth);
    for (int c = 1; c < 4; ++c) sheet.setColumnWidth(c, kValueWidth);
    FigureRows rows(sheet);
    const Summary::Insight& insight = summary.insight;
    const qsizetype count = summary.count;

    qint64 row = rows.next();
    sheet.text(row, 0, QStringLiteral("Riepilogo"), true);
    sheet.text(row, 1, summary.title, true);
    row = rows.next();
    sheet.text(row, 0, QStringLiteral("Intervallo"));
    sheet.text(row, 1, summary.intervalText);
    row = rows.next();
    sheet.text(row, 0, QStringLiteral("Schede in elenco"));
    sheet.number(row, 1, double(count));
    row = rows.next();
    sheet.text(row, 0, QStringLiteral("Media"));
    // The average is worked out here from the sum: a total of 27 over 3 cards gives 9. An empty
    // list shows 0.
    sheet.average(row, 1, count > 0 ? summary.total / double(count) : 0);
    rows.gap();

    rows.captions({QStringLiteral("Segmento"), QStringLiteral("Voti"), QStringLiteral("Quota")});
    const std::pair<const char*, int> segments[] = {
        {"Soddisfatti (9-10)", insight.satisfied},
        {"Neutrali (7-8)", insight.neutral},
        {"Insoddisfatti (0-6)", insight.dissatisfied},
    };
    for (const auto& [caption, scores] : segments) {
        row = rows.next();
        sheet.text(row, 0, QString::fromUtf8(caption));
        sheet.number(row, 1, scores);
        sheet.percent(row, 2, share(scores, insight.scores));
    }
    rows.gap();

    writeNps(rows, insight);

    rows.captions({QStringLiteral("Voto"), QStringLiteral("Voti")});
    // The index is the score itself, so a score nobody gave still gets its row, with 0 votes.
    for (int score = 0; score < int(insight.distribution.size()); ++score) {
        row = rows.next();
        sheet.number(row, 0, score);
        sheet.number(row, 1, insight.distribution[std::size_t(score)]);
    }
    rows.gap();

    rows.captions({QStringLiteral("Periodo"), QStringLiteral("Schede"), QStringLiteral("Media")});
    for (const Summary::Period& period : insight.periods) {
        row = rows.next();
        sheet.text(row, 0, period.label);
        sheet.number(row, 1, period.count);
        // A period without an average text keeps its card count but leaves the average cell blank,
        // so it is not mistaken for an average of 0.
        if (!period.averageText.isEmpty()) sheet.average(row, 2, period.average);
    }

    // The ranking must stay the last table: anything added below this return is missing from
    // summaries that are not ranked.
    if (!insight.ranked) return;
    rows.gap();
    rows.captions({subjectCaption, QStringLiteral("Schede"), QStringLiteral("Media"),
                   QStringLiteral("Campione"), QStringLiteral("NPS")});
    // As the screen first shows it: highest average first.
    QList<Summary::Subject> ranking = insight.subjects;
    // Sorts a copy, as the summary is const. Stability keeps ties in their given order: averages
    // 8, 9, 8 become 9, then the first 8, then the second.
    std::stable_sort(
        ranking.begin(), ranking.end(),
        [](const Summary::Subject& a, const Summary::Subject& b) { return a.average > b.average; });
    for (const Summary::Subject& subject : ranking) {
        row = rows.next();
        sheet.text(row, 0, RankingModel::displayName(subject.name));
        sheet.number(row, 1, subject.count);
        sheet.average(row, 2, subject.average);
        sheet.text(row, 3, subject.smallSample() ? QStringLiteral("ridotto") : QString());
        if (!subject.nps.empty()) sheet.number(row, 4, subject.nps.score());
    }
}

FileExport::Result write(const QString& target, FileExport::Format format, IndexKind kind,
                         const Figures& summary, const CardSource& source, Progress* progress) {
    if (format == FileExport::Format::Csv)
        return FileExport::writeCards(target, format, kCardsSheet, source, progress);
    // Capturing by reference works because run() returns only after the writer has ended, even
    // when a progress puts it on another thread.
    const FileExport::Writer write = [&](const QString& path, FileExport::Ticker& ticker) {
        XlsxBook book(path);
        FileExport::writeCardSheet(book, kCardsSheet, source, ticker);
        QString subject = indexKindInfo(kind).subjectCaption;
        if (subject.endsWith(u':')) subject.chop(1);
        writeFigureSheet(book, kFiguresSheet, subject, summary);
        // Closed inside the writer, because run() gives the file its final name once the writer
        // returns without a cancel.
        book.close();
    };
    return FileExport::run(target, write, progress);
}

}  // namespace SummaryExport
