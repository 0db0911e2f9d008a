/*
 * Moves survey cards between the screen's fields and the record the archive stores, and routes
 * clicks, keys and mouse moves to their handlers. `m_shown` tells a stored card, which a save
 * overwrites, from a new one, which it appends; `m_onDisplay` is the record the fields gave when
 * the card was put there, and edits are measured against it. Handlers that replace the card call
 * `leaveCard` first; then the fields are filled, and `setShown` and `rememberOnDisplay` settle the
 * new state. Browsing, saving and deleting, in frmSondaggiArchive.cpp, rest on the same two
 * members.
 */
#include "ui/screens/register/frmSondaggi.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrl>
#include <cstring>
#include <utility>

#include "core/help/HelpTopics.h"
#include "core/record/TextRules.h"
#include "core/rules/EntryRules.h"
#include "core/rules/Formats.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OpenURL.h"
#include "ui/widgets/OperatorSession.h"
#include "ui/widgets/Widgets.h"

namespace {

const QString kNothingToDuplicate = QStringLiteral(
    "Attenzione: per duplicare i dati bisogna prima visualizzare una scheda già inserita in "
    "archivio.");
const QString kDuplicated = QStringLiteral(
    "E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\n"
    "Al termine premere Salva per inserire la scheda in archivio.");
// What the check box "Da ricontattare" stores.
const QString kRecontactYes = QStringLiteral("Sì");
// `fieldTexts` writes these two texts and `VisualizzaScheda` compares with them exactly, so a
// changed spelling would no longer match the cards already stored.
const QString kRecontactNo = QStringLiteral("No");

// A field is left for another control of the screen, not for a box, a list or another window.
bool isExit(const QEvent* event) {
    // The type is checked before the cast below, since only a focus event carries a reason.
    if (event->type() != QEvent::FocusOut) return false;
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason &&
           reason != Qt::MenuBarFocusReason;
}

// Pads to two places with zeros: 7 gives "07", 12 stays "12".
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// Pads the year to four places, so the year 987 gives "0987".
QString fourDigitYear(const QDate& date) {
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
}

}  // namespace

TfrmSondaggi::TfrmSondaggi()
    : PersistentScreen(QStringLiteral("frmSondaggi"),
                       QStringLiteral(" Valutiva - Registro Sondaggi"), true) {
    // The order matters: the later steps use the control pointers made here, `connectHandlers`
    // needs the Enter ring already filled, and `setUpInformationBar` needs the backgrounds that
    // `buildLayout` returns.
    createControls();
    const QList<QWidget*> backgrounds = buildLayout();
    setUpTabOrder();
    connectHandlers();
    setUpInformationBar(backgrounds);
    FormCreate();
}

// Pairs each clickable picture with its slot in one table, so a new button needs one more row here
// and, for a text in the information bar, one in `setUpInformationBar`.
void TfrmSondaggi::connectHandlers() {
    const QList<std::pair<ClickablePicture*, void (TfrmSondaggi::*)()>> clicks = {
        {cmdNuovo, &TfrmSondaggi::cmdNuovoClick},
        {cmdDuplica, &TfrmSondaggi::cmdDuplicaClick},
        {cmdSalva, &TfrmSondaggi::cmdSalvaClick},
        {cmdElimina, &TfrmSondaggi::cmdEliminaClick},
        {cmdTrova, &TfrmSondaggi::cmdTrovaClick},
        {cmdStampa, &TfrmSondaggi::cmdStampaClick},
        {cmdPrimo, &TfrmSondaggi::cmdPrimoClick},
        {cmdIndietro, &TfrmSondaggi::cmdIndietroClick},
        {cmdAvanti, &TfrmSondaggi::cmdAvantiClick},
        {cmdUltimo, &TfrmSondaggi::cmdUltimoClick},
        {cmdEsporta, &TfrmSondaggi::cmdEsportaClick},
        {cmdRiepOggi, &TfrmSondaggi::cmdRiepOggiClick},
        {cmdRicontatta, &TfrmSondaggi::cmdRicontattaClick},
        {cmdGuida, &TfrmSondaggi::cmdGuidaClick},
        {cmdEsci, &TfrmSondaggi::cmdEsciClick},
        {impRitiro, &TfrmSondaggi::impRitiroClick},
        {impOraRit, &TfrmSondaggi::impOraRitClick},
        {btnEmail, &TfrmSondaggi::btnEmailClick},
    };
    for (const auto& [control, handler] : clicks)
        connect(control, &ClickablePicture::clicked, this, handler);
    // `textEdited` reports the user's typing and not `setText`, so the handler can write the
    // trimmed text back without calling itself, and showing a stored card does not set it off.
    connect(txtEmail, &QLineEdit::textEdited, this, &TfrmSondaggi::txtEmailTyping);
    connect(txtDataPro, &PickerField::pickRequested, this, &TfrmSondaggi::txtDataProKeyDown);

    // Enter moves along the ring; the fields with exit rules are watched for leaving too.
    for (QWidget* field : m_enterRing) field->installEventFilter(this);
}

