#pragma once

#include <QString>

struct pg_conn;

// The TLS rule of the archive's servers: a server elsewhere than on this machine is reached only
// with its certificate verified (see ConnectionString::sslMode), unless the settings allow
// otherwise; and a connection refused for its TLS says so.
namespace ServerTls {

// Throws ArchiveServerNotVerified (NotAsked) when `uri` reaches a server elsewhere without
// verifying its certificate and SurveyArchive::unverifiedServerAllowed() says no. `shown` is
// the URI as messages show it.
void refuseUnverified(const QString& uri, const QString& shown);

// Throws ArchiveServerNotVerified (Failed) when the connection `conn`, which failed, asked for
// TLS and failed in it: the server's certificate could not be verified or the server offers no
// TLS. What libpq said follows in what(), for the administrator.
void throwIfTlsFailed(pg_conn* conn, const QString& shown);

}  // namespace ServerTls
