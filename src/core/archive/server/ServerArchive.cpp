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
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "core/archive/ArchiveOperator.h"
#include "core/archive/server/ConnectionString.h"
#include "core/archive/server/ServerCredentials.h"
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

void dropFromPool(const QString& uri) {
    std::vector<PGconn*> dropped;
    {
        const std::lock_guard<std::mutex> guard(poolMutex());
        auto& idle = pool();
        const auto [first, last] = idle.equal_range(uri);
        for (auto it = first; it != last; ++it) dropped.push_back(it->second);
        idle.erase(first, last);
    }
    for (PGconn* conn : dropped) PQfinish(conn);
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

void ServerArchive::dropIdleConnections(const QString& poolKey) {
    dropFromPool(poolKey);
}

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
        if (PGconn* conn = takeFromPool(ServerCredentials::poolKey(m_uri))) {
            if (PQstatus(conn) == CONNECTION_OK) {
                m_poolKey = ServerCredentials::poolKey(m_uri);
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
    m_poolKey = ServerCredentials::poolKey(m_uri);
    m_conn = ServerCredentials::connect(m_uri, conninfo->toUtf8());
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
        giveToPool(m_poolKey, conn);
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
        m_sent =
            PQsendQueryParams(m_conn, sql, parameters.size(), parameters.types().data(),
                              values.data(), lengths.data(), parameters.formats().data(), 1) == 1;
        Result result = m_sent ? answer(wait) : Result(nullptr);
        if (result.ok()) {
            m_pooled = false;
            return result;
        }
        // A kept connection that the server dropped: the access starts again on a new one. The
        // statement sent may still have run before the drop (a save is one statement), so it
        // stays sent until it is sent again: a save that cannot reconnect asks for its outcome
        // rather than report itself not made.
        const bool lost = result.lostConnection(m_conn);
        if (m_pooled && lost) {
            connect(true);
            continue;
        }
        const char* state = result.state();
        if (state && std::strcmp(state, kInsufficientPrivilege) == 0)
            throw ArchiveNotAllowed(
                QStringLiteral("the server does not let this operator do that (%1): %2")
                    .arg(m_shownLocation, QString::fromUtf8(PQerrorMessage(m_conn)).trimmed())
                    .toStdString());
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

qint64 ServerArchive::lastPosition() {
    const Result result = exec("SELECT coalesce(max(posizione), 0) FROM valutiva_schede");
    return result.int4(0);
}

qint64 ServerArchive::readNumbering() {
    const Result result = exec(kNumbering);
    m_numbering = ServerNumbering::parse(result.bytes(0, 0), result.bytes(0, 1));
    return m_numbering.count();
}

qint32 ServerArchive::Count() {
    return guarded([&] {
        const Result result = exec(
            "SELECT (coalesce(max(posizione), 0) - (SELECT count(*) FROM valutiva_vuoti))::integer"
            " FROM valutiva_schede");
        return result.int4(0);
    });
}

TSchedaSondaggio ServerArchive::ReadAt(qint32 index) {
    return guarded([&] { return ReadAtOpen(index); });
}

void ServerArchive::WriteAt(qint32 index, const TSchedaSondaggio& record) {
    guarded([&] {
        if (!overwrite(index, nullptr, record))
            fail(QStringLiteral("card %1 is not in the archive").arg(qint64(index) + 1));
    });
}

void ServerArchive::WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                                       const TSchedaSondaggio& record) {
    guarded([&] {
        if (!overwrite(index, &expected, record))
            throw ArchiveCardChanged(QStringLiteral("card %1 changed since it was opened (%2)")
                                         .arg(qint64(index) + 1)
                                         .arg(m_shownLocation)
                                         .toStdString(),
                                     index + 1);
    });
}

// One statement, its own transaction: the server checks the card, writes it and records the
// save in its audit trail in one round trip. Whether it was written, as far as the server said:
// an answer that was lost may or may not have been a write, and saving again rewrites the same
// card.
bool ServerArchive::overwrite(qint32 index, const TSchedaSondaggio* expected,
                              const TSchedaSondaggio& record) {
    static const QByteArray call =
        "SELECT valutiva_sovrascrivi($1::integer, $2, $3" + searchValueList(4) + ")";
    Parameters parameters;
    parameters.text(number(qint64(index) + 1))
        .bytes(expected ? cardBytes(*expected) : QByteArray())
        .bytes(cardBytes(record));
    withSearched(parameters, record);
    if (!expected) parameters.null(1);
    QString lost;
    int backend = 0;
    try {
        const Result result = exec(call.constData(), parameters);
        return result.bytes(0).size() == 1 && result.bytes(0)[0] == 1;
    } catch (const ArchiveServerUnreachable& e) {
        if (!m_sent) throw;
        lost = QString::fromStdString(e.what());
        backend = PQbackendPID(m_conn);
    }
    // The answer was lost: a new connection ends the statement if it still runs, and tells
    // whether the card holds the new bytes.
    const QByteArray bytes = cardBytes(record);
    return lostSaveOutcome<bool>(backend, lost, [&]() -> std::optional<bool> {
        const Result found = exec(
            "SELECT c.scheda = $2 FROM valutiva_schede c JOIN"
            " valutiva_posizioni(ARRAY[$1::integer]) x ON c.posizione = x.posizione",
            {number(qint64(index) + 1), bytes});
        if (found.rows() == 1 && found.bytes(0).size() == 1 && found.bytes(0)[0] == 1) return true;
        return std::nullopt;
    });
}

template <typename T, typename Made>
T ServerArchive::lostSaveOutcome(int backend, const QString& lost, Made made) {
    // The server is asked again for a while, so that a save made is never reported failed (and
    // made twice when the user saves again).
    const auto until = std::chrono::steady_clock::now() + kOutcomeWindow;
    for (int attempt = 0; attempt == 0 || std::chrono::steady_clock::now() < until; ++attempt) {
        if (attempt > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        std::optional<T> found;
        try {
            connect(true);
            endBackend(backend);
            found = made();
        } catch (const ArchiveServerUnreachable&) {
            continue;
        }
        if (found) return *found;
        throw ArchiveServerUnreachable(QStringLiteral("the save was not made (%1): %2")
                                           .arg(m_shownLocation, lost)
                                           .toStdString());
    }
    // Saving again rewrites the same card, as after a save that was not made.
    throw ArchiveServerUnreachable(
        QStringLiteral("the server did not say whether the save was made (%1): %2")
            .arg(m_shownLocation, lost)
            .toStdString());
}

// Ends the session `backend` of this role if it is still there, so that a statement whose answer
// was lost cannot commit after the archive was asked whether it did.
void ServerArchive::endBackend(int backend) {
    if (backend <= 0) return;
    exec("SELECT pg_terminate_backend(pid, 5000) FROM pg_stat_activity WHERE pid = $1::integer",
         {number(backend)});
}

qint32 ServerArchive::Append(const TSchedaSondaggio& record) {
    const QByteArray token = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    return guarded([&] {
        // One statement: the server numbers the card, adds it and records the save.
        static const QByteArray call =
            "SELECT valutiva_aggiungi($1, $2::uuid" + searchValueList(3) + ")";
        Parameters parameters;
        parameters.bytes(cardBytes(record)).text(token);
        QString lost;
        try {
            const Result result = exec(call.constData(), withSearched(parameters, record));
            return result.int4(0);
        } catch (const ArchiveServerUnreachable& e) {
            if (!m_sent) throw;
            lost = QString::fromStdString(e.what());
        }
        const int backend = PQbackendPID(m_conn);
        // The answer was lost: the card is in the archive only if the statement committed,
        // which a new connection can tell by the save's own mark.
        return lostSaveOutcome<qint32>(backend, lost, [&]() -> std::optional<qint32> {
            const Result found = exec(
                "SELECT valutiva_numero(posizione) FROM valutiva_schede"
                " WHERE salvataggio = $1::uuid",
                {token});
            if (found.rows() == 1) return found.int4(0);
            return std::nullopt;
        });
    });
}
