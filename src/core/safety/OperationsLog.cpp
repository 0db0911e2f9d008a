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
    Entry entry(context);
    return entry.open() && entry.write(operation, details);
}

bool Entry::open() {
    m_file.setFileName(path(m_context.backupBase()));
    return m_file.open(QIODevice::Append | QIODevice::Unbuffered);
}

bool Entry::write(QStringView operation, QStringView details) {
    QString line = m_context.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\t' +
                   m_context.user + u'\t' + operation + u'\t' + details;
    for (QChar& c : line) {
        if (c == u'\n' || c == u'\r') c = u' ';
    }
    line += u'\n';
    const QByteArray bytes = line.toUtf8();
    return m_file.isOpen() && m_file.write(bytes) == bytes.size();
}

}  // namespace OperationsLog
