#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <utility>
#include <vector>

// A PostgreSQL connection string, read and written by libpq's own rules: a URI
// (postgresql://user@host1:5432,host2/db?sslmode=require, a socket folder percent-encoded as the
// host) or key=value pairs (host=/tmp dbname='my db' service=valutiva). Rewritten strings are
// key=value pairs, every value quoted, so that any value reads back the same.
namespace ConnectionString {

// The options a string sets, in libpq's order of its keywords.
using Options = std::vector<std::pair<QByteArray, QByteArray>>;

// The connect timeout, in seconds, and the TCP keepalives that every connection has unless its
// string sets its own: a server that stops answering is then noticed, not waited for.
inline constexpr const char* kConnectTimeout = "10";
inline const Options kDefaults = {
    {"connect_timeout", kConnectTimeout}, {"keepalives", "1"},       {"keepalives_idle", "10"},
    {"keepalives_interval", "5"},         {"keepalives_count", "3"},
};

// What libpq reads in `text`; none when libpq cannot read it.
std::optional<Options> parse(const QString& text);

// key='value' pairs, with ' and \ escaped.
QString build(const Options& options);

// A string of key=value pairs that libpq reads (a URI is not one).
bool isKeyValue(const QString& text);

// `text` without its passwords (password, sslpassword), as messages and the settings may show
// it: unchanged when it has none, otherwise rewritten. A string libpq cannot read gives one that
// it cannot read either and that shows nothing of the original.
QString withoutPassword(const QString& text);

// Whether every host that `options` reaches lies on this machine: a Unix socket, the loopback
// address (127.0.0.0/8, ::1) or localhost. Where hostaddr gives an address, that is where libpq
// goes; what the string leaves unset comes from PGHOST and PGHOSTADDR, as libpq takes it, and
// no host means the socket. A service (or PGSERVICE) names its hosts in a file that libpq reads
// only when connecting: it counts as elsewhere unless the string gives hostaddr, as does
// anything not read as one of these.
bool onlyThisMachine(const Options& options);

// The sslmode libpq is to use: the string's own, or verify-full when it names none and reaches
// a host elsewhere, so that PGSSLMODE or libpq's `prefer` never decide for a server on the
// network; empty when libpq chooses (a server on this machine, no mode named).
QByteArray sslMode(const Options& options);

// Whether `options` reaches a host elsewhere without verifying its certificate against a
// trusted CA (an sslmode below verify-ca, or one libpq does not know).
bool unverified(const Options& options);

// The string handed to libpq: every option of `text`, the sslmode of sslMode() and the
// defaults it does not set; none when libpq cannot read it.
std::optional<QString> forConnecting(const QString& text);

}  // namespace ConnectionString
