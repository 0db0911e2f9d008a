#pragma once

#include <QHash>
#include <functional>

#include "core/record/SchedaSondaggio.h"
#include "core/report/CardReport.h"
#include "ui/widgets/Screen.h"

class ClickablePicture;
class DigitsField;
class ListField;
class Picture;
class PickerField;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The survey register: one survey card at a time, entered, browsed, corrected and saved.
// The position label holds the card number of the card shown, or nothing for a new card.
class TfrmSondaggi : public PersistentScreen {
    Q_OBJECT
public:
    TfrmSondaggi();

    // Puts a stored card on the screen as card `cardNumber`: every text as stored (trimmed),
    // no list item selected, no exit rule applied, the focus left where it is.
    void VisualizzaScheda(const TSchedaSondaggio& record, qint32 cardNumber);
    // The blank state: today's date, the current time, empty texts, scores "0", no card shown,
    // the focus on the product field.
    void PreparaNuovaScheda();
    // The values of the printed card: the fields as they stand on the screen.
    CardPrintValues printValues() const;

    // Toolbar.
    ClickablePicture* cmdNuovo;
    ClickablePicture* cmdDuplica;
    ClickablePicture* cmdSalva;
    ClickablePicture* cmdTrova;
    ClickablePicture* cmdStampa;
    ClickablePicture* cmdPrimo;
    ClickablePicture* cmdIndietro;
    QLabel* lblPosizione;
    ClickablePicture* cmdAvanti;
    ClickablePicture* cmdUltimo;
    ClickablePicture* cmdEsporta;
    ClickablePicture* cmdRiepOggi;
    ClickablePicture* cmdRicontatta;
    ClickablePicture* cmdGuida;
    ClickablePicture* cmdEsci;

    // Survey date and time.
    QGroupBox* grpDataRit;
    ListField* txtGiornoRit;
    ListField* txtMeseRit;
    DigitsField* lblAnnoRit;
    ClickablePicture* impRitiro;
    QLabel* lblDataRit;
    QGroupBox* grpOraRit;
    ListField* txtOreRit;
    ListField* txtMinutiRit;
    ClickablePicture* impOraRit;

    // Product and employee.
    QLineEdit* txtProdotto;
    PickerField* txtDataPro;
    DigitsField* txtGradPro;
    QLineEdit* txtDipendente;
    QLineEdit* txtCelDip;
    DigitsField* txtGradDip;

    // Customer.
    QLineEdit* txtCliente;
    QLineEdit* txtTelCel;
    QLineEdit* txtEmail;
    ClickablePicture* btnEmail;
    QLineEdit* txtFeedback;
    QCheckBox* chkRicontatta;

    // Notes and operator.
    QLineEdit* txtNote;
    QLineEdit* txtOperatore;

    // Never seen: saving moves the focus here so that the field being edited is left first.
    QPushButton* btnFocus;
    QLabel* panInfo;

public slots:
    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdStampaClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsportaClick();
    void cmdRiepOggiClick();
    void cmdRicontattaClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void impRitiroClick();
    void impOraRitClick();
    void btnEmailClick();
    void txtEmailTyping();
    void txtDataProKeyDown();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Navigation { Plain, EmptyForgetsCard, StopsOnFirstCard };

    void FormCreate();
    void createControls();
    QWidget* buildToolbar();
    QWidget* buildDateTimeSection();
    QWidget* buildProductSection();
    QWidget* buildCustomerSection();
    QWidget* buildNotesSection();
    void connectHandlers();
    void setUpInformationBar(const QList<QWidget*>& backgrounds);

    // The exit rule of a field that has one: day, month, hour, minute, scores, e-mail.
    void fieldExit(QObject* field);

    // One archive access of a navigation button; `target` gets the record count (not 0) and
    // the shown card number, and returns the index of the card to show or -1 for none.
    void navigate(const std::function<qint32(qint32, qint32)>& target, Navigation kind);
    qint32 shownCardNumber() const;
    TSchedaSondaggio recordFromScreen() const;
    QWidget* fieldFor(Campo field) const;

    QList<QWidget*> m_enterRing;
    QHash<QObject*, QString> m_hints;
};
