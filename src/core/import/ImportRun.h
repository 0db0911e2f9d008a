#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "core/import/ImportColumns.h"
#include "core/import/RowCard.h"
#include "core/safety/SafetyContext.h"

class Progress;

// The import of cards from a CSV file or a workbook (.xlsx): a preview that reads the whole
// file and the archive and writes nothing, then the import, which adds every card it accepts
// in one change after the day's backup and writes its line in the operations log.
namespace CardImport {

struct Source {
    QString path;
    QString sheet;  // of a workbook; empty for the first
    ColumnChoice columns;
    bool importPresent = false;  // add also the cards the archive holds already
};

struct Report {
    qint64 rows = 0;      // the rows of cards read (the header left out)
    qint64 accepted = 0;  // the cards to add
    qint64 refused = 0;
    qint64 present = 0;  // "già presente": left out unless Source::importPresent
    // The rows refused, in order; past kListedProblems only counted.
    std::vector<RowProblem> problems;
    bool operator==(const Report&) const = default;
};

inline constexpr qsizetype kListedProblems = 100000;

// The headers of the file: its first row. Throws ReadError.
QStringList readHeaders(const QString& path, const QString& sheet = QString());

// Thrown when the progress asked to stop: nothing was written.
struct Cancelled {};

// Reads the file and the archive at `archivePath` (none there: an empty one) and tells what
// the import would do; writes nothing. Throws ReadError, ArchiveError, Cancelled.
Report preview(const Source& source, const QString& archivePath, Progress* progress = nullptr);

struct Imported {
    Report report;
    qint64 added = 0;
    qint64 count = 0;  // the cards of the archive afterwards
};

// Adds the cards the file makes to the archive of `context`, all in one change (see
// SurveyArchive::AppendAll), after the day's backup, and logs "Importazione" with the file's
// name and the counts. With `expected`, the preview the user confirmed: when the file says
// otherwise now nothing is added. Throws MaintenanceError (its message for the user),
// ReadError, Cancelled; nothing was added unless the error is of kind Unlogged.
Imported importCards(const SafetyContext& context, const Source& source,
                     const Report* expected = nullptr, Progress* progress = nullptr);

// The line of the report for a refused row: "Riga 7, colonna «Voto»: …".
QString problemLine(const RowProblem& problem);

}  // namespace CardImport
