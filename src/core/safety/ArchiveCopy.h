#pragma once

#include <QString>
#include <QtGlobal>

// Copies every card of one archive into another, each a file or a server's URI: the way an
// office moves its archive file to a server and back. Every failure is a MaintenanceError.
namespace ArchiveCopy {

// Creates the server's table and what it needs, unless there already (the tool's `init`).
void initServer(const QString& uri);

// Copies the cards of `from` into `to`, which must hold no card (a file that does not exist
// yet or is empty; a server's archive with no card); returns the cards copied. A file is
// written whole under a temporary name and then renamed; a server takes the cards in one
// transaction. A server keeps whole cards only: a partial card at the end of a file is left
// out.
qint64 copy(const QString& from, const QString& to);

}  // namespace ArchiveCopy
