#include "core/archive/server/ServerArchive.h"

#include <libpq-fe.h>

#include <QUuid>
#include <QtEndian>
#include <chrono>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "core/archive/server/ConnectionString.h"
#include "core/archive/server/ServerStatements.h"
#include "core/archive/server/ServerTls.h"

using namespace ServerSql;

namespace {

// How long a save whose commit went unanswered asks the server again, 200 ms apart.
constexpr auto kOutcomeWindow = std::chrono::seconds(10);
// Idle connections kept for each location.
constexpr std::size_t kPoolSize = 4;

std::mutex& poolMutex() {
    static std::mutex mutex;
    return mutex;
}

// The idle connections, closed when the program ends.
struct IdleConnections {
    std::multimap<QString, PGconn*> connections;
    IdleConnections() = default;
    IdleConnections(const IdleConnections&) = delete;
    IdleConnections& operator=(const IdleConnections&) = delete;
    ~IdleConnections() {
        for (const auto& [uri, conn] : connections) PQfinish(conn);
    }
};

std::multimap<QString, PGconn*>& pool() {
    static IdleConnections idle;
    return idle.connections;
}

PGconn* takeFromPool(const QString& uri) {
    const std::lock_guard<std::mutex> guard(poolMutex());
    auto& idle = pool();
    const auto it = idle.find(uri);
    if (it == idle.end()) return nullptr;
    PGconn* conn = it->second;
    idle.erase(it);
    return conn;
}

void giveToPool(const QString& uri, PGconn* conn) {
    {
        const std::lock_guard<std::mutex> guard(poolMutex());
        auto& idle = pool();
        if (idle.count(uri) < kPoolSize) {
            idle.emplace(uri, conn);
            return;
        }
    }
    PQfinish(conn);
}

}  // namespace

ServerArchive::ServerArchive(QString uri)
    : m_uri(std::move(uri)), m_shownLocation(withoutPassword(m_uri)) {}

ServerArchive::~ServerArchive() {
    Close();
}

QString ServerArchive::withoutPassword(const QString& uri) {
    return ConnectionString::withoutPassword(uri);
}

void ServerArchive::fail(const QString& what, bool lost) const {
    QString message = what + QStringLiteral(" (") + m_shownLocation + u')';
    lost = lost || !m_conn || PQstatus(m_conn) != CONNECTION_OK;
    if (m_conn) {
        const QString said = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        if (!said.isEmpty()) message += QStringLiteral(": ") + said;
    }
    if (lost) throw ArchiveServerUnreachable(message.toStdString());
    throw ArchiveError(message.toStdString());
}

void ServerArchive::connect(bool fresh) {
    Close();
    // Before any connection, kept ones too: the settings may have changed since.
    ServerTls::refuseUnverified(m_uri, m_shownLocation);
    if (!fresh) {
        if (PGconn* conn = takeFromPool(m_uri)) {
            if (PQstatus(conn) == CONNECTION_OK) {
                m_conn = conn;
                m_pooled = true;
                return;
            }
            PQfinish(conn);
        }
    }
    // The string is handed to libpq as the user wrote it, with a connect timeout and keepalives
    // where it sets none: a password, if any, comes from libpq's password file, service file or
    // environment.
    const std::optional<QString> conninfo = ConnectionString::forConnecting(m_uri);
    if (!conninfo)
        throw ArchiveServerUnreachable(
            QStringLiteral("the archive's address is not a connection string that libpq reads (%1)")
                .arg(m_shownLocation)
                .toStdString());
    const QByteArray text = conninfo->toUtf8();
    const char* keys[] = {"dbname", "fallback_application_name", nullptr};
    const char* values[] = {text.constData(), "Valutiva", nullptr};
    m_conn = PQconnectdbParams(keys, values, 1);
    if (!m_conn) throw std::bad_alloc();
    m_pooled = false;
    // The server's notices (a shutdown under way, say) are not for the user's terminal.
    PQsetNoticeProcessor(
        m_conn, [](void*, const char*) {}, nullptr);
    try {
        if (PQstatus(m_conn) != CONNECTION_OK) ServerTls::throwIfTlsFailed(m_conn, m_shownLocation);
        if (PQstatus(m_conn) != CONNECTION_OK || PQsetnonblocking(m_conn, 1) != 0)
            fail(QStringLiteral("cannot connect to the archive's server"));
        // A lock that another desk holds longer than this is a failure, as with the file.
        command("SET lock_timeout = '10s'");
        // The searches run a block of card numbers at a time: compiling each block's plan or
        // starting workers for it costs more than the block itself.
        command("SET jit = off");
        command("SET max_parallel_workers_per_gather = 0");
    } catch (...) {
        PQfinish(std::exchange(m_conn, nullptr));
        throw;
    }
}

