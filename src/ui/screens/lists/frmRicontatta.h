#pragma once

#include "core/record/SchedaSondaggio.h"
#include "ui/widgets/Screen.h"

class ResultsPanel;

// The customers to call back: every card whose recontact flag is "Sì", as card lines, with a
// quick find, and the double-clicked card loaded into the register. Opened per use by the
// register; the list is built each time the screen is shown.
class TfrmRicontatta : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmRicontatta(QWidget* owner = nullptr);

    // The one page: txtTrova, btnTrova, lstRecords, lblRigo03, btnStampa, btnChiudi.
    ResultsPanel* panContainer;

    // The last quick-find text, shared by every recontact screen (not by the find screen).
    static QString& lastQuickFindText();

    // Closing, whichever way: FormClose, then the dialog's own closing.
    void done(int result) override;

signals:
    // A card of the archive whose line is the double-clicked one, as card `cardNumber`: for
    // the register, which shows it. Where several cards give that line, the last one comes last.
    void cardChosen(const TSchedaSondaggio& record, qint32 cardNumber);

public slots:
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();
};
