// The audit trail and the trash of the archive on a server, as the desks read them.
#include <QStringList>
#include <cstring>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveTrash.h"
#include "core/archive/server/ServerStatements.h"

using namespace ServerSql;

namespace {

// A timestamptz in the binary format: microseconds since 2000-01-01 UTC.
QDateTime timeOf(QByteArrayView value) {
    // A value of any other length gives an invalid QDateTime.
    if (value.size() != 8) return {};
    const qint64 micros = qFromBigEndian<qint64>(value.data());
    static const QDateTime epoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // Qt counts in milliseconds, so what is below one is dropped: 86,400,000,000 microseconds
    // become 86,400,000 ms, one day after the epoch.
    return epoch.addMSecs(micros / 1000).toLocalTime();
}

// A binary bigint is eight bytes, highest first; any other length reads as 0.
qint64 int8Of(QByteArrayView value) {
    return value.size() == 8 ? qFromBigEndian<qint64>(value.data()) : 0;
}

QString textOf(QByteArrayView value) {
    return QString::fromUtf8(value);
}

// The start of `day` on this desk, as the server reads a time; empty for no day.
QByteArray startOf(QDate day) {
    if (!day.isValid()) return {};
    // The day starts at this desk's midnight and is sent in UTC: on a desk one hour ahead, as
    // 23:00 of the day before, with a Z, so the server's own time zone plays no part.
    return day.startOfDay().toUTC().toString(Qt::ISODateWithMs).toUtf8();
}

void requireServer(const QString& location) {
    if (!SurveyArchive::isServerLocation(location))
        throw ArchiveError("only the archive on a server has an audit trail and a trash");
}

// The operation must return a value, which is held while the archive is closed, and so must not
// refer to the archive or its connection. A location that is not a server throws before any
// connection is tried.
template <typename F>
auto onServer(const QString& location, F&& operation) {
    requireServer(location);
    ServerArchive archive(location);
    archive.OpenOrCreate();
    auto result = operation(archive);
    archive.Close();
    return result;
}

}  // namespace

QList<AuditEntry> ServerArchive::AuditRows(const AuditFilter& filter) {
    return guarded([&] {
        Parameters parameters;
        // The last day counts whole: the bound sent is the start of the day after, and the query
        // takes times before it. The same day as `from` and `to` thus covers that one day. A
        // negative limit becomes 0, since PostgreSQL refuses a negative LIMIT.
        parameters.text(startOf(filter.from))
            .text(startOf(filter.to.isValid() ? filter.to.addDays(1) : QDate()))
            .text(filter.role.toUtf8())
            .text(number(std::max<qint32>(filter.limit, 0)));
        // The indexes here count from 0 while the statement's count from 1. A null switches its
        // condition off; an empty text would instead fail as a time, or match no role.
        if (!filter.from.isValid()) parameters.null(0);
        if (!filter.to.isValid()) parameters.null(1);
        if (filter.role.isEmpty()) parameters.null(2);
        // The newest entries come first, so the limit cuts off the oldest; voce settles the order
        // of entries with the same time.
        const Result result = exec(
            "SELECT quando, ruolo::text, postazione, operazione,"
            " coalesce(array_to_string(schede, ','), ''), quante, dettagli"
            " FROM valutiva_registro WHERE ($1::timestamptz IS NULL OR quando >= $1::timestamptz)"
            " AND ($2::timestamptz IS NULL OR quando < $2::timestamptz)"
            " AND ($3::text IS NULL OR ruolo = $3::text)"
            " ORDER BY quando DESC, voce DESC LIMIT $4::integer",
            parameters, Wait::Bulk);
        QList<AuditEntry> entries;
        entries.reserve(result.rows());
        for (int row = 0; row < result.rows(); ++row) {
            AuditEntry entry;
            entry.when = timeOf(result.bytes(row, 0));
            entry.role = textOf(result.bytes(row, 1));
            entry.desk = textOf(result.bytes(row, 2));
            entry.operation = textOf(result.bytes(row, 3));
            // The numbers come as text, such as "3,17". A null array comes as an empty text, and
            // skipping empty parts keeps it from becoming a card 0.
            const QString cards = textOf(result.bytes(row, 4));
            for (const QString& n : cards.split(u',', Qt::SkipEmptyParts))
                entry.cards.append(n.toInt());
            entry.count = int8Of(result.bytes(row, 5));
            entry.details = textOf(result.bytes(row, 6));
            entries.append(entry);
        }
        return entries;
    });
}

