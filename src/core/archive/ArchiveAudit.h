#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// The audit trail of the archive on a server: one row for every change (save, overwrite,
// deletion, erasure, retention, restore, copy in, a card put back from the trash) and every
// export of cards from a desk, written by the server in the change's own transaction, with the
// server's time, the operator's role and the desk's host name. It names card numbers or a count,
// never the data of a card. Nobody changes or removes its rows. Those in valutiva_responsabili
// (and valutiva_privacy) may read it; for anyone else the server refuses (ArchiveNotAllowed).
struct AuditEntry {
    QDateTime when;       // the server's time, as local time
    QString role;         // the operator's login role
    QString desk;         // the desk's host name
    QString operation;    // "Salvataggio", "Sovrascrittura", "Eliminazione", ...
    QList<qint32> cards;  // the card numbers (none for a change of many cards: see count)
    qint64 count = 0;     // the cards the operation changed or exported
    QString details;
};

struct AuditFilter {
    QDate from;            // the first day shown (this desk's days); none: from the start
    QDate to;              // the last day shown; none: up to now
    QString role;          // only this operator's rows; empty: everyone's
    qint32 limit = 10000;  // at most this many rows, the newest
};

namespace ArchiveAudit {

// The rows that `filter` picks, newest first. Throws ArchiveError (ArchiveNotAllowed without the
// right) when the location is not a server or the server refuses.
QList<AuditEntry> read(const QString& location, const AuditFilter& filter = {});

// The roles named in the trail, sorted, for choosing one.
QStringList operators(const QString& location);

// Records an export of `cards` cards from this desk (the export's own call, once its file is
// written); nothing for the file archive. Throws ArchiveError when the server refuses.
void recordExport(const QString& location, qint64 cards);

// What an audit row's card numbers and count say, as the maintenance screen and the tool show
// it: "schede 4, 7" or "1200 schede".
QString cardsText(const AuditEntry& entry);

}  // namespace ArchiveAudit
