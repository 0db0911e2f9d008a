#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "core/safety/SafetyContext.h"

// Copies of the archive in the folder `Backup` beside it, named after the archive:
// `Registro_Sondaggi_AAAA-MM-GG.pro`, the first one of each day, and
// `Registro_Sondaggi_AAAA-MM-GG_HH-MM-SS.pro`, made before each deletion, erasure and restore.
// A copy is written under a temporary name, flushed and then renamed, so a backup is whole or
// absent.
namespace Backups {

struct Entry {
    QString path;
    QString fileName;
    QDateTime made;  // from the name; midnight for a daily one
    qint64 bytes = 0;
    bool daily = false;
};

QString folder(const QString& archivePath);
QString dailyPath(const QString& archivePath, QDate day);
// The second and later backups made within one second get "_2", "_3"... after the time.
QString timedPath(const QString& archivePath, const QDateTime& when, int sequence = 1);
// The first timed name of that second that no file has yet.
QString freeTimedPath(const QString& archivePath, const QDateTime& when);
// When the backup of that name was made; none for a name that is not a backup's.
std::optional<QDateTime> madeAt(const QString& archivePath, const QString& fileName);

// The backups of the archive, newest first.
QList<Entry> list(const QString& archivePath);

// Hands the bytes to copy to `sink`, in order.
using Source = std::function<void(const std::function<void(QByteArrayView bytes)>& sink)>;

// Writes a backup at `path` from `source`. Throws MaintenanceError (BackupFailed) and leaves
// no file at `path` when it fails; an existing backup of that name is replaced only by a
// whole one.
void write(const QString& path, const Source& source);
// The bytes of a file, for a copy of a backup.
Source fileSource(const QString& path);

// Removes the backups made before `firstKept` (a day); returns how many went. A backup that
// cannot be removed stays, to go next time.
int removeBefore(const QString& archivePath, QDate firstKept);
// Removes the backups older than the days that the settings keep.
int prune(const SafetyContext& context);

}  // namespace Backups
