#pragma once

#include <QByteArray>
#include <QString>

struct pg_conn;

// The operator signed in at a server, kept in this process's memory alone (see
// core/archive/ArchiveOperator.h): the connections to that location are made as them.
namespace ServerCredentials {

// A new connection to `conninfo`, the string libpq reads for `uri`: as the operator signed in at
// `uri` when there is one, named after this desk (application_name, for the audit trail).
pg_conn* connect(const QString& uri, const QByteArray& conninfo);

// The key under which idle connections to `uri` are kept: each operator has their own.
QString poolKey(const QString& uri);

// This desk's host name, as the server's audit trail shows it.
QByteArray deskName();

}  // namespace ServerCredentials
