#pragma once

// What the two sources of the archive on a server share: the statements' fixed parts, the
// answer of the server, and the handling of failures.

#include <libpq-fe.h>

#include <QByteArray>
#include <QByteArrayView>
#include <QtEndian>
#include <array>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "core/archive/CardConditions.h"
#include "core/archive/server/ServerArchive.h"
#include "core/record/StoredBytes.h"

namespace ServerSql {

inline constexpr Oid kByteaOid = 17;

// The advisory locks of the archive: the arrangement of the cards (shared by saves, scans and
// erasures, exclusive for a deletion, a restore and the administrator's other changes of many
// cards) and the appends (exclusive).
#define VALUTIVA_LOCK_KEY "1447121989"
inline constexpr const char* kLockArrangementShared =
    "SELECT pg_advisory_xact_lock_shared(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kLockArrangement =
    "SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kLockAppends =
    "SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 2)";
// Changes of many cards, one at a time: each takes this before the lock on the arrangement, so
// that one may then take the arrangement whole without waiting for another that holds it shared.
inline constexpr const char* kLockChanges =
    "SELECT pg_advisory_xact_lock(" VALUTIVA_LOCK_KEY ", 4)";
inline constexpr const char* kHoldArrangement =
    "SELECT pg_advisory_lock_shared(" VALUTIVA_LOCK_KEY ", 1)";
inline constexpr const char* kReleaseArrangement =
    "SELECT pg_advisory_unlock_shared(" VALUTIVA_LOCK_KEY ", 1)";

// The highest position and the empty ones below it, as text, for ServerNumbering::parse.
inline constexpr const char* kNumbering =
    "SELECT coalesce(max(posizione), 0)::text, coalesce((SELECT string_agg(posizione::text, ','"
    " ORDER BY posizione) FROM valutiva_vuoti), '') FROM valutiva_schede";
// SQLSTATE of a lock that stayed busy past lock_timeout.
inline constexpr const char* kLockNotAvailable = "55P03";
// SQLSTATE of a statement the role has no right to.
inline constexpr const char* kInsufficientPrivilege = "42501";
// SQLSTATE of a table that does not exist.
inline constexpr const char* kUndefinedTable = "42P01";

inline QByteArray cardBytes(const TSchedaSondaggio& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), kRecordSize);
}

// The fields the server searches itself: each has a column of its significant bytes with A-Z
// lowered, written with the card. A condition on any other field is tested on the desk.
inline constexpr std::array<Campo, 10> kSearchedFields = {
    Campo::DataRit,   Campo::MeseRit, Campo::Prodotto, Campo::DataPro,  Campo::Dipendente,
    Campo::Operatore, Campo::Cliente, Campo::TelCel,   Campo::Feedback, Campo::Note,
};

// The column of a searched field ("cerca_cliente"); empty for a field the server does not search.
inline QByteArray searchColumn(const CampoLayout& field) {
    for (const Campo searched : kSearchedFields) {
        if (campoLayout(searched).offset == field.offset)
            return "cerca_" + QByteArray(field.name).toLower();
    }
    return {};
}

// The significant bytes of a field with A-Z lowered, appended to `out`.
inline void appendLowered(QByteArray& out, const TSchedaSondaggio& record,
                          const CampoLayout& field) {
    for (const char c : StoredBytes::field(record, field)) out.append(lowerAZ(c));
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

// The bound parameters of a statement, $1 first: numbers as text, bytes as bytea.
class ServerArchive::Parameters {
public:
    Parameters& text(QByteArray value) { return add(std::move(value), 0, 0); }
    Parameters& bytes(QByteArray value) { return add(std::move(value), 1, ServerSql::kByteaOid); }
    int size() const { return int(m_values.size()); }
    void set(int at, QByteArray value) { m_values[std::size_t(at)] = std::move(value); }
    // Parameter `at` (0-based) becomes NULL.
    void null(int at) {
        m_nulls.resize(m_values.size());
        m_nulls[std::size_t(at)] = true;
    }
    // The number of the next parameter, as "$n".
    QByteArray next() const { return '$' + QByteArray::number(size() + 1); }

    std::vector<const char*> values() const {
        std::vector<const char*> out;
        for (std::size_t i = 0; i < m_values.size(); ++i)
            out.push_back(i < m_nulls.size() && m_nulls[i] ? nullptr : m_values[i].constData());
        return out;
    }
    std::vector<int> lengths() const {
        std::vector<int> out;
        for (const QByteArray& v : m_values) out.push_back(int(v.size()));
        return out;
    }
    const std::vector<int>& formats() const { return m_formats; }
    const std::vector<Oid>& types() const { return m_types; }

private:
    Parameters& add(QByteArray value, int format, Oid type) {
        m_values.push_back(std::move(value));
        m_formats.push_back(format);
        m_types.push_back(type);
        return *this;
    }
    std::vector<QByteArray> m_values;
    std::vector<bool> m_nulls;
    std::vector<int> m_formats;
    std::vector<Oid> m_types;
};

namespace ServerSql {

// The searched fields' columns, each after ", ", for a list of columns.
inline QByteArray searchColumnList() {
    QByteArray out;
    for (const Campo field : kSearchedFields) out += ", " + searchColumn(campoLayout(field));
    return out;
}

// The searched fields' column definitions, each after ", ", for the table.
inline QByteArray searchColumnDefinitions() {
    QByteArray out;
    for (const Campo field : kSearchedFields)
        out += ", " + searchColumn(campoLayout(field)) + " bytea NOT NULL";
    return out;
}

// The searched fields' parameters, from `first` on, each after ", ", for a list of values.
inline QByteArray searchValueList(int first) {
    QByteArray out;
    for (std::size_t i = 0; i < kSearchedFields.size(); ++i)
        out += ", $" + QByteArray::number(first + int(i));
    return out;
}

// The assignments of the searched fields' columns, from parameter `first` on, each after ", ".
inline QByteArray searchAssignments(int first) {
    QByteArray out;
    for (std::size_t i = 0; i < kSearchedFields.size(); ++i)
        out += ", " + searchColumn(campoLayout(kSearchedFields[i])) + " = $" +
               QByteArray::number(first + int(i));
    return out;
}

// The searched fields' lowered bytes of `record`, as the next parameters.
inline ServerArchive::Parameters& withSearched(ServerArchive::Parameters& parameters,
                                               const TSchedaSondaggio& record) {
    for (const Campo field : kSearchedFields) {
        QByteArray bytes;
        appendLowered(bytes, record, campoLayout(field));
        parameters.bytes(std::move(bytes));
    }
    return parameters;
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
