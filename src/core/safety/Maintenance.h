#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "core/archive/SurveyArchive.h"
#include "core/record/SchedaSondaggio.h"
#include "core/safety/SafetyContext.h"

// The changes of the archive beyond the register's saves: backups, deleting a card, making a
// customer's cards anonymous, restoring a backup. Each one is one access with the archive's
// locks, backs the archive up first (the day's backup, and for a deletion, erasure or restore
// one with the time too), changes the cards whole or not at all (SurveyArchive::ChangeMany),
// so that a crash leaves the old archive or the new one and the saves of other copies are kept,
// and writes its line in the operations log once the change is committed: the log never names
// a change that did not happen (a crash just after the commit may leave a change without its
// line). Every failure is a MaintenanceError whose message() is the text for the user; nothing
// was changed unless its kind is Unfinished or Unlogged.
namespace Maintenance {

// The text that stands for the customer of an anonymous card.
inline const QString kAnonymous = kAnonymousCustomer;

struct Outcome {
    QList<qint32> cards;      // the card numbers changed, in order
    qint32 count = 0;         // the cards in the archive afterwards
    QString backupPath;       // the backup made before the change; empty when nothing changed
                              // and for an archive on a server (its trash keeps what goes)
    qint64 partialBytes = 0;  // a restore: bytes of a partial card after the last whole one
    qint32 erasedAgain = 0;   // a restore: cards made anonymous again because an erasure or
                              // retention had made them so before
    bool changed = false;     // whether the archive changed
};

// Makes a backup with the time in its name now and returns its path (the tool's `backup`).
QString backupNow(const SafetyContext& context);

// The day's backup, unless made already, before a save of the register (none for an archive on
// a server: no desk keeps a copy of it). Throws
// MaintenanceError (BackupFailed) when it cannot be made: the save must not go on.
void backupBeforeSave(const SafetyContext& context);

// Removes card `number` (1-based); the cards after it move up by one. With `expected`, the
// card must still hold those bytes (the card the register shows), else CardChanged.
Outcome deleteCard(const SafetyContext& context, qint32 number,
                   const std::optional<TSchedaSondaggio>& expected = std::nullopt);

// Whether the card's customer is `name`: both trimmed and with A-Z lowered, the whole name
// equal.
bool isCustomer(const TSchedaSondaggio& card, QStringView name);
// The card made anonymous: `Cliente` "Anonimo", `TelCel` and `Email` empty and, with
// `withTexts`, `Feedback` and `Note` empty; the storage of each is zeroed, so no byte of what
// it held is left. Every other field stays as it was.
TSchedaSondaggio anonymised(const TSchedaSondaggio& card, bool withTexts);

// The numbers of the cards of customer `name` (a read, nothing is changed).
QList<qint32> findCustomer(const QString& archivePath, QStringView name);

// Makes the cards of customer `name` anonymous in place. Cards that are anonymous already
// are not counted. With an archive file, the log keeps a fingerprint of each card changed
// (ErasureFingerprints), for restores.
Outcome anonymiseCustomer(const SafetyContext& context, QStringView name, bool withTexts);

// Makes every card surveyed before `day` (its `DataRit`) anonymous in place, and removes the
// backups made before that day. Cards without a readable date are left alone.
Outcome anonymiseBefore(const SafetyContext& context, QDate day, bool withTexts);

// The retention period of the settings, applied at start-up after the password: with
// `MesiConservazione` N above 0, anonymiseBefore the same day N months ago. Nothing when it
// is 0. On a server, nothing when the signed-in operator may not erase (valutiva_privacy).
Outcome applyRetention(const SafetyContext& context);

// Puts the backup's bytes in place of the archive's, after a backup of the current archive;
// returns that backup's path in the outcome. A file that is not an archive of whole, sound
// cards (ArchiveCheck::requireRestorable) is refused before anything is done. With an archive
// file, every restored card whose bytes match a fingerprint of the log is made anonymous again
// as that erasure made it, in the same change, and counted in erasedAgain.
Outcome restore(const SafetyContext& context, const QString& backupPath);

}  // namespace Maintenance
