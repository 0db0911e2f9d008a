#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "core/export/SurveyRows.h"

// The two exports of survey cards to a spreadsheet file beside the program: the archive export
// (every card with a survey date, "Registro_Sondaggi.xls") and today's surveys ("Sondaggi di
// oggi", "Sondaggi_Odierni.xls"). The screens list the rows in a grid, where the user may edit
// them, and write the file from the grid; a run without a grid writes the rows as read.
namespace SurveyExport {

enum class Kind { Archive, Today };

// The file's name in the program's folder.
QString fileName(Kind kind);
// The name of the workbook's one sheet.
QString sheetName(Kind kind);

// The cards the export lists. `today` gives the current day (for today's surveys; see
// surveyedOn).
CardFilter cards(Kind kind, std::function<QDate()> today);

// One archive access that lists the export's rows, in archive order (see loadSurveyRows: a
// failure is not reported).
SurveyRows rows(Kind kind, const QString& archivePath, std::function<QDate()> today);

// Writes the export's spreadsheet file at `filePath` from `rows` as they stand, edits included.
// False when the file cannot be created, written or put on the disk (an older file stays as it
// was).
bool write(Kind kind, const QString& filePath, const SurveyRows& rows);

// The whole export without a grid: the rows of the archive, then the file. The number of rows
// written, or none when the file could not be written.
std::optional<qsizetype> run(Kind kind, const QString& archivePath, const QString& filePath,
                             std::function<QDate()> today);

}  // namespace SurveyExport
