#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QXmlStreamReader>
#include <vector>

#include "core/import/TableReader.h"

namespace CardImport {

// A sheet of a workbook (.xlsx), its XML read a piece at a time out of the zip file as the
// rows are asked for: shared and inline strings, numbers, booleans ("Sì", "No"), and the
// numbers whose format shows a date ("dd/mm/yyyy") or a time ("hh:mm").
class XlsxReader final : public TableReader {
public:
    // The sheet named `sheet`, or the first when empty.
    XlsxReader(const QString& path, const QString& sheet);
    ~XlsxReader() override;
    XlsxReader(const XlsxReader&) = delete;
    XlsxReader& operator=(const XlsxReader&) = delete;

    bool next(TableRow& row) override;
    qint64 position() const override { return m_read; }
    qint64 size() const override { return m_sheetSize; }

    // What a cell's number format shows, for cells of that style.
    enum class Shown { Number, Date, Time };

private:
    QByteArray wholeEntry(const QString& name, bool required);
    void openSheetEntry(const QString& name);
    bool readMore();
    QXmlStreamReader::TokenType nextToken();
    QString elementText();
    QString cellText(const QString& type, int style);

    void* m_zip = nullptr;  // unzFile
    bool m_entryOpen = false;
    QXmlStreamReader m_xml;
    QStringList m_shared;
    std::vector<Shown> m_styles;
    bool m_date1904 = false;
    qint64 m_read = 0;
    qint64 m_sheetSize = 0;
    qint64 m_lastRow = 0;
};

// What the number format `code` shows: a date when it holds a day or a year, a time when it
// holds hours or seconds alone; texts between quotes and in brackets are left out.
XlsxReader::Shown shownByFormat(QStringView code);

}  // namespace CardImport
