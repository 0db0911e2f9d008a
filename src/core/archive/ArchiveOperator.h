#pragma once

#include <QString>
#include <optional>

#include "core/archive/SurveyArchive.h"

// The operator signed in at the archive's server: each operator is a login role of the server,
// with a name and a password of their own, and the server's groups say what each may do. The
// password is kept in this process's memory alone, for the connections to that server, handed
// to libpq when one is made and wiped at sign-out and when the program ends; it is never
// written, logged or put in a message. The file archive has no operators.

// The name or the password was not accepted by the server.
class ArchiveSignInRefused : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// The server refused an operation that the signed-in operator has no right to.
class ArchiveNotAllowed : public ArchiveError {
public:
    using ArchiveError::ArchiveError;
};

// What the signed-in operator may do, as the server's groups grant it.
struct OperatorRights {
    bool maySave = false;      // read, add and overwrite cards (valutiva_operatori)
    bool mayDelete = false;    // also delete cards (valutiva_responsabili)
    bool maySeeAudit = false;  // see the audit trail (valutiva_responsabili)
    bool mayErase = false;     // erase customers, apply retention, restore (valutiva_privacy)
    bool operator==(const OperatorRights&) const = default;
};

namespace ArchiveOperator {

// The server's group roles, made by `valutiva-archive init` and granted by the administrator;
// each has the rights of the one before it.
inline constexpr const char* kOperatorsGroup = "valutiva_operatori";
inline constexpr const char* kManagersGroup = "valutiva_responsabili";
inline constexpr const char* kPrivacyGroup = "valutiva_privacy";

// Connects to the server of `location` as the login role `name` with `password`, and keeps
// both for the connections of this process to that location until signOut. Throws
// ArchiveSignInRefused for a wrong name or password (nobody is signed in then),
// ArchiveServerUnreachable when the server cannot be reached.
void signIn(const QString& location, const QString& name, const QString& password);

// Forgets the operator, wiping the password, and closes the connections kept for them.
void signOut() noexcept;

// The name of the operator signed in, if any.
std::optional<QString> signedIn();

// What the operator signed in at `location` (or the role the location names, when nobody
// signed in) may do, asked of the server.
OperatorRights rights(const QString& location);

// Changes the signed-in operator's password on the server: `current` must be the password they
// signed in with (else ArchiveSignInRefused). The new one leaves the desk only encrypted
// (SCRAM-SHA-256), and is kept for the next connections. Throws ArchiveError when nobody is
// signed in at `location` or the server refuses.
void changePassword(const QString& location, const QString& current, const QString& replacement);

}  // namespace ArchiveOperator