void ServerArchive::OpenOrCreate() {
    connect(false);
}

void ServerArchive::Close() noexcept {
    if (!m_conn) return;
    const auto idle = [&] {
        return PQstatus(m_conn) == CONNECTION_OK && PQtransactionStatus(m_conn) == PQTRANS_IDLE;
    };
    if (m_arrangementHolds > 0 && idle()) askQuietly("SELECT pg_advisory_unlock_all()");
    const bool keep = idle();
    m_arrangementHolds = 0;
    PGconn* conn = std::exchange(m_conn, nullptr);
    if (keep)
        giveToPool(m_uri, conn);
    else
        PQfinish(conn);
}

ServerArchive::Result ServerArchive::exec(const char* sql,
                                          std::initializer_list<QByteArray> texts) {
    Parameters parameters;
    for (const QByteArray& text : texts) parameters.text(text);
    return exec(sql, parameters);
}

ServerArchive::Result ServerArchive::exec(const char* sql, const Parameters& parameters,
                                          Wait wait) {
    const std::vector<const char*> values = parameters.values();
    const std::vector<int> lengths = parameters.lengths();
    for (;;) {
        Result result =
            PQsendQueryParams(m_conn, sql, parameters.size(), parameters.types().data(),
                              values.data(), lengths.data(), parameters.formats().data(), 1)
                ? answer(wait)
                : Result(nullptr);
        if (result.ok()) {
            m_pooled = false;
            return result;
        }
        // A kept connection that the server dropped meanwhile: the statement never ran, and
        // the access starts again on a new one.
        const bool lost = result.lostConnection(m_conn);
        if (m_pooled && lost) {
            connect(true);
            continue;
        }
        const char* state = result.state();
        if (state && std::strcmp(state, kLockNotAvailable) == 0)
            fail(QStringLiteral("the archive stayed locked by another user"));
        if (state && std::strcmp(state, kUndefinedTable) == 0)
            fail(QStringLiteral("the server holds no archive yet (valutiva-archive init)"));
        fail(QStringLiteral("the archive's server refused an operation"), lost);
    }
}

void ServerArchive::command(const char* sql, Wait wait) {
    exec(sql, Parameters(), wait);
}

// The end of a change of many cards: when its answer is lost, whether it committed is not
// known.
void ServerArchive::commit(const char* what) {
    const Result result = ask("COMMIT", Wait::Bulk);
    if (!result.ok()) fail(QString::fromLatin1(what), result.lostConnection(m_conn));
}

void ServerArchive::rollbackQuietly() noexcept {
    if (m_conn && PQtransactionStatus(m_conn) != PQTRANS_IDLE) askQuietly("ROLLBACK");
}

qint64 ServerArchive::maxPosition() {
    const Result result = exec("SELECT coalesce(max(posizione), 0) FROM valutiva_schede");
    return result.int4(0);
}

void ServerArchive::Init() {
    const bool wasOpen = isOpen();
    if (!wasOpen) connect(true);
    guarded([&] {
        // The primary key is checked at the end of each statement, so that a deletion can move
        // every later card down by one in one statement. Its index holds the searched fields'
        // lowered columns beside the card numbers: a search reads that index alone, much
        // smaller than the table, and the cards only where they meet the search.
        const QByteArray create =
            "CREATE TABLE IF NOT EXISTS valutiva_schede ("
            " posizione integer NOT NULL CHECK (posizione > 0),"
            " scheda bytea NOT NULL CHECK (octet_length(scheda) = " +
            number(kRecordSize) +
            "),"
            " salvataggio uuid" +
            searchColumnDefinitions() +
            ", CONSTRAINT valutiva_schede_pkey PRIMARY KEY (posizione) INCLUDE (" +
            searchColumnList().mid(2) + ") DEFERRABLE INITIALLY IMMEDIATE)";
        command(create.constData());
        // Only saves have a mark: the cards of a copy add nothing to its index.
        command(
            "CREATE UNIQUE INDEX IF NOT EXISTS valutiva_schede_salvataggio"
            " ON valutiva_schede (salvataggio) WHERE salvataggio IS NOT NULL");
    });
    if (!wasOpen) Close();
}

