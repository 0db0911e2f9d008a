#include "ui/screens/lists/frmExpChiamate.h"

#include "ui/widgets/Files.h"

const SurveyGridKind& TfrmExpChiamate::Kind() {
    static const SurveyGridKind kind{
        QStringLiteral("frmExpChiamate"),
        QStringLiteral(" Esportazione registro sondaggi in Excel"),
        QStringLiteral("Schede in archivio"),
        &Files::archiveSpreadsheet,
        QStringLiteral("Registro Sondaggi"),
        SurveyGridModel::editableColumns({colOraRit, colRicontatta, colNote, colOperatore}),
        false,
        &HelpTopics::archiveExport,
    };
    return kind;
}

TfrmExpChiamate::TfrmExpChiamate(QWidget* owner) : TSurveyGridScreen(Kind(), owner) {}
