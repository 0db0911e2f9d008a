// The register's accesses to the archive: browsing, saving and deleting the card shown, and
// leaving a card whose changes are not saved.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/archive/SurveyArchive.h"
#include "core/rules/CardSave.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"

namespace {

const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
const QString kSaveChanges = QStringLiteral("La scheda è stata modificata. Salvare le modifiche?");
const QString kNothingToDelete = QStringLiteral(
    "Attenzione: per eliminare una scheda bisogna prima visualizzare una scheda già inserita in "
    "archivio.");

}  // namespace

void TfrmSondaggi::browse(CardStore::Move move) {
    CardStore::Browsed browsed;
    try {
        browsed =
            CardStore(Files::archive())
                .browse(move, m_shown ? std::optional<qint64>(m_shown->number) : std::nullopt);
    } catch (const ArchiveError& failure) {
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
        return;
    }
    if (browsed.empty) {
        if (move == CardStore::Move::Next) setShown(std::nullopt);
        env().messages->typed(this, MessageKind::Information, kEmptyArchive);
        return;
    }
    if (!browsed.card) return;
    switch (leaveCard()) {
        case Leaving::Stay:
            return;
        case Leaving::Saved:
            // The save may have added a card: the move starts again from the card saved.
            browse(move);
            return;
        case Leaving::Dropped:
            VisualizzaScheda(browsed.card->record, browsed.card->number);
            return;
    }
}

bool TfrmSondaggi::openCard(const TSchedaSondaggio& card, qint64 number) {
    switch (leaveCard()) {
        case Leaving::Stay:
            return false;
        case Leaving::Saved:
            // The card chosen was read before the save, which may have written that very card.
            try {
                const StoredCard stored = CardStore(Files::archive()).read(number);
                VisualizzaScheda(stored.record, stored.number);
            } catch (const ArchiveError& failure) {
                env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
                return false;
            }
            return true;
        case Leaving::Dropped:
            VisualizzaScheda(card, number);
            return true;
    }
    return false;
}

TfrmSondaggi::Leaving TfrmSondaggi::leaveCard() {
    if (!hasUnsavedChanges()) return Leaving::Dropped;
    switch (env().messages->question(this, kSaveChanges)) {
        case Answer::Yes:
            return saveCard() ? Leaving::Saved : Leaving::Stay;
        case Answer::No:
            return Leaving::Dropped;
        case Answer::Cancel:
            return Leaving::Stay;
    }
    return Leaving::Stay;
}

void TfrmSondaggi::cmdPrimoClick() {
    browse(CardStore::Move::First);
}

void TfrmSondaggi::cmdUltimoClick() {
    browse(CardStore::Move::Last);
}

void TfrmSondaggi::cmdAvantiClick() {
    browse(CardStore::Move::Next);
}

void TfrmSondaggi::cmdIndietroClick() {
    browse(CardStore::Move::Previous);
}

void TfrmSondaggi::cmdSalvaClick() {
    saveCard();
}

bool TfrmSondaggi::saveCard() {
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->clearListSelection();
    // Leaving the field being edited applies its exit rule before anything is checked. The
    // rules give the same text when run twice, so the field is passed on also in case no focus
    // event came (a window that is not the active one gets none). The focus goes to nothing
    // meanwhile, not to the focus sink, which a reader would announce as a nameless object.
    QWidget* editing = focusWidget();
    if (editing) {
        editing->clearFocus();
        fieldExit(editing);
    }
    const bool newCard = !m_shown;
    const bool saved = storeCard();
    // A refused check has put the focus on the field to correct.
    if (!focusWidget() || focusWidget() == btnFocus) focusAfterSave(editing, saved && newCard);
    return saved;
}

void TfrmSondaggi::focusAfterSave(QWidget* editing, bool newCard) {
    QWidget* target = editing;
    if (newCard || !target || target == btnFocus || target->window() != this ||
        !target->isEnabled() || target->focusPolicy() == Qt::NoFocus)
        target = m_enterRing.first();
    target->setFocus(Qt::OtherFocusReason);
}

