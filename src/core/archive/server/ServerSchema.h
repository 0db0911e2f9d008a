#pragma once

#include <QByteArray>

// The statements that make the archive on a server (see ServerSchema.cpp), and the server's
// rule for making a card anonymous, which is the desks' rule (Maintenance::anonymised).
namespace ServerSchema {

// Every statement of `valutiva-archive init` after the cards' table, "@." standing for its
// schema.
QByteArray statements();

// The SQL expression of `card` (a bytea expression) made anonymous, with the comments and notes
// too where the boolean expression `withTexts` holds.
QByteArray anonymisedCard(const QByteArray& card, const QByteArray& withTexts);

// The assignments of the searched columns of a card made anonymous, each after ", ".
QByteArray anonymisedSearch(const QByteArray& withTexts);

}  // namespace ServerSchema
