#pragma once

#include "ui/screens/lists/SurveyGridScreen.h"

// Today's surveys: the cards whose survey date is today, written to "Sondaggi_Odierni.xls".
class TfrmRiepChiamateOggi : public TSurveyGridScreen {
    Q_OBJECT
public:
    explicit TfrmRiepChiamateOggi(QWidget* owner = nullptr);

    static const SurveyGridKind& Kind();
};
