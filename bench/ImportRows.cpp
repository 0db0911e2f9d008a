/*
 * Times the import of an archive's export, with the writing of that same file as the reference.
 * importOf exports the cards of the measured archive, then imports the file into a new archive in
 * a folder of its own, so the measured archive is only a source. The two entry points differ just
 * in format and file name.
 */
#include "ImportRows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <stdexcept>

#include "Process.h"
#include "core/export/CardExport.h"
#include "core/export/SurveyExport.h"
#include "core/export/SurveyRows.h"
#include "core/import/ImportRun.h"

namespace Operations {

namespace {

Result importOf(const Context& c, FileExport::Format format, const QString& name) {
    const QString file = c.folder + u'/' + name;
    // The reference: the export, as the export screen writes it.
    const auto exportStart = BenchClock::now();
    // Only cards with a survey date are exported, so the import can add fewer cards than the
    // archive holds.
    const FileExport::Result written =
        FileExport::writeCards(file, format, SurveyExport::sheetName(SurveyExport::Kind::Archive),
                               ArchiveCards(c.archive, chooseWhere(hasSurveyDate)));
    const double exportSeconds = secondsBetween(exportStart, BenchClock::now());
    if (written.outcome != FileExport::Outcome::Written) throw std::runtime_error("not exported");

    const QString folder = c.folder + QStringLiteral("/import");
    // An archive left here by an interrupted run would no longer be an empty target.
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder)) throw std::runtime_error("no folder for the import");
    const SafetyContext context{folder + QStringLiteral("/Archivio.pro"),
                                {},
                                QDateTime::currentDateTime(),
                                QStringLiteral("bench"),
                                {}};
    CardImport::Source source{file, {}, {}, false};
    // Reading the headers and matching the columns happens before the clock starts; only
    // importCards is timed.
    source.columns = CardImport::proposeColumns(CardImport::readHeaders(file));
    const auto start = BenchClock::now();
    const CardImport::Imported imported = CardImport::importCards(context, source);
    Result result;
    result.seconds = secondsBetween(start, BenchClock::now());
    result.reference = exportSeconds;
    // Refused cards don't fail the run; they show in the answer.
    result.answer =
        QStringLiteral("%1 cards, %2 refused").arg(imported.added).arg(imported.report.refused);
    QFile::remove(file);
    QDir(folder).removeRecursively();
    return result;
}

}  // namespace

Result importCsv(const Context& c) {
    return importOf(c, FileExport::Format::Csv, QStringLiteral("Importa.csv"));
}

Result importXlsx(const Context& c) {
    return importOf(c, FileExport::Format::Xlsx, QStringLiteral("Importa.xlsx"));
}

}  // namespace Operations
