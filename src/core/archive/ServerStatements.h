#pragma once

// What the two sources of the archive on a server share: the statements' fixed parts, the
// answer of the server, and the handling of failures.

#include <libpq-fe.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <cstring>
#include <new>
#include <utility>

#include "core/archive/ServerArchive.h"

namespace ServerSql {

inline constexpr qint64 kRecordSize = qint64(sizeof(TSchedaSondaggio));
inline constexpr Oid kByteaOid = 17;

// The advisory locks of the archive: the arrangement of the cards (shared by saves and scans,
// exclusive for a change of many cards) and the appends (exclusive).
#define VALUTIVA_LOCK_KEY "1447121989"
inline constexpr const char* kLockArrangementShared =
    "SELECT pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kLockArrangement =
    "SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kLockAppends =
    "SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 2)";
inline constexpr const char* kHoldArrangement =
    "SELECT pg_advisory_lock_shared(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kReleaseArrangement =
    "SELECT pg_advisory_unlock_shared(" VALUTIVA_LOCK_KEY ", 1)";

// SQLSTATE of a lock that stayed busy past lock_timeout.
inline constexpr const char* kLockNotAvailable = "55P03";
// SQLSTATE of a table that does not exist.
inline constexpr const char* kUndefinedTable = "42P01";

inline QByteArray cardBytes(const TSchedaSondaggio& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), kRecordSize);
}

inline QByteArray number(qint64 n) {
    return QByteArray::number(n);
}

inline qint32 readInt4(const char* value) {
    return qFromBigEndian<qint32>(value);
}

inline void putInt16(QByteArray& out, qint16 v) {
    char b[2];
    qToBigEndian(v, b);
    out.append(b, 2);
}

inline void putInt32(QByteArray& out, qint32 v) {
    char b[4];
    qToBigEndian(v, b);
    out.append(b, 4);
}

}  // namespace ServerSql

// One answer of the server, freed when it goes.
class ServerArchive::Result {
public:
    explicit Result(PGresult* result) : m_result(result) {}
    ~Result() { PQclear(m_result); }
    Result(Result&& other) noexcept : m_result(std::exchange(other.m_result, nullptr)) {}
    Result(const Result&) = delete;
    Result& operator=(const Result&) = delete;
    Result& operator=(Result&&) = delete;

    ExecStatusType status() const { return PQresultStatus(m_result); }
    bool ok() const { return status() == PGRES_COMMAND_OK || status() == PGRES_TUPLES_OK; }
    const char* state() const { return PQresultErrorField(m_result, PG_DIAG_SQLSTATE); }
    // A failure of the connection rather than of the statement: libpq's own (no SQLSTATE; the
    // connection's status may still read as good), a connection exception (08) or the server
    // shutting down (57P).
    bool lostConnection(PGconn* conn) const {
        if (ok()) return false;
        const char* s = state();
        return PQstatus(conn) != CONNECTION_OK || !s || std::strncmp(s, "08", 2) == 0 ||
               std::strncmp(s, "57P", 3) == 0;
    }
    int rows() const { return PQntuples(m_result); }
    qint64 affected() const { return QByteArray(PQcmdTuples(m_result)).toLongLong(); }
    qint32 int4(int row, int column = 0) const {
        return ServerSql::readInt4(PQgetvalue(m_result, row, column));
    }
    bool isNull(int row, int column = 0) const { return PQgetisnull(m_result, row, column); }
    QByteArrayView bytes(int row, int column = 0) const {
        return QByteArrayView(PQgetvalue(m_result, row, column),
                              PQgetlength(m_result, row, column));
    }

private:
    PGresult* m_result;
};

// Any failure ends the access: the connection goes (and with it any transaction under way)
// before the caller hears of it.
template <typename F>
auto ServerArchive::guarded(F&& operation) -> decltype(operation()) {
    try {
        if (!m_conn) throw ArchiveError("the archive is not open");
        return operation();
    } catch (const ArchiveError&) {
        if (m_conn) PQfinish(std::exchange(m_conn, nullptr));
        m_arrangementHolds = 0;
        throw;
    } catch (...) {
        if (m_conn) PQfinish(std::exchange(m_conn, nullptr));
        m_arrangementHolds = 0;
        throw;
    }
}
