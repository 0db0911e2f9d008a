#pragma once

#include <array>

#include "core/search/CardSearch.h"
#include "ui/widgets/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class ResultsPanel;

// The find screen: up to ten filters over the archive, the matching cards listed as card
// lines, a quick find in the list, and the double-clicked card loaded into the register.
// Opened per use by the register, which sets the caller tag to "sondaggi".
class TfrmTrovaChiamate : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmTrovaChiamate(QWidget* owner = nullptr);

    // Filters page.
    QWidget* panAvvio;
    std::array<QLabel*, CardSearch::kFilterCount> lblCampo;  // lblCampo01 .. lblCampo10
    QLineEdit* txtDataRit;
    QLineEdit* txtMeseRit;
    QLineEdit* txtProdotto;
    QLineEdit* txtDataPro;
    QLineEdit* txtDipendente;
    QLineEdit* txtOperatore;
    QLineEdit* txtCliente;
    QLineEdit* txtTelCel;
    QLineEdit* txtFeedback;
    QLineEdit* txtNote;
    QPushButton* btnCerca;
    QPushButton* btnAnnulla;
    QLabel* lblAttendere;
    QLabel* lblConta;   // shows filterCount()
    QLabel* lblMemory;  // shows the caller tag

    // Results page: txtTrova, btnTrova, lstRecords, lblTrovate, lblRigo03, btnStampa, btnChiudi.
    ResultsPanel* panContainer;

    // The caller tag: the register sets "sondaggi", for which a chosen card goes to it.
    void setCallerTag(const QString& tag);
    const QString& callerTag() const { return m_callerTag; }

    // How many filters held more than blanks at the last search.
    int filterCount() const { return m_filterCount; }

    // The filters in the order of their captions and of the Enter ring.
    std::array<QLineEdit*, CardSearch::kFilterCount> filters() const;

    // The last quick-find text, shared by every find screen.
    static QString& lastQuickFindText();

    // Closing, whichever way: FormClose, then the dialog's own closing.
    void done(int result) override;

signals:
    // A card of the archive whose line is the double-clicked one, as card `cardNumber`: for
    // the register, which shows it. Where several cards give that line, the last one comes last.
    void cardChosen(const TSchedaSondaggio& record, qint32 cardNumber);

public slots:
    void btnCercaMouseDown();
    void btnCercaClick();
    void btnAnnullaClick();
    void btnChiudiClick();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void FormClose();
    bool filterKeyDown(QLineEdit* filter, int key);
    // A card of the list, handed on to the register only for the register's tag.
    void cardFound(const TSchedaSondaggio& record, qint32 cardNumber);

    QString m_callerTag = QStringLiteral("lblMemory");
    int m_filterCount = 0;
    bool m_searching = false;  // a find over a server is under way
};
