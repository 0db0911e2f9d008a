/*
 * Keeps its state in the handle and the temporary name: both are set while a file is being written
 * and both are cleared by commit or cancel. Calls go open, then write as often as needed, each
 * going on at m_offset, then commit. The destructor cancels, which removes an uncommitted file and
 * does nothing after a commit.
 */
#include "core/ReplacedFile.h"

#include <QFile>
#include <QRandomGenerator>

#include "core/NativeFile.h"

ReplacedFile::~ReplacedFile() {
    cancel();
}

bool ReplacedFile::open() {
    for (int attempt = 0; attempt < 100; ++attempt) {
        // A name no listing of the target's kind takes for one of its own.
        const QString name = m_path + u'.' +
                             QString::number(QRandomGenerator::global()->generate(), 16) +
                             QStringLiteral(".tmp");
        m_handle = NativeFile::open(name, NativeFile::Mode::CreateExclusive, m_error);
        if (m_handle != -1) {
            m_temporary = name;
            m_error = 0;
            // The file keeps who may read it: a password file closed to others stays closed.
            if (QFile::exists(m_path)) QFile::setPermissions(name, QFile::permissions(m_path));
            return true;
        }
        // Another name is tried only if this one is taken. If nothing bears it, the cause is
        // elsewhere, such as a missing folder.
        bool found = false;
        if (NativeFile::exists(name, found) != 0 || !found) return false;
    }
    return false;
}

bool ReplacedFile::write(QByteArrayView bytes) {
    if (m_handle == -1) return false;
    for (qint64 done = 0; done < bytes.size();) {
        qint64 put = 0;
        const int error =
            NativeFile::write(m_handle, bytes.data() + done, bytes.size() - done, m_offset, put);
        if (NativeFile::interrupted(error)) continue;
        // No bytes without an error would repeat for ever; it ends here, and m_error 0 selects
        // errorString's own wording.
        if (error != 0 || put <= 0) {
            m_error = error;
            return false;
        }
        done += put;
        m_offset += put;
    }
    return true;
}

bool ReplacedFile::commit() {
    if (m_handle == -1) return false;
    int error;
    // Flushed before the rename, or a power cut could leave the target's name on incomplete data.
    do {
        error = NativeFile::flush(m_handle);
    } while (NativeFile::interrupted(error));
    NativeFile::close(m_handle);
    m_handle = -1;
    if (error == 0) error = NativeFile::rename(m_temporary, m_path);
    if (error != 0) {
        m_error = error;
        cancel();
        return false;
    }
    m_temporary.clear();
    return true;
}

void ReplacedFile::cancel() noexcept {
    if (m_handle != -1) NativeFile::close(m_handle);
    m_handle = -1;
    if (!m_temporary.isEmpty()) NativeFile::remove(m_temporary);
    m_temporary.clear();
}

QString ReplacedFile::errorString() const {
    return m_error != 0 ? NativeFile::describeError(m_error)
                        : QStringLiteral("the disk accepted no more bytes");
}
