#pragma once

#include <QString>
#include <optional>

#include "core/archive/ArchiveOperator.h"

class QWidget;

// The operator signed in at the archive's server, as the screens see them: their rights are
// asked of the server once, at sign-in, so that no screen waits on the network to draw its
// buttons (the server checks each right again when it is used). With the archive file nobody
// signs in and the password gate is the only door: every right is there.
namespace OperatorSession {

// Whether the archive in use is on a server, where operators sign in.
bool onServer();

// Signs `name` in at the archive's server with `password` and reads their rights. Throws what
// ArchiveOperator::signIn throws (ArchiveSignInRefused for a wrong name or password).
void signIn(const QString& name, const QString& password);
void signOut() noexcept;

// The operator signed in; none with the archive file.
std::optional<QString> name();
// What the operator signed in may do: everything with the archive file.
OperatorRights rights();

// The right each control needs, and why it is off when missing.
enum class Right { Delete, Erase, SeeAudit };
bool has(Right right);
// "Solo i responsabili (...) possono ...": the hint of a control that needs `right`.
QString whyNot(Right right);

// Enables `control` when the operator has `right`; otherwise disables it and makes the
// reason its tooltip and its accessible description. The control's own tooltip and
// description come back once the right is there.
void allow(QWidget* control, Right right);

}  // namespace OperatorSession