void TfrmSondaggi::setUpInformationBar(const QList<QWidget*>& backgrounds) {
    const QList<std::pair<QWidget*, QString>> hints = {
        {cmdNuovo,
         QStringLiteral("Prepara la schermata per la registrazione di una nuova scheda.")},
        {cmdDuplica, QStringLiteral("Prepara la schermata per la registrazione di una nuova "
                                    "scheda duplicando i dati correnti.")},
        {cmdSalva, QStringLiteral("Salva la scheda corrente in archivio.")},
        {cmdElimina, QStringLiteral("Elimina definitivamente la scheda corrente dall'archivio.")},
        {cmdTrova, QStringLiteral("Trova una scheda in archivio.")},
        {cmdStampa, QStringLiteral("Stampa la scheda corrente.")},
        {cmdPrimo, QStringLiteral("Visualizza la prima scheda in archivio.")},
        {cmdIndietro, QStringLiteral("Visualizza la scheda precedente in archivio.")},
        {cmdAvanti, QStringLiteral("Visualizza la scheda successiva in archivio.")},
        {cmdUltimo, QStringLiteral("Visualizza l'ultima scheda in archivio.")},
        {cmdEsporta, QStringLiteral("Esporta le schede in archivio in un file di Excel.")},
        {cmdRiepOggi, QStringLiteral("Visualizza il riepilogo dei sondaggi di oggi.")},
        {cmdRicontatta, QStringLiteral("Visualizza il riepilogo dei clienti da ricontattare.")},
        {cmdGuida, QStringLiteral("Visualizza la pagina della guida sensibile al contesto.")},
        {cmdEsci, QStringLiteral("Esci da questa schermata di lavoro.")},
        {impRitiro, QStringLiteral("Inserisci la data corrente.")},
        {impOraRit, QStringLiteral("Inserisci l'ora corrente.")},
        {btnEmail, QStringLiteral("Invia una e-mail all'indirizzo indicato.")},
        {chkRicontatta, QStringLiteral("Spunta questa casella per indicare che il cliente deve "
                                       "essere ricontattato.")},
    };
    // Each hint serves twice: as the description a screen reader gives, and in `m_hints`, where
    // `eventFilter` looks it up when the mouse moves over the control.
    for (const auto& [control, hint] : hints) {
        control->setAccessibleDescription(hint);
        m_hints.insert(control, hint);
    }
    // A background is entered with an empty hint, so moving the mouse onto it clears what the last
    // control had put in the bar.
    for (QWidget* background : backgrounds) m_hints.insert(background, QString());
    // Entry fields track no mouse, so a move over one is dropped and the bar stays as it is.
    for (auto it = m_hints.cbegin(); it != m_hints.cend(); ++it) {
        // The cast holds because the keys put into `m_hints` are widgets; anything else added to
        // it would break this loop. A control that is also in the Enter ring gets the same filter
        // twice, which Qt treats as one installation.
        auto* widget = static_cast<QWidget*>(it.key());
        widget->setMouseTracking(true);
        widget->installEventFilter(this);
        // A control's own hint must not be emptied again by the section around it.
        if (!it.value().isEmpty()) widget->setAttribute(Qt::WA_NoMousePropagation);
    }
}

