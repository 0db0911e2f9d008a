#pragma once

#include <QString>

#include "core/export/CardExport.h"
#include "core/summary/IndexKind.h"
#include "core/summary/SummaryBuilder.h"

// The export of a satisfaction summary: the listed cards and, in a workbook, a second sheet
// with its figures.
namespace SummaryExport {

// The names of the workbook's two sheets.
inline const QString kCardsSheet = QStringLiteral("Schede in elenco");
inline const QString kFiguresSheet = QStringLiteral("Riepilogo");

// The cards the summary of `request` lists, read again from the archive at `archivePath`.
ArchiveCards listed(const QString& archivePath, IndexKind kind, const Summary::Request& request);

// What the figures' sheet shows of a summary; kept by a screen that has moved the lines away.
struct Figures {
    QString title;
    QString intervalText;
    qsizetype count = 0;
    double total = 0;
    Summary::Insight insight;
};
Figures figuresOf(const Summary::Result& summary);

// A sheet with the figures of a summary: its title, interval, count and average; the
// segments with their share of the scores; the distribution of whole scores 0 to 10; the
// average of every period; and, for a summary of every subject, the ranking (captioned
// `subjectCaption`). Numbers are number cells, shares percent cells.
void writeFigureSheet(XlsxBook& book, const QString& sheetName, const QString& subjectCaption,
                      const Figures& figures);

// Writes the summary's cards (from `source`) to `target`: a workbook with the cards' sheet
// and the figures' sheet, or a CSV file with the cards alone.
FileExport::Result write(const QString& target, FileExport::Format format, IndexKind kind,
                         const Figures& figures, const CardSource& source,
                         Progress* progress = nullptr);

}  // namespace SummaryExport
