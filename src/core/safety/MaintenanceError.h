#pragma once

#include <QString>
#include <stdexcept>
#include <string>

// A change of the archive (a backup, a deletion, an erasure, a restore) that did not happen,
// did not finish or was not logged: message() is the text for the user, what() the cause, for
// diagnosis.
class MaintenanceError : public std::runtime_error {
public:
    enum class Kind {
        ArchiveMissing,  // no archive at the path
        CardMissing,     // no card of that number
        BackupMissing,   // no backup at the path
        NotAnArchive,    // the file to restore is not an archive of whole, sound cards
        NoCustomer,      // an empty customer name
        CardChanged,     // the card is no longer the one shown (saved or moved by another copy)
        BackupFailed,    // the backup could not be made: nothing was changed
        LogFailed,       // the log could not be written: nothing was changed
        Unlogged,        // the change was made, but its line could not be added to the log
        Access,          // the archive could not be read or written: nothing was changed
        NotAllowed,      // the server refused it to the signed-in operator: nothing was changed
        Unfinished,      // the change is in the journal; the next access finishes it
        FingerprintKey,  // the key of the erasures' fingerprints is missing, damaged or another
    };

    MaintenanceError(Kind kind, const QString& message, const std::string& cause)
        : std::runtime_error(cause), m_kind(kind), m_message(message) {}

    Kind kind() const { return m_kind; }
    const QString& message() const { return m_message; }

private:
    Kind m_kind;
    QString m_message;
};
