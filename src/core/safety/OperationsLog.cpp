/*
 * Appends tab-separated lines to the log that lies beside the backup base of the context. An Entry
 * holds the file from open() until it is destroyed, and append() runs both steps at once for a
 * single line.
 */
#include "core/safety/OperationsLog.h"

#include <QDir>
#include <QFileInfo>

#include "core/NativeFile.h"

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

Entry::~Entry() {
    if (m_file != -1) NativeFile::close(m_file);
}

bool Entry::open() {
    int error = 0;
    // A second call keeps the handle already held, so the destructor has just one to close.
    if (m_file == -1)
        m_file = NativeFile::open(path(m_context.backupBase()), NativeFile::Mode::Append, error);
    return m_file != -1;
}

bool Entry::write(QStringView operation, QStringView details, const QList<Line>& more) {
    const QString head =
        m_context.now.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + u'\t' + m_context.user;
    QString text;
    const auto add = [&](QStringView lineOperation, QStringView lineDetails) {
        QString line = head + u'\t' + lineOperation + u'\t' + lineDetails;
        // Runs over the user name too; tabs inside the texts stay as they are.
        for (QChar& c : line) {
            if (c == u'\n' || c == u'\r') c = u' ';
        }
        text += line + u'\n';
    };
    add(operation, details);
    for (const Line& line : more) add(line.operation, line.details);
    const QByteArray bytes = text.toUtf8();
    qint64 written = 0;
    // A write that stops short counts as a failure, though its first bytes may already be in the
    // log.
    return m_file != -1 && NativeFile::append(m_file, bytes.data(), bytes.size(), written) == 0 &&
           written == bytes.size();
}

}  // namespace OperationsLog
