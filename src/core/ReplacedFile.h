#pragma once

#include <QByteArrayView>
#include <QString>

// A file written whole under a temporary name beside its target, its data flushed to the disk,
// and then given the target's name in one step (replacing an older file of that name), through
// NativeFile: a failure anywhere leaves the older file as it was. The folder's entry is the
// caller's to flush.
class ReplacedFile {
public:
    explicit ReplacedFile(QString path) : m_path(std::move(path)) {}
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile&) = delete;
    ReplacedFile& operator=(const ReplacedFile&) = delete;

    // Each returns false on failure, with the system's error in error().
    bool open();
    bool write(QByteArrayView bytes);
    bool commit();
    // Removes the temporary file.
    void cancel() noexcept;

    int error() const { return m_error; }
    QString errorString() const;

private:
    QString m_path;
    QString m_temporary;
    qintptr m_handle = -1;
    qint64 m_offset = 0;
    int m_error = 0;
};
