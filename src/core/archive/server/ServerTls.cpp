#include "core/archive/server/ServerTls.h"

#include <libpq-fe.h>

#include <memory>

#include "core/archive/SurveyArchive.h"
#include "core/archive/server/ConnectionString.h"

namespace ServerTls {

void refuseUnverified(const QString& uri, const QString& shown) {
    const std::optional<ConnectionString::Options> options = ConnectionString::parse(uri);
    // A string libpq cannot read fails where it is handed to libpq.
    if (!options || !ConnectionString::unverified(*options)) return;
    if (SurveyArchive::unverifiedServerAllowed()) return;
    throw ArchiveServerNotVerified(
        QStringLiteral("the archive's address reaches a server elsewhere without verifying its "
                       "certificate (sslmode %1), which the settings do not allow (%2)")
            .arg(QString::fromUtf8(ConnectionString::sslMode(*options)), shown)
            .toStdString(),
        ArchiveServerNotVerified::Reason::NotAsked);
}

namespace {

// The sslmode the connection used, from wherever libpq took it.
QByteArray modeOf(PGconn* conn) {
    const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> options(PQconninfo(conn),
                                                                                 PQconninfoFree);
    if (!options) return {};
    for (const PQconninfoOption* option = options.get(); option->keyword; ++option) {
        if (qstrcmp(option->keyword, "sslmode") == 0 && option->val) return option->val;
    }
    return {};
}

}  // namespace

void throwIfTlsFailed(PGconn* conn, const QString& shown) {
    if (!conn) return;
    const QByteArray mode = modeOf(conn);
    if (mode != "require" && mode != "verify-ca" && mode != "verify-full") return;
    const QString said = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    // libpq says so in its own words, in English or in the language of the desk, naming TLS by
    // its old name or the certificate; a refusal of pg_hba.conf names the encryption too, but
    // is the server's rule for the login.
    const bool tls = said.contains(QLatin1String("SSL")) ||
                     said.contains(QLatin1String("certificat"), Qt::CaseInsensitive);
    if (!tls || said.contains(QLatin1String("pg_hba"))) return;
    throw ArchiveServerNotVerified(
        QStringLiteral("the archive's server could not be verified (%1): %2")
            .arg(shown, said)
            .toStdString(),
        ArchiveServerNotVerified::Reason::Failed);
}

}  // namespace ServerTls
