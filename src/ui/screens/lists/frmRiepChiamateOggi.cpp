#include "ui/screens/lists/frmRiepChiamateOggi.h"

#include "ui/widgets/Files.h"

const SurveyGridKind& TfrmRiepChiamateOggi::Kind() {
    static const SurveyGridKind kind{
        QStringLiteral("frmRiepChiamateOggi"),
        QStringLiteral(" Riepilogo sondaggi di oggi"),
        QStringLiteral("Sondaggi di oggi"),
        &Files::todaySpreadsheet,
        QStringLiteral("Sondaggi di oggi"),
        SurveyGridModel::editableColumns({colOraRit, colTelCel, colNote, colOperatore}),
        true,
        &HelpTopics::todaysSurveys,
    };
    return kind;
}

TfrmRiepChiamateOggi::TfrmRiepChiamateOggi(QWidget* owner) : TSurveyGridScreen(Kind(), owner) {}
