/*
 * Names, lists, writes and prunes the dated copies of an archive, with the file name as the record
 * of when each was made. The path builders compose names that madeAt parses back, so the two sides
 * must change together; list rests on madeAt, and removeBefore and prune rest on list. Writing is
 * a push: write hands a sink to a Source, which sends its blocks through it in order.
 */
#include "core/safety/Backups.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "core/NativeFile.h"
#include "core/ReplacedFile.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace Backups {

namespace {

constexpr qint64 kChunk = qint64(1) << 20;

// Cuts at the last dot, as suffix does: "a.b.pro" gives "a.b" here and ".pro" there, so the two
// join up to the whole name again.
QString stem(const QString& archivePath) {
    return QFileInfo(archivePath).completeBaseName();
}

QString suffix(const QString& archivePath) {
    const QString s = QFileInfo(archivePath).suffix();
    return s.isEmpty() ? QString() : u'.' + s;
}

[[noreturn]] void failed(const QString& path, const QString& cause) {
    throw MaintenanceError(
        MaintenanceError::Kind::BackupFailed, SafetyTexts::kBackupFailed,
        QString(QDir::toNativeSeparators(path) + QStringLiteral(": ") + cause).toStdString());
}

}  // namespace

QString folder(const QString& archivePath) {
    return QFileInfo(archivePath).absoluteDir().filePath(QStringLiteral("Backup"));
}

QString dailyPath(const QString& archivePath, QDate day) {
    return folder(archivePath) + u'/' + stem(archivePath) + u'_' +
           day.toString(QStringLiteral("yyyy-MM-dd")) + suffix(archivePath);
}

QString timedPath(const QString& archivePath, const QDateTime& when, int sequence) {
    QString middle = when.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    if (sequence > 1) middle += u'_' + QString::number(sequence);
    return folder(archivePath) + u'/' + stem(archivePath) + u'_' + middle + suffix(archivePath);
}

// Tries the plain name first, then "_2", "_3" and so on, so a timed backup does not replace an
// earlier one.
QString freeTimedPath(const QString& archivePath, const QDateTime& when) {
    for (int sequence = 1;; ++sequence) {
        QString path = timedPath(archivePath, when, sequence);
        if (!QFileInfo::exists(path)) return path;
    }
}

std::optional<QDateTime> madeAt(const QString& archivePath, const QString& fileName) {
    const QString head = stem(archivePath) + u'_';
    const QString tail = suffix(archivePath);
    if (!fileName.startsWith(head) || !fileName.endsWith(tail)) return std::nullopt;
    const QString middle = fileName.mid(head.size(), fileName.size() - head.size() - tail.size());
    static const QRegularExpression dailyForm(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression timedForm(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2}(_\\d+)?$"));
    if (dailyForm.match(middle).hasMatch()) {
        const QDate day = QDate::fromString(middle, QStringLiteral("yyyy-MM-dd"));
        // The pattern lets a day such as 30 February through; the validity test turns it away, and
        // the name then counts as no backup.
        if (day.isValid()) return QDateTime(day, QTime(0, 0));
    } else if (timedForm.match(middle).hasMatch()) {
        // The first 19 characters are the date and time; a trailing "_2" is left out, so backups
        // of one second share the same moment.
        const QDateTime when =
            QDateTime::fromString(middle.left(19), QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
        if (when.isValid()) return when;
    }
    return std::nullopt;
}

QList<Entry> list(const QString& archivePath) {
    QList<Entry> entries;
    const QDir dir(folder(archivePath));
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files)) {
        const std::optional<QDateTime> made = madeAt(archivePath, info.fileName());
        // Other files in the folder are passed over here, which also keeps them out of reach of
        // removeBefore.
        if (!made) continue;
        // A daily name is the day alone: "yyyy-MM-dd" between the archive's name and suffix.
        const bool daily =
            info.fileName().size() == stem(archivePath).size() + 11 + suffix(archivePath).size();
        entries.append({info.absoluteFilePath(), info.fileName(), *made, info.size(), daily});
    }
    // Backups of the same second are ordered by name, descending: "_2" comes before the plain name
    // because '_' sorts after the '.' of the suffix.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.made != b.made ? a.made > b.made : a.fileName > b.fileName;
    });
    return entries;
}

void write(const QString& path, const Source& source) {
    const QString dir = QFileInfo(path).absolutePath();
    if (!QFileInfo(dir).isDir()) {
        if (NativeFile::makeFolders(dir) != 0)
            failed(dir, QStringLiteral("cannot create the folder"));
        // The new folder's own entry to the disk, or a power cut could take every backup in it.
        const QString parent = QFileInfo(dir).absolutePath();
        if (const int error = NativeFile::syncFolder(parent))
            failed(parent, NativeFile::describeError(error));
    }
    // Written under another name, flushed to the disk and renamed on commit. A disk that fills
    // up takes part of a block without an error; only the next write fails, and tells the
    // system's reason.
    ReplacedFile file(path);
    if (!file.open()) failed(path, file.errorString());
    bool ok = true;
    // The sink has no way to stop the source, so after a failed write the remaining blocks are
    // dropped and the failure is raised once the source returns.
    source([&](QByteArrayView bytes) {
        if (ok) ok = file.write(bytes);
    });
    if (!ok) {
        // The cause is taken before cancel(), while it is still the one of the failed write.
        const QString cause = file.errorString();
        file.cancel();
        failed(path, cause);
    }
    if (!file.commit()) failed(path, file.errorString());
    // The renamed entry belongs to the folder, so the folder is flushed as well before the backup
    // counts as made.
    if (const int error = NativeFile::syncFolder(dir))
        failed(dir, NativeFile::describeError(error));
}

Source fileSource(const QString& path) {
    // The path is captured by value and the file opened only when the source runs, so a file that
    // cannot be opened throws at that point, not in fileSource.
    return [path](const std::function<void(QByteArrayView)>& sink) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) failed(path, file.errorString());
        QByteArray block;
        for (;;) {
            block = file.read(kChunk);
            if (block.isEmpty()) break;
            sink(block);
        }
        // read() gives an empty block both at the end and on an error; only the file's error state
        // tells a complete copy from a broken one.
        if (file.error() != QFileDevice::NoError) failed(path, file.errorString());
    };
}

int removeBefore(const QString& archivePath, QDate firstKept) {
    int removed = 0;
    for (const Entry& entry : list(archivePath)) {
        // The day `firstKept` itself stays, and a failed removal is simply not counted.
        if (entry.made.date() < firstKept && NativeFile::remove(entry.path) == 0) ++removed;
    }
    return removed;
}

// Today counts as one of the days kept: with backupDays at 7 the first day kept is six days ago,
// and with 1 it is today.
int prune(const SafetyContext& context) {
    return removeBefore(context.backupBase(),
                        context.now.date().addDays(-(context.settings.backupDays - 1)));
}

}  // namespace Backups
