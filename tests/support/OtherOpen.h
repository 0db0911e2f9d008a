#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <QFile>
#include <QString>

// Another open of the archive file, as another copy of the program would hold it. Open-file-
// description locks of two opens conflict even inside one process.
class OtherOpen {
public:
    explicit OtherOpen(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC)) {}
    ~OtherOpen() {
        if (m_fd >= 0) ::close(m_fd);
    }
    OtherOpen(const OtherOpen&) = delete;
    OtherOpen& operator=(const OtherOpen&) = delete;

    bool isOpen() const { return m_fd >= 0; }
    bool tryLock(short type) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        return ::fcntl(m_fd, F_OFD_SETLK, &fl) == 0;
    }
    void unlock() { tryLock(F_UNLCK); }

private:
    int m_fd;
};
