#pragma once

#include "app/Screen.h"
#include "archive/SchedaSondaggio.h"

class QLabel;
class QPushButton;

// The survey register.
class TfrmSondaggi : public PersistentScreen {
    Q_OBJECT
public:
    TfrmSondaggi();

    QPushButton* cmdEsci;
    QLabel* lblPosizione;  // the shown card's number, empty when none is shown

    // Puts a stored card on the register as card `cardNumber`.
    void VisualizzaScheda(const TSchedaSondaggio& record, qint32 cardNumber);
    // The card last put on the register by VisualizzaScheda.
    const TSchedaSondaggio& shownRecord() const { return m_shownRecord; }

public slots:
    void cmdEsciClick();

protected:
    void FormClose() override;

private:
    TSchedaSondaggio m_shownRecord{};
};
