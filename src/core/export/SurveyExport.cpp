/*
 * Ties each export kind to its file name, sheet title and card filter. run() chains the steps
 * without a grid: it lists the rows, writes them, then records the export.
 */
#include "core/export/SurveyExport.h"

#include "core/archive/ArchiveAudit.h"
#include "core/export/SpreadsheetWriter.h"

namespace SurveyExport {

QString fileName(Kind kind) {
    return kind == Kind::Today ? QStringLiteral("Sondaggi_Odierni.xls")
                               : QStringLiteral("Registro_Sondaggi.xls");
}

QString sheetName(Kind kind) {
    return kind == Kind::Today ? QStringLiteral("Sondaggi di oggi")
                               : QStringLiteral("Registro Sondaggi");
}

// The clock is used only for today's surveys; the archive export ignores it.
CardFilter cards(Kind kind, std::function<QDate()> today) {
    if (kind == Kind::Today) return surveyedOn(std::move(today));
    return hasSurveyDate;
}

SurveyRows rows(Kind kind, const QString& archivePath, std::function<QDate()> today) {
    return loadSurveyRows(archivePath, cards(kind, std::move(today)));
}

bool write(Kind kind, const QString& filePath, const SurveyRows& rows) {
    return writeSpreadsheet(filePath, sheetName(kind), rows);
}

std::optional<qsizetype> run(Kind kind, const QString& archivePath, const QString& filePath,
                             std::function<QDate()> today) {
    const SurveyRows listed = rows(kind, archivePath, std::move(today));
    if (!write(kind, filePath, listed)) return std::nullopt;
    // Recorded only once the file is written, so a failed export leaves no entry here. An export
    // of no rows returns 0, which differs from none.
    ArchiveAudit::recordExport(archivePath, listed.count());
    return listed.count();
}

}  // namespace SurveyExport
