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

bool Entry::write(QStringView operation, QStringView details, const QList<Line>& more) {
    const QString head =
        m_context.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\t' + m_context.user;
    QString text;
    const auto add = [&](QStringView lineOperation, QStringView lineDetails) {
        QString line = head + u'\t' + lineOperation + u'\t' + lineDetails;
        for (QChar& c : line) {
            if (c == u'\n' || c == u'\r') c = u' ';
        }
        text += line + u'\n';
    };
    add(operation, details);
    for (const Line& line : more) add(line.operation, line.details);
    const QByteArray bytes = text.toUtf8();
    return m_file.isOpen() && m_file.write(bytes) == bytes.size();
}

}  // namespace OperationsLog
