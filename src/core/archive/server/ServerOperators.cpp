// The operators who sign in at the archive's server, and what the server lets each do.
#include <libpq-fe.h>
#include <sodium.h>

#include <QSysInfo>
#include <memory>
#include <mutex>
#include <new>
#include <optional>

#include "core/archive/ArchiveOperator.h"
#include "core/archive/server/ConnectionString.h"
#include "core/archive/server/ServerCredentials.h"
#include "core/archive/server/ServerStatements.h"

using namespace ServerSql;

namespace {

// Bytes wiped before their memory goes back.
class Secret {
public:
    // Starts empty, so SignedIn can be built first and given its password later through take().
    Secret() = default;
    explicit Secret(const QString& text) : m_bytes(text.toUtf8()) {}
    // QByteArray shares its buffer between copies, so the detach gives this copy bytes of its own.
    // Without it, two Secrets would hold one buffer, and wiping either would clear a freshly
    // detached copy and leave the shared bytes in memory.
    Secret(const Secret& other) : m_bytes(other.m_bytes) { m_bytes.detach(); }
    Secret& operator=(const Secret&) = delete;
    ~Secret() { wipe(); }
    // Zeroes the bytes before clear() gives the buffer back; clearing alone would leave the text
    // in freed memory. An empty value is skipped, so wiping twice does no harm.
    void wipe() {
        if (!m_bytes.isEmpty()) {
            m_bytes.detach();
            sodium_memzero(m_bytes.data(), std::size_t(m_bytes.size()));
        }
        m_bytes.clear();
    }
    // Wipes what is held here, then takes over the other's buffer instead of copying it, so the
    // text stays in one place. The other is left empty and its destructor has nothing to wipe.
    void take(Secret&& other) {
        wipe();
        m_bytes = std::move(other.m_bytes);
        other.m_bytes = QByteArray();
    }
    // sodium_memcmp takes a single length for both sides, so the sizes are compared first. For
    // equal sizes its running time does not depend on where the bytes differ.
    bool equals(const Secret& other) const {
        return m_bytes.size() == other.m_bytes.size() &&
               sodium_memcmp(m_bytes.constData(), other.m_bytes.constData(),
                             std::size_t(m_bytes.size())) == 0;
    }
    // The pointer is into m_bytes and ends with a NUL; it holds only until the Secret is wiped,
    // taken from or destroyed.
    const char* data() const { return m_bytes.constData(); }

private:
    QByteArray m_bytes;
};

// The location is compared as an exact string with the URI being opened, so two spellings of one
// server count as two locations.
struct SignedIn {
    QString location;
    QByteArray name;
    Secret password;
};

// Guards what current() returns. The mutex is not recursive, so code that holds it must not call
// poolKey(), connect() or signOut(), which lock it themselves.
std::mutex& signedInMutex() {
    static std::mutex mutex;
    return mutex;
}

// The one operator of the process, if any; the password is wiped when the program ends.
std::optional<SignedIn>& current() {
    static std::optional<SignedIn> signedIn;
    return signedIn;
}

// A null name leaves the login to the connection string; the password counts only together with a
// name. The caller owns the returned connection and must end it with PQfinish.
PGconn* connectWith(const QByteArray& conninfo, const QByteArray* name, const Secret* password) {
    const QByteArray desk = ServerCredentials::deskName();
    // Later keywords override what the string itself sets.
    const char* keys[] = {
        "dbname", "fallback_application_name", "application_name", "user", "password", nullptr};
    const char* values[] = {conninfo.constData(),
                            "Valutiva",
                            desk.constData(),
                            name ? name->constData() : nullptr,
                            password ? password->data() : nullptr,
                            nullptr};
    // libpq stops at the first null keyword, so cutting the list here drops both "user" and
    // "password" and the string's own values stand.
    if (!name) keys[3] = nullptr;
    // The 1 makes libpq expand "dbname" as a whole connection string rather than take it as a
    // database's name.
    return PQconnectdbParams(keys, values, 1);
}

std::optional<QString> conninfoFor(const QString& location) {
    return ConnectionString::forConnecting(location);
}

}  // namespace

