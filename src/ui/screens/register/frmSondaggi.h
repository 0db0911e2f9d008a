#pragma once

#include <QHash>
#include <optional>

#include "core/archive/CardStore.h"
#include "core/record/CardTexts.h"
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
// The position label shows the number of the stored card shown, and nothing for a new card.
class TfrmSondaggi : public PersistentScreen {
    Q_OBJECT
public:
    TfrmSondaggi();

    // Puts a stored card on the screen as card `number`: every text as stored (trimmed), no
    // list item selected, no exit rule applied, the focus left where it is. A save then
    // overwrites that card, as long as no other copy changed or moved it meanwhile. The one
    // step by which browsing, the find screen and the recontact list show a card.
    void VisualizzaScheda(const TSchedaSondaggio& card, qint64 number);
    // Puts a card chosen on another screen (find, recontact list) on the register through
    // VisualizzaScheda, once the card on the screen may be left (see leaveCard); false when the
    // user keeps the card on the screen.
    bool openCard(const TSchedaSondaggio& card, qint64 number);
    // The blank state: today's date, the current time, empty texts, scores "0", no card shown,
    // the focus on the product field.
    void PreparaNuovaScheda();
    // The card on the screen, saved or not, as a save writes it.
    TSchedaSondaggio currentCard() const;
    // Whether the card on the screen differs from the card as it was last shown, saved or
    // prepared blank.
    bool hasUnsavedChanges() const;
    // The values of the printed card: the fields as they stand on the screen.
    CardPrintValues printValues() const;

    // Toolbar.
    ClickablePicture* cmdNuovo;
    ClickablePicture* cmdDuplica;
    ClickablePicture* cmdSalva;
    ClickablePicture* cmdElimina;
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
    void cmdEliminaClick();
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
    bool FormCloseQuery() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormCreate();
    void createControls();
    // Lays the controls out; returns the widgets whose mouse-over empties the information bar.
    QList<QWidget*> buildLayout();
    QWidget* buildToolbar();
    QWidget* buildDateTimeSection();
    QWidget* buildProductSection();
    QWidget* buildCustomerSection();
    QWidget* buildNotesSection();
    // Tab goes along the controls in the order of the screen, the helper buttons right after
    // their fields, then the toolbar.
    void setUpTabOrder();
    void connectHandlers();
    void setUpInformationBar(const QList<QWidget*>& backgrounds);

    // The exit rule of a field that has one: day, month, hour, minute, scores, e-mail.
    void fieldExit(QObject* field);

    // Before the card on the screen makes way for another (or for none), a card with unsaved
    // changes asks whether to save them: Yes saves as the save button does, No drops them,
    // Cancel keeps the card. A card without changes is left at once, as Dropped.
    enum class Leaving { Stay, Saved, Dropped };
    Leaving leaveCard();
    // The save button: the checks, then the archive; false when either stopped the save.
    bool saveCard();
    bool storeCard();
    // Once a save is over the focus is back on `editing`, the control that had it, or on the
    // first field for a card saved as new; the focus sink never keeps it.
    void focusAfterSave(QWidget* editing, bool newCard);
    // After another desk changed the card shown: puts the card now stored under its number on
    // the screen (the last card, or a new one, when the archive has become shorter).
    void reloadShownCard();
    // From now on the card on the screen is the one its changes are measured from.
    void rememberOnDisplay();

    // The texts of the fields as they stand, by the record field each one feeds.
    CardTexts fieldTexts() const;
    // One archive access of a navigation button.
    void browse(CardStore::Move move);
    // The stored card shown from now on, as its bytes stand in the archive (none for a new
    // card); its number is shown in the position label.
    void setShown(std::optional<StoredCard> card);
    // After a deletion: the card now at `number`, or the new last one, or a new card when the
    // archive is empty.
    void showAfterDeletion(qint32 number, qint32 count);
    QWidget* fieldFor(Campo field) const;

    std::optional<StoredCard> m_shown;
    TSchedaSondaggio m_onDisplay{};
    QList<QWidget*> m_enterRing;
    QHash<QObject*, QString> m_hints;
};
