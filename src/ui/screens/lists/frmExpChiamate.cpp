/*
 * Configures the shared card grid screen for the archive export; the settings are built once, on
 * first use, and the base class keeps its own copy.
 */
#include "ui/screens/lists/frmExpChiamate.h"

const SurveyGridKind& TfrmExpChiamate::Kind() {
    static const SurveyGridKind kind{
        QStringLiteral("frmExpChiamate"),
        QStringLiteral(" Esportazione registro sondaggi in Excel"),
        QStringLiteral("Schede in archivio"),
        SurveyExport::Kind::Archive,
        SurveyGridModel::editableColumns({colOraRit, colRicontatta, colNote, colOperatore}),
        &HelpTopics::archiveExport,
    };
    return kind;
}

TfrmExpChiamate::TfrmExpChiamate(QWidget* owner) : TSurveyGridScreen(Kind(), owner) {}