// Finding the distinct roles may mean going through the whole trail, so the bulk limit applies: 20
// times the usual 30 s, ten minutes.
QStringList ServerArchive::AuditRoles() {
    return guarded([&] {
        const Result result = exec("SELECT DISTINCT ruolo::text FROM valutiva_registro ORDER BY 1",
                                   Parameters(), Wait::Bulk);
        QStringList roles;
        for (int row = 0; row < result.rows(); ++row) roles.append(textOf(result.bytes(row)));
        return roles;
    });
}

void ServerArchive::RecordExport(qint64 cards) {
    guarded([&] { exec("SELECT valutiva_esportazione($1::bigint)", {number(cards)}); });
}

// One card of the wrong size fails the whole list; no partial list is returned.
QList<TrashedCard> ServerArchive::TrashRows() {
    return guarded([&] {
        const Result result = exec(
            "SELECT voce, posizione, scheda, eliminata_da::text, eliminata_il"
            " FROM valutiva_cestino_elenco()",
            Parameters(), Wait::Bulk);
        QList<TrashedCard> cards;
        cards.reserve(result.rows());
        for (int row = 0; row < result.rows(); ++row) {
            TrashedCard card;
            card.id = int8Of(result.bytes(row, 0));
            card.formerNumber = result.int4(row, 1);
            const QByteArrayView bytes = result.bytes(row, 2);
            // The size must match before the copy below, which reads a whole record from these
            // bytes.
            if (bytes.size() != kRecordSize)
                fail(QStringLiteral("a card in the trash is not a whole card"));
            std::memcpy(&card.card, bytes.data(), sizeof card.card);
            card.deletedBy = textOf(result.bytes(row, 3));
            card.deletedAt = timeOf(result.bytes(row, 4));
            cards.append(card);
        }
        return cards;
    });
}

qint32 ServerArchive::PutBack(qint64 id) {
    return guarded(
        [&] { return exec("SELECT valutiva_rimetti($1::bigint)", {number(id)}).int4(0); });
}

namespace ArchiveAudit {

QList<AuditEntry> read(const QString& location, const AuditFilter& filter) {
    return onServer(location, [&](ServerArchive& archive) { return archive.AuditRows(filter); });
}

QStringList operators(const QString& location) {
    return onServer(location, [&](ServerArchive& archive) { return archive.AuditRoles(); });
}

void recordExport(const QString& location, qint64 cards) {
    // An export from a file archive has no trail to go to and is passed over silently, where the
    // other calls here throw for such a location.
    if (!SurveyArchive::isServerLocation(location)) return;
    onServer(location, [&](ServerArchive& archive) {
        archive.RecordExport(cards);
        // Only there because onServer() needs a value to return.
        return true;
    });
}

// Cards 3 and 17 give "schede 3, 17". An entry without numbers shows its count instead: "1 scheda"
// for one, "0 schede" for none.
QString cardsText(const AuditEntry& entry) {
    if (!entry.cards.isEmpty()) {
        QStringList numbers;
        for (const qint32 n : entry.cards) numbers.append(QString::number(n));
        return (entry.cards.size() == 1 ? QStringLiteral("scheda ") : QStringLiteral("schede ")) +
               numbers.join(QStringLiteral(", "));
    }
    return QString::number(entry.count) +
           (entry.count == 1 ? QStringLiteral(" scheda") : QStringLiteral(" schede"));
}

}  // namespace ArchiveAudit

namespace ArchiveTrash {

// For a file archive this throws ArchiveError instead of giving an empty list.
QList<TrashedCard> list(const QString& location) {
    return onServer(location, [&](ServerArchive& archive) { return archive.TrashRows(); });
}

qint32 putBack(const QString& location, qint64 id) {
    return onServer(location, [&](ServerArchive& archive) { return archive.PutBack(id); });
}

}  // namespace ArchiveTrash
