#pragma once

#include "ui/screens/lists/SurveyGridScreen.h"

// The archive export: every card with a survey date, written to "Registro_Sondaggi.xls".
class TfrmExpChiamate : public TSurveyGridScreen {
    Q_OBJECT
public:
    explicit TfrmExpChiamate(QWidget* owner = nullptr);

    static const SurveyGridKind& Kind();
};