qint32 ServerArchive::Count() {
    return guarded([&] { return qint32(maxPosition()); });
}

TSchedaSondaggio ServerArchive::ReadAt(qint32 index) {
    return guarded([&] { return ReadAtOpen(index); });
}

void ServerArchive::WriteAt(qint32 index, const TSchedaSondaggio& record) {
    guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        static const QByteArray update = "UPDATE valutiva_schede SET scheda = $2" +
                                         searchAssignments(3) + " WHERE posizione = $1";
        Parameters parameters;
        parameters.text(number(qint64(index) + 1)).bytes(cardBytes(record));
        const Result result = exec(update.constData(), withSearched(parameters, record));
        if (result.affected() != 1)
            fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
        commitSave(index + 1);
    });
}

void ServerArchive::WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                                       const TSchedaSondaggio& record) {
    guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        // Checked and written by one statement: the row stays locked from the one to the other.
        static const QByteArray update = "UPDATE valutiva_schede SET scheda = $3" +
                                         searchAssignments(4) +
                                         " WHERE posizione = $1 AND (scheda = $2 OR scheda = $3)";
        Parameters parameters;
        parameters.text(number(qint64(index) + 1))
            .bytes(cardBytes(expected))
            .bytes(cardBytes(record));
        const Result result = exec(update.constData(), withSearched(parameters, record));
        if (result.affected() != 1) {
            rollbackQuietly();
            throw ArchiveCardChanged(QStringLiteral("card %1 changed since it was opened (%2)")
                                         .arg(qint64(index) + 1)
                                         .arg(m_shownLocation)
                                         .toStdString(),
                                     index + 1);
        }
        commitSave(index + 1);
    });
}

// An overwrite whose commit went unanswered may or may not be in the archive: saving again
// rewrites the same card.
void ServerArchive::commitSave(qint32 cardNumber) {
    QString lost;
    try {
        const Result result = ask("COMMIT");
        if (result.ok()) return;
        if (!result.lostConnection(m_conn)) fail(QStringLiteral("the server refused the save"));
        lost = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
    } catch (const ArchiveServerUnreachable& e) {
        lost = QString::fromStdString(e.what());
    }
    const QString message =
        QStringLiteral("the server did not confirm the save (%1): %2").arg(m_shownLocation, lost);
    throw ArchiveUnconfirmedSave(message.toStdString(), cardNumber);
}

qint32 ServerArchive::Append(const TSchedaSondaggio& record) {
    const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return guarded([&] {
        command("BEGIN");
        command(kLockArrangementShared);
        // Held until the commit: the next append counts this card.
        command(kLockAppends);
        static const QByteArray insert =
            "INSERT INTO valutiva_schede (posizione, scheda, salvataggio" + searchColumnList() +
            ") SELECT coalesce(max(posizione), 0) + 1, $1, $2::uuid" + searchValueList(3) +
            " FROM valutiva_schede RETURNING posizione";
        Parameters parameters;
        parameters.bytes(cardBytes(record)).text(token);
        const Result result = exec(insert.constData(), withSearched(parameters, record));
        const qint32 position = result.int4(0);
        QString lost;
        try {
            if (ask("COMMIT").ok()) return position;
            lost = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        } catch (const ArchiveServerUnreachable& e) {
            lost = QString::fromStdString(e.what());
        }
        // The answer to the commit was lost: the card is in the archive only if the commit
        // was made, which a new connection can tell by the save's own mark.
        // The server is asked again for a while, so that a save made is never reported failed
        // (and made twice when the user saves again).
        bool answered = false;
        const auto until = std::chrono::steady_clock::now() + kOutcomeWindow;
        for (int attempt = 0; attempt == 0 || std::chrono::steady_clock::now() < until; ++attempt) {
            if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
            try {
                connect(true);
                const Result found = exec(
                    "SELECT posizione FROM valutiva_schede WHERE salvataggio = $1::uuid", {token});
                if (found.rows() == 1) return found.int4(0);
                answered = true;
                throw ArchiveServerUnreachable(QStringLiteral("the save was not made (%1): %2")
                                                   .arg(m_shownLocation, lost)
                                                   .toStdString());
            } catch (const ArchiveServerUnreachable&) {
                if (answered) throw;
            }
        }
        throw ArchiveServerUnreachable(
            QStringLiteral("the server did not say whether the save was made (%1): %2")
                .arg(m_shownLocation, lost)
                .toStdString());
    });
}
