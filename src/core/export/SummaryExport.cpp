/*
 * Exports a summary as a CSV of its cards, or as a workbook whose second sheet holds the figures.
 * The cards come from a CardSource, which listed() can build by reading the archive again, while
 * the figures come from a Figures value taken earlier by figuresOf(). write() chooses the format
 * and leaves the temporary file, the progress and the final rename to FileExport. The figures'
 * sheet is filled strictly downwards, with one row cursor shared by all its tables.
 */
#include "core/export/SummaryExport.h"

#include <algorithm>

#include "core/summary/RankingModel.h"

namespace SummaryExport {

namespace {

constexpr int kCaptionWidth = 190;
constexpr int kValueWidth = 110;

class FigureRows {
public:
    explicit FigureRows(XlsxBook::Sheet& sheet) : m_sheet(sheet) {}

    XlsxBook::Sheet& sheet() { return m_sheet; }
    // Returns the current row and moves on, so the first call gives 0; a caller keeps the result
    // to fill several cells of that row.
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

// A fraction for a percent cell, not a number out of 100: 3 of 12 gives 0.25. An empty whole gives
// 0 instead of dividing by zero.
double share(int part, int whole) {
    return whole > 0 ? double(part) / whole : 0;
}

}  // namespace

ArchiveCards listed(const QString& archivePath, IndexKind kind, const Summary::Request& request) {
    const Summary::Selection selection(kind, request);
    // The conditions narrow what the archive hands over, and the chooser then drops cards outside
    // the interval. The chooser holds its own copy of the selection, because it runs after this
    // function has returned.
    return ArchiveCards(archivePath, selection.searchedConditions(),
                        chooseWhere([selection](const TSchedaSondaggio& record) {
                            return selection.inInterval(record);
                        }));
}

// Keeps the number of lines, not the lines, so the result stays usable once they are gone.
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
    // With no cards listed the average is written as 0: a total of 45 over 5 cards gives 9.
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
        // The share is of insight.scores, not of the listed cards: 30 of 40 scores gives 0.75.
        sheet.percent(row, 2, share(scores, insight.scores));
    }
    rows.gap();

    rows.captions({QStringLiteral("Voto"), QStringLiteral("Voti")});
    // The index in the distribution is the score itself, so a score nobody gave still gets its
    // row, with 0.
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
        // A period without an average text keeps its third cell unwritten, rather than showing a
        // misleading 0.
        if (!period.averageText.isEmpty()) sheet.average(row, 2, period.average);
    }

    // Without a ranking the sheet ends here, before the gap that would separate it.
    if (!insight.ranked) return;
    rows.gap();
    rows.captions({subjectCaption, QStringLiteral("Schede"), QStringLiteral("Media"),
                   QStringLiteral("Campione")});
    // As the screen first shows it: highest average first.
    QList<Summary::Subject> ranking = insight.subjects;
    // Sorts a copy, as the summary is const. Being stable, it leaves subjects of equal average in
    // the order they came in.
    std::stable_sort(
        ranking.begin(), ranking.end(),
        [](const Summary::Subject& a, const Summary::Subject& b) { return a.average > b.average; });
    for (const Summary::Subject& subject : ranking) {
        row = rows.next();
        sheet.text(row, 0, RankingModel::displayName(subject.name));
        sheet.number(row, 1, subject.count);
        sheet.average(row, 2, subject.average);
        sheet.text(row, 3, subject.smallSample() ? QStringLiteral("ridotto") : QString());
    }
}

FileExport::Result write(const QString& target, FileExport::Format format, IndexKind kind,
                         const Figures& summary, const CardSource& source, Progress* progress) {
    if (format == FileExport::Format::Csv)
        return FileExport::writeCards(target, format, kCardsSheet, source, progress);
    // Capturing by reference works because run() joins the writer's thread before it returns.
    const FileExport::Writer write = [&](const QString& path, FileExport::Ticker& ticker) {
        XlsxBook book(path);
        FileExport::writeCardSheet(book, kCardsSheet, source, ticker);
        QString subject = indexKindInfo(kind).subjectCaption;
        // The caption may end in a colon, as a field label does; a column header goes without it.
        if (subject.endsWith(u':')) subject.chop(1);
        writeFigureSheet(book, kFiguresSheet, subject, summary);
        // Closed inside the writer, so the book is finished before run() gives the file its target
        // name; an exception above skips this and the export does not count as written.
        book.close();
    };
    return FileExport::run(target, write, progress);
}

}  // namespace SummaryExport
