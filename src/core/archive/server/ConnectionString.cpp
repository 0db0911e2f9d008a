#include "core/archive/server/ConnectionString.h"

#include <libpq-fe.h>

#ifdef _WIN32
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#endif

#include <QDir>
#include <QList>
#include <QtGlobal>
#include <algorithm>
#include <array>
#include <memory>

namespace ConnectionString {

namespace {

// Shown for a string libpq cannot read: libpq cannot read this one either, so the program never
// falls back on libpq's defaults, and nothing of the original (maybe a password) is shown.
const QString kUnreadable = QStringLiteral("postgresql://?indirizzo-non-valido");

bool isPassword(const QByteArray& key) {
    return key == "password" || key == "sslpassword";
}

bool sets(const Options& options, const QByteArray& key) {
    return std::any_of(options.begin(), options.end(),
                       [&](const auto& option) { return option.first == key; });
}

QByteArray valueOf(const Options& options, const QByteArray& key) {
    const auto it = std::find_if(options.begin(), options.end(),
                                 [&](const auto& option) { return option.first == key; });
    return it == options.end() ? QByteArray() : it->second;
}

bool isSocket(const QByteArray& host) {
    // As libpq tells a socket folder from a host name.
    if (host.startsWith('/') || host.startsWith('@')) return true;
#ifdef _WIN32
    if (QDir::isAbsolutePath(QString::fromUtf8(host))) return true;
#endif
    return false;
}

bool isLoopbackAddress(const QByteArray& address) {
    std::array<unsigned char, 16> bytes{};
    if (inet_pton(AF_INET, address.constData(), bytes.data()) == 1) return bytes[0] == 127;
    if (inet_pton(AF_INET6, address.constData(), bytes.data()) != 1) return false;
    const auto zeros = [&](std::size_t from, std::size_t to) {
        return std::all_of(bytes.begin() + qsizetype(from), bytes.begin() + qsizetype(to),
                           [](unsigned char b) { return b == 0; });
    };
    if (zeros(0, 15) && bytes[15] == 1) return true;  // ::1
    // An IPv4 loopback address written as IPv6 (::ffff:127.0.0.1).
    return zeros(0, 10) && bytes[10] == 0xff && bytes[11] == 0xff && bytes[12] == 127;
}

bool isThisMachine(const QByteArray& host) {
    return host.isEmpty() || isSocket(host) ||
           host.compare("localhost", Qt::CaseInsensitive) == 0 || isLoopbackAddress(host);
}

}  // namespace

std::optional<Options> parse(const QString& text) {
    char* error = nullptr;
    const std::unique_ptr<PQconninfoOption, void (*)(PQconninfoOption*)> parsed(
        PQconninfoParse(text.toUtf8().constData(), &error), PQconninfoFree);
    // libpq's message may quote part of the string, a password among it: it is not kept.
    if (error) PQfreemem(error);
    if (!parsed) return std::nullopt;
    Options options;
    for (const PQconninfoOption* option = parsed.get(); option->keyword; ++option) {
        if (option->val) options.emplace_back(option->keyword, option->val);
    }
    return options;
}

QString build(const Options& options) {
    QByteArray out;
    for (const auto& [key, value] : options) {
        if (!out.isEmpty()) out += ' ';
        out += key + "='";
        for (const char c : value) {
            if (c == '\'' || c == '\\') out += '\\';
            out += c;
        }
        out += '\'';
    }
    return QString::fromUtf8(out);
}

bool isKeyValue(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return bytes.contains('=') && !bytes.startsWith("postgresql://") &&
           !bytes.startsWith("postgres://") && parse(text).has_value();
}

QString withoutPassword(const QString& text) {
    std::optional<Options> options = parse(text);
    if (!options) return kUnreadable;
    const auto passwords = std::remove_if(options->begin(), options->end(), [](const auto& option) {
        return isPassword(option.first);
    });
    if (passwords == options->end()) return text;
    options->erase(passwords, options->end());
    return build(*options);
}

bool onlyThisMachine(const Options& options) {
    // What the string leaves unset, libpq takes from a service's file, then the environment.
    const auto orEnvironment = [&](const QByteArray& key, const char* variable) {
        return sets(options, key) ? valueOf(options, key) : qgetenv(variable);
    };
    // A service's file may name any address, unless the string names it.
    if (!orEnvironment("service", "PGSERVICE").isEmpty() && !sets(options, "hostaddr"))
        return false;
    const QByteArray hosts = orEnvironment("host", "PGHOST");
    const QByteArray addresses = orEnvironment("hostaddr", "PGHOSTADDR");
    const QList<QByteArray> names = hosts.split(',');
    const QList<QByteArray> numbers = addresses.split(',');
    // libpq pairs the lists entry by entry; lists it cannot pair fail there, and count as
    // elsewhere here.
    if (!hosts.isEmpty() && !addresses.isEmpty() && names.size() != numbers.size()) return false;
    for (qsizetype i = 0; i < std::max(names.size(), numbers.size()); ++i) {
        const QByteArray address = addresses.isEmpty() ? QByteArray() : numbers[i].trimmed();
        const QByteArray name = hosts.isEmpty() ? QByteArray() : names[i].trimmed();
        if (!isThisMachine(address.isEmpty() ? name : address)) return false;
    }
    return true;
}

QByteArray sslMode(const Options& options) {
    if (sets(options, "sslmode")) return valueOf(options, "sslmode");
    return onlyThisMachine(options) ? QByteArray() : QByteArray("verify-full");
}

bool unverified(const Options& options) {
    const QByteArray mode = sslMode(options);
    return !onlyThisMachine(options) && mode != "verify-ca" && mode != "verify-full";
}

std::optional<QString> forConnecting(const QString& text) {
    std::optional<Options> options = parse(text);
    if (!options) return std::nullopt;
    const QByteArray mode = sslMode(*options);
    if (!mode.isEmpty() && !sets(*options, "sslmode")) options->emplace_back("sslmode", mode);
    for (const auto& option : kDefaults) {
        if (!sets(*options, option.first)) options->push_back(option);
    }
    return build(*options);
}

}  // namespace ConnectionString