void TfrmSondaggi::FormShow() {
    // An operator signed in at a server who may not delete sees the button off, and why.
    OperatorSession::allow(cmdElimina, OperatorSession::Right::Delete);
    // The bar shows the text kept in `m_hints`, not the accessible description, so the description
    // as it stands after the rights check is copied over the earlier hint.
    m_hints.insert(cmdElimina, cmdElimina->accessibleDescription());
    PreparaNuovaScheda();
}

// Only Stay keeps the window open. Dropped covers both a refused save and a card that had no
// changes, so an untouched card closes without a question.
bool TfrmSondaggi::FormCloseQuery() {
    return leaveCard() != Leaving::Stay;
}

void TfrmSondaggi::FormClose() {
    links().screen(ScreenId::Launcher)->ShowScreen();
}

// Handles three things for the watched widgets: hints on mouse moves, Enter as a step to the next
// field, and the exit rules. Only the Enter step swallows its event; a mouse move or a focus
// change still reaches the widget.
bool TfrmSondaggi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        const auto hint = m_hints.constFind(watched);
        if (hint != m_hints.cend()) panInfo->setText(hint.value());
        return false;
    }
    if (isEnterPress(event)) {
        // The cast pointer is only compared with the ring's entries; a widget outside the ring
        // gives -1 and keeps its own handling of Enter.
        const qsizetype at = m_enterRing.indexOf(static_cast<QWidget*>(watched));
        if (at >= 0) {
            // The remainder closes the ring: with 5 fields, Enter on the last one, index 4, goes
            // to (4 + 1) % 5 = 0, the first.
            m_enterRing[(at + 1) % m_enterRing.size()]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    if (isExit(event)) fieldExit(watched);
    return PersistentScreen::eventFilter(watched, event);
}

// Runs from the event filter when the focus leaves, and directly from `saveCard`, so one field may
// pass through twice in a row; a rule added here must give the same text the second time. A field
// without a rule matches no line and stays as it is.
void TfrmSondaggi::fieldExit(QObject* field) {
    const auto listExit = [](ListField* list, const EntryRules::ListedItems& items) {
        const QString kept = items.onExit(list->text());
        // Writing only a changed text matters: setting a list field's text, even to the same
        // value, would deselect its item.
        if (kept != list->text()) list->setText(kept);
    };
    const auto scoreExit = [](QLineEdit* score) {
        score->setText(EntryRules::scoreOnExit(score->text()));
    };
    if (field == txtGiornoRit) listExit(txtGiornoRit, EntryRules::dayList());
    if (field == txtMeseRit) listExit(txtMeseRit, EntryRules::monthList());
    if (field == txtOreRit) listExit(txtOreRit, EntryRules::hourList());
    if (field == txtMinutiRit) listExit(txtMinutiRit, EntryRules::minuteList());
    if (field == txtGradPro) scoreExit(txtGradPro);
    if (field == txtGradDip) scoreExit(txtGradDip);
    if (field == txtEmail) txtEmail->setText(TextRules::trim(txtEmail->text()));
}

void TfrmSondaggi::PreparaNuovaScheda() {
    // The clock is read once, so day, month, year, hour and minute belong to the same moment even
    // around midnight.
    const QDateTime current = now();
    // Setting the text of a drop-down field leaves no item of its list selected.
    txtGiornoRit->setText(twoDigits(current.date().day()));
    txtMeseRit->setText(MonthTable::nameFromNumber(current.date().month()));
    txtOreRit->setText(twoDigits(current.time().hour()));
    txtMinutiRit->setText(twoDigits(current.time().minute()));
    txtProdotto->clear();
    txtDataPro->clear();
    txtGradPro->setText(QStringLiteral("0"));
    txtDipendente->clear();
    txtCelDip->clear();
    txtGradDip->setText(QStringLiteral("0"));
    for (QLineEdit* field : {txtCliente, txtTelCel, txtEmail, txtFeedback, txtNote, txtOperatore})
        field->clear();
    chkRicontatta->setChecked(false);
    lblAnnoRit->setText(fourDigitYear(current.date()));
    setShown(std::nullopt);
    txtProdotto->setFocus(Qt::OtherFocusReason);
    // Must come after the last field is filled: the prepared date, time and zero scores become the
    // baseline, and a blank card nobody touched is left without a question.
    rememberOnDisplay();
}

void TfrmSondaggi::VisualizzaScheda(const TSchedaSondaggio& card, qint64 number) {
    txtGiornoRit->setText(GetField(card.GiornoRit));
    txtMeseRit->setText(GetField(card.MeseRit));
    lblAnnoRit->setText(GetField(card.AnnoRit));
    lblDataRit->setText(GetField(card.DataRit));
    txtOreRit->setText(GetField(card.OreRit));
    txtMinutiRit->setText(GetField(card.MinutiRit));
    txtProdotto->setText(GetField(card.Prodotto));
    txtDataPro->setText(GetField(card.DataPro));
    txtGradPro->setText(GetField(card.GradPro));
    txtDipendente->setText(GetField(card.Dipendente));
    txtCelDip->setText(GetField(card.CelDip));
    txtGradDip->setText(GetField(card.GradDip));
    txtCliente->setText(GetField(card.Cliente));
    txtTelCel->setText(GetField(card.TelCel));
    txtEmail->setText(GetField(card.Email));
    txtFeedback->setText(GetField(card.Feedback));
    txtNote->setText(GetField(card.Note));
    txtOperatore->setText(GetField(card.Operatore));
    // Long texts are shown from their beginning.
    for (QLineEdit* field : findChildren<QLineEdit*>()) field->setCursorPosition(0);
    const QString recontact = GetField(card.Ricontatta);
    if (recontact == kRecontactYes) chkRicontatta->setChecked(true);
    if (recontact == kRecontactNo) chkRicontatta->setChecked(false);
    // The record is kept as it was read, not as the fields show it, because saving and deleting
    // hand it to the archive code as the card expected there.
    setShown(StoredCard{number, card});
    // The baseline is read back from the fields rather than taken from `card`, so a difference
    // that arises merely from passing through the fields does not count as an edit.
    rememberOnDisplay();
}

// `m_shown` is assigned here and nowhere else, which keeps the position label in step with it.
void TfrmSondaggi::setShown(std::optional<StoredCard> card) {
    m_shown = card;
    if (m_shown)
        lblPosizione->setText(QString::number(m_shown->number));
    else
        lblPosizione->clear();
}

void TfrmSondaggi::cmdNuovoClick() {
    if (leaveCard() == Leaving::Stay) return;
    PreparaNuovaScheda();
}

// Turns the card on the screen into a new one: product, employee, customer, notes, operator and
// the recontact tick stay, while survey day, month and time, supply date and scores start afresh.
void TfrmSondaggi::cmdDuplicaClick() {
    if (!m_shown) {
        env().messages->typed(this, MessageKind::Warning, kNothingToDuplicate);
        return;
    }
    // A copy taken before `leaveCard`, because a save made there replaces `m_shown`.
    const std::optional<StoredCard> shownBefore = m_shown;
    switch (leaveCard()) {
        case Leaving::Stay:
            return;
        case Leaving::Dropped:
            // The changes dropped must not reach the copy either.
            if (hasUnsavedChanges()) VisualizzaScheda(shownBefore->record, shownBefore->number);
            break;
        case Leaving::Saved:
            break;
    }
    // The card on the screen is now a new one: saving it appends it.
    setShown(std::nullopt);
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->setText(QString());
    txtDataPro->clear();
    txtGradPro->setText(QStringLiteral("0"));
    txtGradDip->setText(QStringLiteral("0"));
    lblAnnoRit->setText(fourDigitYear(now().date()));
    txtGiornoRit->setFocus(Qt::OtherFocusReason);
    // The copy as it stands now is the baseline, so leaving it unedited asks nothing and adds no
    // card.
    rememberOnDisplay();
    env().messages->typed(this, MessageKind::Information, kDuplicated);
}

// Tells `storeCard` where to put the focus when a check refuses a field. The composed date and
// time have no entry field of their own, so they lead to the day and the hour.
QWidget* TfrmSondaggi::fieldFor(Campo field) const {
    switch (field) {
        case Campo::GiornoRit:
        case Campo::DataRit:
            return txtGiornoRit;
        case Campo::MeseRit:
            return txtMeseRit;
        case Campo::AnnoRit:
            return lblAnnoRit;
        case Campo::OreRit:
        case Campo::OraRit:
            return txtOreRit;
        case Campo::MinutiRit:
            return txtMinutiRit;
        case Campo::Prodotto:
            return txtProdotto;
        case Campo::DataPro:
            return txtDataPro;
        case Campo::GradPro:
            return txtGradPro;
        case Campo::Dipendente:
            return txtDipendente;
        case Campo::CelDip:
            return txtCelDip;
        case Campo::GradDip:
            return txtGradDip;
        case Campo::Cliente:
            return txtCliente;
        case Campo::TelCel:
            return txtTelCel;
        case Campo::Email:
            return txtEmail;
        case Campo::Feedback:
            return txtFeedback;
        case Campo::Note:
            return txtNote;
        case Campo::Operatore:
            return txtOperatore;
        case Campo::Ricontatta:
            return chkRicontatta;
    }
    // Reached only by a value outside the enumerators; the day field then serves as the fallback.
    return txtGiornoRit;
}

CardTexts TfrmSondaggi::fieldTexts() const {
    CardTexts texts;
    const auto put = [&texts](Campo field, const QString& text) {
        texts[std::size_t(field)] = text;
    };
    put(Campo::GiornoRit, txtGiornoRit->text());
    put(Campo::MeseRit, txtMeseRit->text());
    put(Campo::AnnoRit, lblAnnoRit->text());
    put(Campo::DataRit, lblDataRit->text());
    put(Campo::OreRit, txtOreRit->text());
    put(Campo::MinutiRit, txtMinutiRit->text());
    // The screen has no field for the whole time, so it is joined here from hour and minute at
    // each reading.
    put(Campo::OraRit, buildOraRit(txtOreRit->text(), txtMinutiRit->text()));
    put(Campo::Prodotto, txtProdotto->text());
    put(Campo::DataPro, txtDataPro->text());
    put(Campo::GradPro, txtGradPro->text());
    put(Campo::Dipendente, txtDipendente->text());
    put(Campo::CelDip, txtCelDip->text());
    put(Campo::GradDip, txtGradDip->text());
    put(Campo::Cliente, txtCliente->text());
    put(Campo::TelCel, txtTelCel->text());
    put(Campo::Email, txtEmail->text());
    put(Campo::Feedback, txtFeedback->text());
    put(Campo::Note, txtNote->text());
    put(Campo::Operatore, txtOperatore->text());
    put(Campo::Ricontatta, chkRicontatta->isChecked() ? kRecontactYes : kRecontactNo);
    return texts;
}

TSchedaSondaggio TfrmSondaggi::currentCard() const {
    return recordFromTexts(fieldTexts());
}

void TfrmSondaggi::rememberOnDisplay() {
    m_onDisplay = currentCard();
}

bool TfrmSondaggi::hasUnsavedChanges() const {
    const TSchedaSondaggio onScreen = currentCard();
    // Compares raw bytes, so `recordFromTexts` must fill the whole record, any padding included,
    // alike for equal texts. A text changed and then typed back as it was gives equal bytes and
    // counts as no change.
    return std::memcmp(&onScreen, &m_onDisplay, sizeof onScreen) != 0;
}

void TfrmSondaggi::cmdTrovaClick() {
    links().openFind(this);
}

void TfrmSondaggi::cmdStampaClick() {
    links().openCardPrint(this, printValues());
}

void TfrmSondaggi::cmdEsportaClick() {
    links().openExport(this);
}

void TfrmSondaggi::cmdRiepOggiClick() {
    links().openTodaysSurveys(this);
}

void TfrmSondaggi::cmdRicontattaClick() {
    links().openRecontactList(this);
}

void TfrmSondaggi::cmdGuidaClick() {
    links().openHelp(this, HelpTopics::surveyRegister());
}

CardPrintValues TfrmSondaggi::printValues() const {
    const CardTexts texts = fieldTexts();
    // The lambda refers to the local `texts`, so it may be called only while `fromFields` runs and
    // must not be kept in the result.
    return CardPrintValues::fromFields([&texts](Campo field) { return texts[std::size_t(field)]; },
                                       chkRicontatta->isChecked());
}

void TfrmSondaggi::cmdEsciClick() {
    close();
}

void TfrmSondaggi::impRitiroClick() {
    const QDate today = now().date();
    lblAnnoRit->setText(fourDigitYear(today));
    txtGiornoRit->setText(twoDigits(today.day()));
    txtMeseRit->setText(MonthTable::nameFromNumber(today.month()));
}

void TfrmSondaggi::impOraRitClick() {
    // One reading serves both fields: with two, an hour taken at 10:59 and a minute taken at 11:00
    // would give 10:00.
    const QTime time = now().time();
    txtOreRit->setText(twoDigits(time.hour()));
    txtMinutiRit->setText(twoDigits(time.minute()));
}

void TfrmSondaggi::btnEmailClick() {
    // The address goes into the path as data: a '?' or '&' typed in the field is encoded and
    // can add no header, body or attachment to the message.
    QUrl address;
    address.setScheme(QStringLiteral("mailto"));
    address.setPath(TextRules::trim(txtEmail->text()), QUrl::DecodedMode);
    TMisc::OpenUrl(this, address);
}

void TfrmSondaggi::txtEmailTyping() {
    const QString text = txtEmail->text();
    const QString trimmed = TextRules::trim(text);
    // Stops here when there is nothing to trim, since `setText` would move the cursor to the end
    // and clear the undo history at every key.
    if (trimmed == text) return;
    // Keep the cursor on the same character when blanks go from the front.
    int leading = 0;
    while (leading < text.size() && text[leading].unicode() <= 32) ++leading;
    // With two blanks before "ab" and the cursor at 3, after the "a", 3 - 2 = 1 is again after the
    // "a". The bounds catch a cursor inside the removed blanks: at 1 it would become -1 and is set
    // to 0.
    const int cursor = qBound(0, txtEmail->cursorPosition() - leading, int(trimmed.size()));
    txtEmail->setText(trimmed);
    txtEmail->setCursorPosition(cursor);
}

void TfrmSondaggi::txtDataProKeyDown() {
    openPerUse<TfrmCalendario>(this, [this](TfrmCalendario& picker) {
        // This tag must equal `kRegisterSupplyDate` in frmCalendario.cpp; with any other text
        // "Importa" returns without sending a date or closing the dialog.
        picker.setCallerTag(QStringLiteral("sondaggi_datapro"));
        // The field changes only when the dialog emits a date, so "Annulla" leaves the supply date
        // as it was.
        connect(&picker, &TfrmCalendario::datePicked, this,
                [this](const QDate& date) { txtDataPro->setText(Formats::date(date)); });
    });
}