namespace ServerCredentials {

QByteArray deskName() {
    const QByteArray host = QSysInfo::machineHostName().toUtf8();
    return host.isEmpty() ? QByteArray("Valutiva") : host;
}

// With nobody signed in at this very URI the key is the URI alone, so connections made with the
// string's own login are never mixed with an operator's. The separator is a control character,
// which keeps the name apart from the URI.
QString poolKey(const QString& uri) {
    const std::lock_guard<std::mutex> guard(signedInMutex());
    const std::optional<SignedIn>& who = current();
    if (!who || who->location != uri) return uri;
    return uri + QChar(0x1f) + QString::fromUtf8(who->name);
}

// Name and password are copied under the lock and the connection is made after it is released, so
// a slow server does not hold up other threads asking who is signed in. The password's copy is
// wiped on return.
PGconn* connect(const QString& uri, const QByteArray& conninfo) {
    std::optional<QByteArray> name;
    std::optional<Secret> password;
    {
        const std::lock_guard<std::mutex> guard(signedInMutex());
        const std::optional<SignedIn>& who = current();
        if (who && who->location == uri) {
            name = who->name;
            password.emplace(who->password);
        }
    }
    return connectWith(conninfo, name ? &*name : nullptr, password ? &*password : nullptr);
}

}  // namespace ServerCredentials

namespace ArchiveOperator {

// Tries the login with a connection of its own, closed on return, and remembers the operator only
// if it succeeds. The previous operator is signed out first, so a failed attempt leaves nobody
// signed in.
void signIn(const QString& location, const QString& name, const QString& password) {
    signOut();
    // libpq reads an empty name as none given, and would sign in as the location's own role.
    if (name.isEmpty()) throw ArchiveSignInRefused("no operator's name");
    const std::optional<QString> conninfo = conninfoFor(location);
    if (!conninfo)
        throw ArchiveServerUnreachable(
            QStringLiteral("the archive's address is not a connection string that libpq reads (%1)")
                .arg(ServerArchive::withoutPassword(location))
                .toStdString());
    const QByteArray role = name.toUtf8();
    Secret secret(password);
    const std::unique_ptr<PGconn, void (*)(PGconn*)> conn(
        connectWith(conninfo->toUtf8(), &role, &secret), PQfinish);
    // libpq returns null only when it cannot allocate the connection; other failures come back as
    // a connection whose status is not OK.
    if (!conn) throw std::bad_alloc();
    if (PQstatus(conn.get()) != CONNECTION_OK) {
        // libpq's message names the role, never the password.
        const std::string said = QStringLiteral("(%1): %2")
                                     .arg(ServerArchive::withoutPassword(location),
                                          QString::fromUtf8(PQerrorMessage(conn.get())).trimmed())
                                     .toStdString();
        // Either call is true only if the server asked for a password, so it was reached and the
        // login is taken as refused. Any other failure is reported as an unreachable server.
        if (PQconnectionNeedsPassword(conn.get()) || PQconnectionUsedPassword(conn.get()))
            throw ArchiveSignInRefused("the server refused the name or the password " + said);
        throw ArchiveServerUnreachable("cannot connect to the archive's server " + said);
    }
    const std::lock_guard<std::mutex> guard(signedInMutex());
    std::optional<SignedIn>& who = current();
    // Another thread may have signed in since signOut() above; emplace destroys that entry, and so
    // wipes its password, before the new one is filled in.
    who.emplace();
    who->location = location;
    who->name = role;
    who->password.take(std::move(secret));
}

void signOut() noexcept {
    QString key;
    {
        const std::lock_guard<std::mutex> guard(signedInMutex());
        std::optional<SignedIn>& who = current();
        if (!who) return;
        // Must be built exactly as poolKey() builds it, or the idle connections would not be
        // found. It is taken before the reset, while the name is still known.
        key = who->location + QChar(0x1f) + QString::fromUtf8(who->name);
        who.reset();
    }
    // The idle connections are logged in as the operator who leaves, so they are closed rather
    // than kept for a later access.
    ServerArchive::dropIdleConnections(key);
}

std::optional<QString> signedIn() {
    const std::lock_guard<std::mutex> guard(signedInMutex());
    const std::optional<SignedIn>& who = current();
    if (!who) return std::nullopt;
    return QString::fromUtf8(who->name);
}

OperatorRights rights(const QString& location) {
    ServerArchive archive(location);
    archive.OpenOrCreate();
    OperatorRights rights = archive.Rights();
    archive.Close();
    return rights;
}

// Works in three steps: the current password is checked against the one in memory, the server is
// changed without holding the lock, and the one in memory is then replaced. If the server's step
// throws, the old password stays in memory, as new connections still need it.
void changePassword(const QString& location, const QString& current, const QString& replacement) {
    QByteArray role;
    {
        const std::lock_guard<std::mutex> guard(signedInMutex());
        // The parameter named current hides the function, hence the leading colons.
        const std::optional<SignedIn>& who = ::current();
        if (!who || who->location != location)
            throw ArchiveError("nobody is signed in at the archive's server");
        if (!who->password.equals(Secret(current)))
            throw ArchiveSignInRefused("the current password is not the one signed in with");
        role = who->name;
    }
    Secret fresh(replacement);
    ServerArchive archive(location);
    archive.OpenOrCreate();
    archive.SetPassword(role, QByteArray(fresh.data()));
    archive.Close();
    const std::lock_guard<std::mutex> guard(signedInMutex());
    std::optional<SignedIn>& who = ::current();
    // The operator may have signed out or changed while the server was working; the new password
    // is stored only for the same location and role, and is otherwise wiped with `fresh`.
    if (who && who->location == location && who->name == role) who->password.take(std::move(fresh));
}

}  // namespace ArchiveOperator

