#pragma once

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <mutex>

#include "core/NativeFile.h"

// The calls a run of the program makes to change files and folders under one folder, in the
// order made, with their bytes: the test double of NativeFile's observer. The files are named
// by their path under the folder; each file's data belongs to its "inode", so that a rename or
// a removal keeps the data where it is.
namespace PowerCut {

enum class Call {
    Create,       // a new, empty file takes `path` (its folder's entry)
    Write,        // `bytes` at `offset` of `inode`
    Truncate,     // `inode` cut or lengthened to `length`
    Flush,        // the data and length of `inode` to the disk
    Rename,       // `path` takes the name `to`, replacing a file of that name
    Remove,       // `path` removed
    MakeFolder,   // the folder `path` made
    FolderFlush,  // the entries of the folder `path` to the disk
    Returned,     // the operation told its caller it was done
};

struct Step {
    Call call;
    QString path;  // under the recorded folder, '/'-separated
    QString to;
    int inode = -1;
    qint64 offset = 0;
    qint64 length = 0;
    QByteArray bytes;
};

// The files and folders under the recorded folder, by their relative path.
struct Disk {
    QMap<QString, QByteArray> files;
    QSet<QString> folders;
};

inline Disk readDisk(const QString& root) {
    Disk disk;
    const QDir base(root);
    QDirIterator it(root, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = base.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            disk.folders.insert(name);
        } else {
            QFile file(path);
            disk.files.insert(name, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
        }
    }
    return disk;
}

inline bool writeDisk(const QString& root, const Disk& disk) {
    QDir base(root);
    for (const QString& folder : disk.folders) {
        if (!base.mkpath(folder)) return false;
    }
    for (auto it = disk.files.cbegin(); it != disk.files.cend(); ++it) {
        QFile file(base.filePath(it.key()));
        if (!file.open(QIODevice::WriteOnly) || file.write(it.value()) != it.value().size())
            return false;
    }
    return true;
}

class Recorder final : public NativeFile::Observer {
public:
    // `before`: the folder as it is when recording starts; its files are inodes 0, 1, …
    Recorder(const QString& root, const Disk& before)
        : m_root(QFileInfo(root).absoluteFilePath() + u'/') {
        for (auto it = before.files.cbegin(); it != before.files.cend(); ++it) {
            m_names.insert(it.key(), int(m_sizes.size()));
            m_initialInodes.insert(it.key(), int(m_sizes.size()));
            m_sizes.append(it.value().size());
        }
        NativeFile::setObserver(this);
    }
    ~Recorder() override { NativeFile::setObserver(nullptr); }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // The file each path of the folder held when recording started.
    const QMap<QString, int>& initialInodes() const { return m_initialInodes; }
    int inodeCount() const { return int(m_sizes.size()); }
    QList<Step> steps() const {
        std::lock_guard lock(m_mutex);
        return m_steps;
    }
    void returned() { add({Call::Returned, {}, {}, -1, 0, 0, {}}); }

    void opened(qintptr handle, const QString& path, NativeFile::Mode mode) override {
        std::lock_guard lock(m_mutex);
        const QString name = relative(path);
        if (name.isNull()) return;
        int inode = m_names.value(name, -1);
        if (inode == -1) {
            inode = int(m_sizes.size());
            m_sizes.append(0);
            m_names.insert(name, inode);
            m_steps.append({Call::Create, name, {}, inode, 0, 0, {}});
        } else if (mode == NativeFile::Mode::CreateNew) {
            m_sizes[inode] = 0;
            m_steps.append({Call::Truncate, name, {}, inode, 0, 0, {}});
        }
        m_handles.insert(handle, inode);
    }
    void closed(qintptr handle) override {
        std::lock_guard lock(m_mutex);
        m_handles.remove(handle);
    }
    void wrote(qintptr handle, qint64 offset, const char* data, qint64 size) override {
        std::lock_guard lock(m_mutex);
        const int inode = m_handles.value(handle, -1);
        if (inode == -1 || size <= 0) return;
        if (offset < 0) offset = m_sizes[inode];
        m_sizes[inode] = std::max(m_sizes[inode], offset + size);
        m_steps.append({Call::Write, {}, {}, inode, offset, size, QByteArray(data, size)});
    }
    void truncated(qintptr handle, qint64 length) override {
        std::lock_guard lock(m_mutex);
        const int inode = m_handles.value(handle, -1);
        if (inode == -1) return;
        m_sizes[inode] = length;
        m_steps.append({Call::Truncate, {}, {}, inode, 0, length, {}});
    }
    void flushed(qintptr handle) override {
        std::lock_guard lock(m_mutex);
        const int inode = m_handles.value(handle, -1);
        if (inode != -1) m_steps.append({Call::Flush, {}, {}, inode, 0, 0, {}});
    }
    void removed(const QString& path) override {
        std::lock_guard lock(m_mutex);
        const QString name = relative(path);
        if (name.isNull()) return;
        m_names.remove(name);
        m_steps.append({Call::Remove, name, {}, -1, 0, 0, {}});
    }
    void renamed(const QString& from, const QString& to) override {
        std::lock_guard lock(m_mutex);
        const QString a = relative(from), b = relative(to);
        if (a.isNull() || b.isNull()) return;
        if (m_names.contains(a)) m_names.insert(b, m_names.take(a));
        m_steps.append({Call::Rename, a, b, -1, 0, 0, {}});
    }
    void madeFolder(const QString& path) override {
        std::lock_guard lock(m_mutex);
        const QString name = relative(path);
        if (!name.isNull()) m_steps.append({Call::MakeFolder, name, {}, -1, 0, 0, {}});
    }
    void folderFlushed(const QString& folder) override {
        std::lock_guard lock(m_mutex);
        const QString name = folder + u'/' == m_root ? QStringLiteral("") : relative(folder);
        if (!name.isNull()) m_steps.append({Call::FolderFlush, name, {}, -1, 0, 0, {}});
    }

private:
    void add(const Step& step) {
        std::lock_guard lock(m_mutex);
        m_steps.append(step);
    }
    // Null for a path outside the folder.
    QString relative(const QString& path) const {
        if (!path.startsWith(m_root)) return QString();
        return path.mid(m_root.size());
    }

    const QString m_root;
    mutable std::mutex m_mutex;
    QList<Step> m_steps;
    QMap<QString, int> m_names;
    QMap<QString, int> m_initialInodes;
    QList<qint64> m_sizes;
    QHash<qintptr, int> m_handles;
};

}  // namespace PowerCut
