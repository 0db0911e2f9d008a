#pragma once

#include <QString>

#include "core/export/CardSource.h"
#include "core/export/FileExport.h"
#include "core/export/XlsxBook.h"

class Progress;

// The card exports for other programs: the fifteen columns of every export, with their header,
// as a workbook (.xlsx) or a CSV file. The cards come from a CardSource: the archive with a
// filter (chooseWhere) or the rows of a card grid (GridCards).
namespace FileExport {

// How a CSV file writes a value that a spreadsheet program would run as a formula (see
// looksLikeFormula): after a single quote, so that it shows as the text it is, or exactly as
// stored, for programs that need the values untouched.
enum class CsvValues { Guarded, Exact };

// Whether a spreadsheet program opening a CSV file would read `value` (UTF-8 or Windows-1252)
// as a formula: it begins with "=", "+", "-", "@", a tab or a carriage return. The one rule of
// every CSV file written here.
bool looksLikeFormula(QByteArrayView value);

// Writes the cards of `source` to `target` in `format`, under a temporary name that takes the
// target's name once the file is whole (see run()). `sheetName` names the workbook's sheet; a
// CSV file has none. The result tells the cards written, or why nothing was.
Result writeCards(const QString& target, Format format, const QString& sheetName,
                  const CardSource& source, Progress* progress = nullptr,
                  CsvValues values = CsvValues::Guarded);

// The pieces of writeCards, for exports that add to them (the summary adds a sheet of
// figures after the cards' sheet). They throw as a Writer does.

// The CSV file at `path`: UTF-8 with a byte-order mark, ";" between values, CRLF after every
// line, the header line first. Each value is written as stored (trimmed), a single quote before
// it when it looks like a formula (unless `values` is Exact), between double quotes with its
// own quotes doubled when it holds ";", a quote, CR or LF.
void writeCsv(const QString& path, const CardSource& source, Ticker& ticker,
              CsvValues values = CsvValues::Guarded);

// A sheet of `book` holding the cards: the header row bold, frozen and filtered, the header
// widths, dates and scores typed (see XlsxBook::Sheet::cardCell), every other value a string.
// Throws TooManyCards when the cards do not fit one sheet.
void writeCardSheet(XlsxBook& book, const QString& sheetName, const CardSource& source,
                    Ticker& ticker);

}  // namespace FileExport
