#pragma once

#include <unistd.h>

#include <QFile>
#include <QString>
#include <QtGlobal>

// Makes a file readable but not writable while it lives. Root ignores permission bits, so a
// test run as root acts meanwhile as the unprivileged user 65534; the folder is opened for
// that user to reach the file, but not to write in it.
class ReadOnlyFile {
public:
    ReadOnlyFile(const QString& file, const QString& folder) : m_file(file), m_folder(folder) {
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
        if (::geteuid() == 0) m_dropped = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFile() {
        if (m_dropped && ::seteuid(0) != 0) qFatal("cannot return to the test's own user");
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when the test runs as root and could not become another user: skip then.
    bool usable() const { return ::geteuid() != 0 || m_dropped; }

    // For QProcess::setChildProcessModifier: the program started meanwhile runs as that user
    // alone, its real user too, as Qt runs no program whose two users differ.
    static void childAsTheUser() {
        if (::geteuid() == 65534 && ::getuid() == 0 && ::setresuid(65534, 65534, 65534) != 0)
            ::_exit(127);
    }

private:
    QString m_file;
    QString m_folder;
    bool m_dropped = false;
};
