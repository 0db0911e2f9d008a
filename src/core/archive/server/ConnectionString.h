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

// The string handed to libpq: every option of `text`, and the defaults it does not set; none
// when libpq cannot read it.
std::optional<QString> forConnecting(const QString& text);

}  // namespace ConnectionString
