// The register's accesses to the archive: browsing, saving and deleting the card shown.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "core/archive/ArchivioSondaggi.h"
#include "core/rules/SaveChecks.h"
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
    if (browsed.card) VisualizzaScheda(browsed.card->record, browsed.card->number);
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
    for (ListField* list : {txtGiornoRit, txtMeseRit, txtOreRit, txtMinutiRit})
        list->clearListSelection();
    // Leaving the field being edited applies its exit rule before anything is checked. The
    // rules give the same text when run twice, so the field is passed on also in case no focus
    // event came (a window that is not the active one gets none).
    QWidget* editing = focusWidget();
    btnFocus->setFocus(Qt::OtherFocusReason);
    if (editing) fieldExit(editing);

    const CardCheck check = checkCard({txtGiornoRit->text(), txtMeseRit->text(), lblAnnoRit->text(),
                                       txtOreRit->text(), txtMinutiRit->text(), txtProdotto->text(),
                                       txtDipendente->text(), txtCliente->text()});
    if (!check.surveyDate.isEmpty()) lblDataRit->setText(check.surveyDate);
    if (check.problem) {
        if (check.problem->plainBox)
            env().messages->plain(this, check.problem->message);
        else
            env().messages->typed(this, MessageKind::Warning, check.problem->message);
        fieldFor(check.problem->focus)->setFocus(Qt::OtherFocusReason);
        return;
    }

    const TSchedaSondaggio record = currentCard();
    CardStore::Saved saved;
    try {
        // The day's backup comes before the first change of the day.
        Maintenance::backupBeforeSave(Files::safetyContext());
        saved = CardStore(Files::archive()).saveIfUnchanged(record, m_shown);
    } catch (const MaintenanceError& failure) {
        env().messages->typed(this, MessageKind::Error, failure.message());
        return;
    } catch (const ArchiveCardChanged&) {
        env().messages->typed(this, MessageKind::Warning, SafetyTexts::kCardChanged);
        return;
    } catch (const ArchiveError& failure) {
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
        return;
    }
    // The card is shown under its number also when the save was not confirmed, so that saving
    // again rewrites it instead of adding it a second time (the check accepts a card that
    // already holds what is saved).
    setShown(StoredCard{saved.number, record});
    switch (saved.outcome) {
        case CardStore::Saved::Outcome::Overwritten:
            env().messages->typed(this, MessageKind::Information, kChangesSaved);
            break;
        case CardStore::Saved::Outcome::Appended:
            env().messages->typed(this, MessageKind::Information, kCardSaved);
            break;
        case CardStore::Saved::Outcome::Unconfirmed:
            env().messages->typed(this, MessageKind::Error, Messages::kSaveUnconfirmed);
            break;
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
        // An unfinished deletion is completed by the next access: the card is as good as gone.
        if (failure.kind() == Kind::Unfinished) PreparaNuovaScheda();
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
