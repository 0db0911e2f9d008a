#pragma once

#include <functional>

#include "app/Screen.h"
#include "printing/CardReport.h"
#include "printing/ReportTemplate.h"

class Picture;
class QPushButton;

// The print dialog of the survey register: prints the card shown on the register.
class TfrmStampaChiamata : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmStampaChiamata(QWidget* owner = nullptr);

    // Reads the fields of a register screen by their object names, as they stand.
    static CardPrintValues valuesOf(const QWidget* form);

    Picture* imgLogo01;
    QPushButton* btnAnnulla;
    QPushButton* btnStampa;
    ReportTemplate repDocumento;

    // Where "Stampa" takes the card's values from: by default the register frmSondaggi.
    std::function<CardPrintValues()> valuesSource;

public slots:
    void btnAnnullaClick();
    void btnStampaClick();
};
