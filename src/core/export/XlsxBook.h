#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/export/CardSource.h"
#include "core/export/XlsxFiles.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A workbook written with libxlsxwriter in its constant-memory mode: each sheet is written row
// by row, in order, and keeps only the row being written. The methods throw FileExport::Failed
// when the library refuses or one of its files could not be written (see XlsxFiles), with the
// system's error then.
class XlsxBook {
public:
    // Rows of a sheet, the header included.
    static constexpr qint64 kMaxRows = 1048576;

    // Nothing is written to `path` before close().
    explicit XlsxBook(const QString& path);
    // Without close() the workbook is dropped and `path` is left as it was.
    ~XlsxBook();
    XlsxBook(const XlsxBook&) = delete;
    XlsxBook& operator=(const XlsxBook&) = delete;

    class Sheet {
    public:
        void setColumnWidth(int column, int pixels);
        // The first row in bold, frozen, with a filter over `columns` columns.
        void headerRow(const QStringList& captions);
        void finishTable(qint64 lastRow, int columns);

        void text(qint64 row, int column, QStringView text, bool bold = false);
        // UTF-8 text; `text` must be followed by a 0 byte.
        void utf8(qint64 row, int column, const char* text);
        void number(qint64 row, int column, double value);
        void date(qint64 row, int column, double spreadsheetDay);
        void percent(qint64 row, int column, double share);  // 0.5 shows "50,0%"
        void average(qint64 row, int column, double value);  // two decimals
        // A cell of a card, typed as its column says.
        void cardCell(qint64 row, int column, const ExportCell& cell, CellKind kind);

    private:
        friend class XlsxBook;
        Sheet(XlsxBook& book, lxw_worksheet* sheet) : m_book(book), m_sheet(sheet) {}
        void check(int libraryError) const;
        XlsxBook& m_book;
        lxw_worksheet* m_sheet;
        std::string m_buffer;
    };

    // Sheets come in the order they are added; names are cut to the 31 characters a sheet
    // name may have.
    Sheet addSheet(const QString& name);

    // Writes the file.
    void close();

private:
    void check(int libraryError) const;

    // First: it sees every file the library opens, from the workbook's making to its closing.
    XlsxFiles::Watch m_watch;
    QByteArray m_tmpdir;
    // The buffers of the sheets' temporary files: they outlive the workbook, which closes them.
    std::vector<std::unique_ptr<char[]>> m_rowBuffers;
    std::vector<lxw_worksheet*> m_sheets;
    lxw_workbook* m_book = nullptr;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_percent = nullptr;
    lxw_format* m_average = nullptr;
};

// The number a spreadsheet holds for the day a text "dd/mm/yyyy" names, counted from
// 30/12/1899; none for any other text and for days before 01/03/1900, which spreadsheet
// programs do not agree on.
std::optional<double> spreadsheetDay(QByteArrayView windows1252);
std::optional<double> spreadsheetDay(QStringView text);
