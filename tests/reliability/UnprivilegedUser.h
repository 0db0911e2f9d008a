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
    ReadOnlyFile(const QString& file, const QString& folder) : file_(file), folder_(folder) {
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                           QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                           QFile::ExeOther);
        if (::geteuid() == 0) dropped_ = ::seteuid(65534) == 0;
    }
    ~ReadOnlyFile() {
        if (dropped_ && ::seteuid(0) != 0) qFatal("cannot return to the test's own user");
        QFile::setPermissions(file_, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    // False when the test runs as root and could not become another user: skip then.
    bool usable() const { return ::geteuid() != 0 || dropped_; }

private:
    QString file_;
    QString folder_;
    bool dropped_ = false;
};
