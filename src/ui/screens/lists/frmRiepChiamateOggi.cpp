/*
 * Configures the shared card grid screen for today's surveys; here the editable columns include
 * colTelCel, and the settings are built once, on first use.
 */
#include "ui/screens/lists/frmRiepChiamateOggi.h"

const SurveyGridKind& TfrmRiepChiamateOggi::Kind() {
    static const SurveyGridKind kind{
        QStringLiteral("frmRiepChiamateOggi"),
        QStringLiteral(" Riepilogo sondaggi di oggi"),
        QStringLiteral("Sondaggi di oggi"),
        SurveyExport::Kind::Today,
        SurveyGridModel::editableColumns({colOraRit, colTelCel, colNote, colOperatore}),
        &HelpTopics::todaysSurveys,
    };
    return kind;
}

TfrmRiepChiamateOggi::TfrmRiepChiamateOggi(QWidget* owner) : TSurveyGridScreen(Kind(), owner) {}
