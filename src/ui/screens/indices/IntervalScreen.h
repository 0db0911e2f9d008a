#pragma once

#include "core/summary/IndexKind.h"
#include "core/summary/IntervalCheck.h"
#include "ui/widgets/Screen.h"

class DigitsField;
class ListField;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The interval screen of a satisfaction index: an optional search text and a date interval,
// checked by "Visualizza riepilogo", which opens the summary screen of the same kind over it
// with the request the checks made.
// The two kinds differ only by the data of their IndexKind.
class TIntervalScreen : public PersistentScreen {
    Q_OBJECT
public:
    explicit TIntervalScreen(IndexKind kind);
    IndexKind kind() const { return m_kind; }

    QLabel* lblCampo01;
    QLabel* lblCampo02;
    QLabel* lblCampo03;
    QLineEdit* txtCliente;
    QGroupBox* grpDataInizio;
    ListField* txtGiornoInizio;
    ListField* txtMeseInizio;
    DigitsField* txtAnnoInizio;
    QGroupBox* grpDataFine;
    ListField* txtGiornoFine;
    ListField* txtMeseFine;
    DigitsField* txtAnnoFine;
    QLabel* lblDataInizio;  // the start date built by the last check, "dd/mm/yyyy"
    QLabel* lblDataFine;    // the end date built by the last check
    QLabel* lblAttendere;   // the wait notice
    QPushButton* btnVisualizza;
    QPushButton* btnEsci;

public slots:
    void btnVisualizzaMouseDown();
    void btnVisualizzaClick();
    void btnEsciClick();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void report(const Summary::IntervalProblem& problem);
    QWidget* field(Summary::IntervalField which) const;
    void openSummary(const Summary::Request& request);

    IndexKind m_kind;
};

class TfrmMenuRiepCosti : public TIntervalScreen {
    Q_OBJECT
public:
    TfrmMenuRiepCosti() : TIntervalScreen(IndexKind::ProdottiServizi) {}
};

class TfrmMenuRiepDipendenti : public TIntervalScreen {
    Q_OBJECT
public:
    TfrmMenuRiepDipendenti() : TIntervalScreen(IndexKind::Dipendenti) {}
};

// The interval screen of a kind (one of the two global screens), or null before they exist.
TIntervalScreen* intervalScreen(IndexKind kind);
