#pragma once

#include <QByteArrayView>
#include <QString>
#include <functional>

// The writes of the files an export makes (the files for other programs and the temporary
// files they are assembled in), through calls that tests replace to make them fail: every
// write is checked, and a file takes its name only once its data is on the disk.
namespace ExportFile {

// Each returns 0 or the system's error code (errno; GetLastError() on Windows). One
// process-wide set.
struct SystemCalls {
    // Writes up to `size` bytes at `offset` and sets `written` to the bytes it wrote.
    std::function<int(qintptr handle, const void* data, qint64 size, qint64 offset,
                      qint64& written)>
        write;
    std::function<int(qintptr handle)> flush;  // the file's data to the disk
};
SystemCalls& systemCalls();
SystemCalls realSystemCalls();

// Writes all of `size` bytes at `offset` through systemCalls(); 0 or the error.
int writeAll(qintptr handle, const void* data, qint64 size, qint64 offset);

// Why a file could not be written, in words for the user ("lo spazio sul disco è esaurito");
// empty for 0.
QString reason(int error);

// A file written from its start: created empty (an older one emptied). The methods throw
// FileExport::Failed with the system's error.
class Output {
public:
    explicit Output(const QString& path);
    ~Output();
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(QByteArrayView bytes);
    // The data to the disk, then the file closed.
    void finish();

private:
    qintptr m_handle = -1;
    qint64 m_offset = 0;
};

}  // namespace ExportFile