bool TfrmSondaggi::storeCard() {
    const PreparedCard prepared = prepareCard(fieldTexts());
    if (!prepared.surveyDate.isEmpty()) lblDataRit->setText(prepared.surveyDate);
    if (prepared.problem) {
        if (prepared.problem->plainBox)
            env().messages->plain(this, prepared.problem->message);
        else
            env().messages->typed(this, MessageKind::Warning, prepared.problem->message);
        fieldFor(prepared.problem->focus)->setFocus(Qt::OtherFocusReason);
        return false;
    }

    const TSchedaSondaggio& record = prepared.record;
    CardStore::Saved saved;
    try {
        // The day's backup comes before the first change of the day, of the same archive.
        const SafetyContext context = Files::safetyContext();
        Maintenance::backupBeforeSave(context);
        saved = CardStore(context.archivePath).saveIfUnchanged(record, m_shown);
    } catch (const MaintenanceError& failure) {
        env().messages->typed(this, MessageKind::Error, failure.message());
        return false;
    } catch (const ArchiveCardChanged&) {
        if (env().messages->typed(this, MessageKind::Confirmation, SafetyTexts::kCardChanged))
            reloadShownCard();
        return false;
    } catch (const ArchiveError& failure) {
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
        return false;
    }
    // The card is shown under its number also when the save was not confirmed, so that saving
    // again rewrites it instead of adding it a second time (the check accepts a card that
    // already holds what is saved).
    setShown(StoredCard{saved.number, record});
    switch (saved.outcome) {
        case CardStore::Saved::Outcome::Overwritten:
            rememberOnDisplay();
            env().messages->typed(this, MessageKind::Information, kChangesSaved);
            return true;
        case CardStore::Saved::Outcome::Appended:
            rememberOnDisplay();
            env().messages->typed(this, MessageKind::Information, kCardSaved);
            return true;
        case CardStore::Saved::Outcome::Unconfirmed:
            env().messages->typed(this, MessageKind::Error, Messages::kSaveUnconfirmed);
            return false;
    }
    return false;
}

void TfrmSondaggi::reloadShownCard() {
    if (!m_shown) return;
    try {
        const CardStore store(Files::archive());
        const qint64 count = store.count();
        if (count == 0) {
            PreparaNuovaScheda();
            return;
        }
        const StoredCard stored = store.read(std::min(m_shown->number, count));
        VisualizzaScheda(stored.record, stored.number);
    } catch (const ArchiveError& failure) {
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
    }
}

void TfrmSondaggi::cmdEliminaClick() {
    if (!m_shown) {
        env().messages->typed(this, MessageKind::Warning, kNothingToDelete);
        return;
    }
    const auto number = qint32(m_shown->number);
    if (!env().messages->typed(this, MessageKind::Confirmation,
                               SafetyTexts::deleteQuestion(number)))
        return;
    Maintenance::Outcome outcome;
    try {
        outcome = Maintenance::deleteCard(Files::safetyContext(), number, m_shown->record);
    } catch (const MaintenanceError& failure) {
        using Kind = MaintenanceError::Kind;
        env().messages->typed(
            this, failure.kind() == Kind::CardChanged ? MessageKind::Warning : MessageKind::Error,
            failure.message());
        // An unfinished deletion is completed by the next access, an unlogged one is made:
        // either way the card is gone.
        if (failure.kind() == Kind::Unfinished || failure.kind() == Kind::Unlogged)
            PreparaNuovaScheda();
        return;
    }
    showAfterDeletion(number, outcome.count);
}

void TfrmSondaggi::showAfterDeletion(qint32 number, qint32 count) {
    if (count == 0) {
        PreparaNuovaScheda();
        return;
    }
    try {
        const StoredCard next = CardStore(Files::archive()).read(std::min(number, count));
        VisualizzaScheda(next.record, next.number);
    } catch (const ArchiveError& failure) {
        // The card is gone: the screen must no longer offer to overwrite it.
        PreparaNuovaScheda();
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
    }
}
