#pragma once

#include <QDateTime>
#include <QString>

#include "core/safety/SafetySettings.h"

// Where and when a change of the archive runs and who makes it, for its backups and its log.
// The screens take the time from their clock; the tool from the system's.
struct SafetyContext {
    QString archivePath;
    SafetySettings settings;
    QDateTime now;  // local time
    QString user;   // the system user, as the log names it
    // The file that names the backups and the operations log and beside which they lie, when
    // not the archive itself: for an archive on a server, the archive file's name in the
    // settings' folder.
    QString localFile;

    // Where backups and the log of this archive go (see localFile).
    QString backupBase() const { return localFile.isEmpty() ? archivePath : localFile; }

    // The settings read from `settingsPath` (Valutiva.ini beside the program), the system user.
    static SafetyContext make(const QString& archivePath, const QString& settingsPath,
                              const QDateTime& now);
    // For the program's own screens: the archive that the settings at `settingsPath` name
    // (see ArchiveSettings::location) and the settings, from one reading of the file, so
    // that every step of the operation sees the same settings.
    static SafetyContext forProgram(const QString& settingsPath, const QString& programFolder,
                                    const QDateTime& now);
    // The name of the user the program runs as; "?" when the system does not say.
    static QString systemUser();
};