OperatorRights ServerArchive::Rights() {
    return guarded([&] {
        // A group that is not there (a server made before the groups) grants nothing.
        const Result result = exec(
            "SELECT coalesce(bool_or(r.rolname = $1), false), coalesce(bool_or(r.rolname = $2),"
            " false), coalesce(bool_or(r.rolname = $3), false) FROM pg_catalog.pg_roles r"
            " WHERE r.rolname IN ($1, $2, $3)"
            " AND pg_catalog.pg_has_role(session_user, r.oid, 'MEMBER')",
            {QByteArray(ArchiveOperator::kOperatorsGroup),
             QByteArray(ArchiveOperator::kManagersGroup),
             QByteArray(ArchiveOperator::kPrivacyGroup)});
        // The answer is in binary format, where a true boolean is the single byte 1.
        const auto flag = [&](int column) { return result.bytes(0, column) == "\001"; };
        OperatorRights rights;
        // Columns 0, 1 and 2 are the operators', managers' and privacy groups. A member of the
        // managers' group alone gives false, true, false: they may save, delete and see the audit
        // trail, but not erase.
        rights.maySave = flag(0) || flag(1) || flag(2);
        rights.mayDelete = flag(1) || flag(2);
        rights.maySeeAudit = rights.mayDelete;
        rights.mayErase = flag(2);
        return rights;
    });
}

void ServerArchive::SetPassword(const QByteArray& role, const QByteArray& replacement) {
    guarded([&] {
        // ALTER ROLE takes no parameters: the role is quoted as an identifier and the value,
        // encrypted here so that the password never leaves the desk, as a literal.
        char* encrypted = PQencryptPasswordConn(m_conn, replacement.constData(), role.constData(),
                                                "scram-sha-256");
        if (!encrypted) fail(QStringLiteral("cannot encrypt the new password"));
        char* literal = PQescapeLiteral(m_conn, encrypted, std::strlen(encrypted));
        sodium_memzero(encrypted, std::strlen(encrypted));
        PQfreemem(encrypted);
        char* identifier = PQescapeIdentifier(m_conn, role.constData(), std::size_t(role.size()));
        // Either call may have failed alone. PQfreemem accepts null, so both are freed before
        // fail() throws.
        if (!literal || !identifier) {
            PQfreemem(literal);
            PQfreemem(identifier);
            fail(QStringLiteral("cannot quote the new password"));
        }
        // Both strings come with their quotes and inner quotes doubled: a role a"b arrives as
        // "a""b". Nothing may be added around them.
        const QByteArray sql = QByteArray("ALTER ROLE ") + identifier + " PASSWORD " + literal;
        PQfreemem(literal);
        PQfreemem(identifier);
        command(sql.constData());
    });
}
