#include "core/archive/server/ConnectionString.h"

#include <libpq-fe.h>

#include <algorithm>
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

std::optional<QString> forConnecting(const QString& text) {
    std::optional<Options> options = parse(text);
    if (!options) return std::nullopt;
    for (const auto& option : kDefaults) {
        if (!sets(*options, option.first)) options->push_back(option);
    }
    return build(*options);
}

}  // namespace ConnectionString
