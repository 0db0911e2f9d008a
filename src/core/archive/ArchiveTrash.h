#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

#include "core/record/SchedaSondaggio.h"

// The trash of the archive on a server: a deleted card goes there with its former number, who
// deleted it and when, and stays for the server's days (valutiva_impostazioni.giorni_cestino,
// 30 unless the administrator sets another), after which the next change purges it. An erasure
// of a customer erases their cards in the trash too. Those in valutiva_privacy may list it and
// put a card back; for anyone else the server refuses (ArchiveNotAllowed).
struct TrashedCard {
    qint64 id = 0;            // the trash's own number of the entry
    qint32 formerNumber = 0;  // the card's number before its deletion
    TSchedaSondaggio card;
    QString deletedBy;    // the operator's login role
    QDateTime deletedAt;  // the server's time, as local time
};

namespace ArchiveTrash {

// The cards in the trash, the last deleted first.
QList<TrashedCard> list(const QString& location);

// Puts the entry `id` back at the end of the archive and returns its new card number; the
// change is in the audit trail. Throws ArchiveError when it is not in the trash any more.
qint32 putBack(const QString& location, qint64 id);

}  // namespace ArchiveTrash
