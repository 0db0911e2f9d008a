#include "ui/widgets/CardFileExport.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/ExportFile.h"
#include "ui/widgets/BackgroundTask.h"
#include "ui/widgets/Environment.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListScreenParts.h"

namespace CardFileExport {

namespace {

QString ending(FileExport::Format format) {
    return format == FileExport::Format::Xlsx ? QStringLiteral(".xlsx") : QStringLiteral(".csv");
}

QString filterText(FileExport::Format format) {
    return format == FileExport::Format::Xlsx
               ? QStringLiteral("Cartella di lavoro Excel (*.xlsx)")
               : QStringLiteral("File CSV per altri programmi (*.csv)");
}

// An export over a network under way, while the window goes on answering.
bool exporting = false;

}  // namespace

void exportTo(QWidget* parent, FileExport::Format format, const QString& baseName,
              const Write& write) {
    // One export over a network at a time: a button pressed again meanwhile does nothing.
    if (exporting) return;
    const QString proposed = programFolder() + baseName + ending(format);
    QString target =
        env().files->saveFileName(parent, QStringLiteral(" Esporta le schede"),
                                  QDir::toNativeSeparators(proposed), filterText(format));
    if (target.isEmpty()) return;
    if (const auto named = FileExport::formatOf(target)) {
        format = *named;
    } else {
        // The dialog confirmed the name as typed, not the one with the ending added.
        target += ending(format);
        if (QFileInfo::exists(target) &&
            !env().messages->typed(
                parent, MessageKind::Confirmation,
                QStringLiteral("Il file\n%1\nesiste già.\n\nSi vuole sostituirlo?")
                    .arg(QDir::toNativeSeparators(target)))) {
            return;
        }
    }

    FileExport::Result result;
    bool recorded = true;
    if (SurveyArchive::isServerLocation(Files::archive())) {
        // Over a network the cards take their time to arrive: the window goes on answering
        // meanwhile, and a cancel reaches the writer as it does on the progress window. The
        // export's note in the server's audit trail is one more round trip on that thread.
        exporting = true;
        const auto ended = qScopeGuard([] { exporting = false; });
        BackgroundTask::runTold(parent, kProgressText, [&](Progress& progress) {
            result = write(target, format, &progress);
            if (result.outcome == FileExport::Outcome::Written) recorded = record(result.cards);
        });
    } else {
        std::unique_ptr<Progress> progress = env().progress->start(parent, kProgressText);
        result = write(target, format, progress.get());
    }
    const QString shown = QDir::toNativeSeparators(target);
    switch (result.outcome) {
        case FileExport::Outcome::Written:
            if (!recorded) env().messages->typed(parent, MessageKind::Warning, kNotRecorded);
            env().messages->typed(parent, MessageKind::Information,
                                  kWritten.arg(result.cards).arg(shown));
            break;
        case FileExport::Outcome::Cancelled:
            env().messages->typed(parent, MessageKind::Information, kCancelled);
            break;
        case FileExport::Outcome::Failed:
            env().messages->typed(parent, MessageKind::Warning,
                                  result.error != 0
                                      ? kFailedBecause.arg(shown, ExportFile::reason(result.error))
                                      : kFailed.arg(shown));
            break;
        case FileExport::Outcome::TooManyCards:
            env().messages->typed(parent, MessageKind::Warning, kTooManyCards);
            break;
    }
}

bool record(qint64 cards) {
    try {
        ArchiveAudit::recordExport(Files::archive(), cards);
        return true;
    } catch (const ArchiveError&) {
        return false;
    }
}

void exportCards(QWidget* parent, FileExport::Format format, const QString& baseName,
                 const QString& sheetName, const CardSource& source) {
    // Capturing by reference is sound because exportTo calls the callback before it returns and
    // does not keep it.
    exportTo(parent, format, baseName,
             [&](const QString& target, FileExport::Format chosen, Progress* progress) {
                 return FileExport::writeCards(target, chosen, sheetName, source, progress);
             });
}

Buttons buttons(QWidget* parent) {
    Buttons b;
    b.xlsx = ListScreenParts::button(QStringLiteral("btnEsportaXlsx"), kXlsxButton, parent);
    b.csv = ListScreenParts::button(QStringLiteral("btnEsportaCsv"), kCsvButton, parent);
    b.xlsx->setToolTip(QStringLiteral("Cartella di lavoro per i fogli di calcolo"));
    b.csv->setToolTip(QStringLiteral("File di testo per altri programmi"));
    return b;
}

}  // namespace CardFileExport
