#pragma once

// The files libxlsxwriter writes for a workbook: the temporary files that the rows and the
// parts of the workbook wait in, and the workbook itself. The library looks at the outcome of
// few of its writes, so where the platform lets a program put functions of its own in place of
// a library's (ELF with the GNU C library), the library opens these files here: they are
// written through ExportFile's calls, each write checked.
namespace XlsxFiles {

// While a Watch lives, the files the library opens on this thread belong to it. The first
// failure of any of them is kept here; from then on none of them takes or gives anything more,
// so the library, told nothing went wrong, goes quickly on to its end, and says nothing on
// standard error of its own. The data of the workbook reaches the disk when the library
// closes it.
class Watch {
public:
    Watch();
    ~Watch();
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    // The system's error of the first failure; 0 while none.
    int error() const { return m_error; }
    void fail(int error) {
        if (m_error == 0) m_error = error;
    }

    static Watch* current();

private:
    Watch* m_previous;
    int m_error = 0;
};

// Whether the library's files go through a Watch on this platform.
bool watched();

}  // namespace XlsxFiles
