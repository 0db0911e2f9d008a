/*
 * Appends one tab-separated line per operation to a log kept beside the backups, and reports
 * failure by its result.
 */
#include "core/safety/OperationsLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace OperationsLog {

QString fileName() {
    return QStringLiteral("Registro_Operazioni.log");
}

QString path(const QString& archivePath) {
    return QFileInfo(archivePath).absoluteDir().filePath(fileName());
}

bool append(const SafetyContext& context, QStringView operation, QStringView details) {
    QString line = context.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\t' +
                   context.user + u'\t' + operation + u'\t' + details;
    // Runs before the closing line feed is added, so that one entry stays one line.
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r') c = u' ';
    }
    line += u'\n';
    const QByteArray bytes = line.toUtf8();
    QFile file(path(context.backupBase()));
    // Unbuffered, so a failed write shows in this result, not later at closing.
    return file.open(QIODevice::Append | QIODevice::Unbuffered) &&
           file.write(bytes) == bytes.size();
}

}  // namespace OperationsLog
