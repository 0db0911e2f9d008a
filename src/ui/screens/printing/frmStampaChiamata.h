#pragma once

#include "core/report/CardReport.h"
#include "core/report/ReportTemplate.h"
#include "ui/widgets/Screen.h"

class Picture;
class QPushButton;

// The print dialog of the survey register: prints the card shown on the register.
class TfrmStampaChiamata : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmStampaChiamata(QWidget* owner = nullptr);

    Picture* imgLogo01;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;
    ReportTemplate repDocumento;

    // The card "Stampa" prints, as its opener hands it over.
    CardPrintValues values;

public slots:
    void btnAnnullaClick();
    void btnStampaClick();
};
