#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/import/TableReader.h"

namespace CardImport {

// What a sheet's cells need to be read: the workbook's shared strings, what each cell style
// shows, and its calendar.
struct SheetContext;

// A sheet of a workbook (.xlsx), its XML read a piece at a time out of the zip file as the
// rows are asked for: shared and inline strings, numbers, booleans ("Sì", "No"), and the
// numbers whose format shows a date ("dd/mm/yyyy") or a time ("hh:mm"). The XML is cut where a
// row ends, so that its parts can be read on other threads (nextPart).
class XlsxReader final : public PartedTableReader {
public:
    // The sheet named `sheet`, or the first when empty.
    XlsxReader(const QString& path, const QString& sheet);
    ~XlsxReader() override;
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    qint64 position() const override { return m_read; }
    qint64 size() const override { return m_sheetSize; }

    // What a cell's number format shows, for cells of that style.
    enum class Shown { Number, Date, Time };

private:
    QByteArray wholeEntry(const QString& name, bool required);
    void openSheetEntry(const QString& name);
    bool readMore();
    void readUpToRows();
    std::unique_ptr<TablePart> cut() override;

    void* m_zip = nullptr;  // unzFile
    bool m_entryOpen = false;
    std::shared_ptr<const SheetContext> m_context;
    QByteArray m_buffer;      // inflated, not yet handed over in a part
    QByteArray m_head;        // the sheet's XML up to where its rows begin
    QByteArray m_tail;        // what closes the elements m_head opens
    QByteArray m_rowEnd;      // "</row>", with the sheet's prefix if it has one
    QByteArray m_rowStart;    // "<row"
    qint64 m_rowsBefore = 0;  // rows of the parts handed over
    qint64 m_read = 0;
    qint64 m_sheetSize = 0;
};

// What the number format `code` shows: a date when it holds a day or a year, a time when it
// holds hours or seconds alone; texts between quotes and in brackets are left out.
XlsxReader::Shown shownByFormat(QStringView code);

}  // namespace CardImport
