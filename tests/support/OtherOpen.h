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
    // The lock on the cards, as another copy holds it while it saves (F_WRLCK) or reads
    // (F_RDLCK).
    bool tryLock(short type) { return setLock(type, 0, kArrangementByte); }
    // The lock on the arrangement of the cards, as another copy holds it while it scans
    // (F_RDLCK) or deletes, erases or restores (F_WRLCK).
    bool tryLockArrangement(short type) { return setLock(type, kArrangementByte, 1); }
    void unlock() { setLock(F_UNLCK, 0, 0); }

private:
    static constexpr off_t kArrangementByte = off_t(1) << 62;

    bool setLock(short type, off_t start, off_t length) {
        struct flock fl {};
        fl.l_type = type;
        fl.l_whence = SEEK_SET;
        fl.l_start = start;
        fl.l_len = length;
        return ::fcntl(m_fd, F_OFD_SETLK, &fl) == 0;
    }

    int m_fd;
};
