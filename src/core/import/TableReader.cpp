/*
 * Picks the CSV or the workbook reader by the file's ending, and serves a table cut into parts
 * either row by row or part by part.
 */
#include "core/import/TableReader.h"

#include "core/import/CsvReader.h"
#include "core/import/XlsxReader.h"

namespace CardImport {

bool PartedTableReader::next(TableRow& row) {
    for (;;) {
        if (m_rows && m_rows->next(row)) return true;
        m_rows = cut();
        if (!m_rows) return false;
    }
}

std::unique_ptr<TablePart> PartedTableReader::nextPart() {
    // Moving m_rows out leaves it null, so next() goes on with a fresh cut and no row comes twice.
    if (m_rows) return std::move(m_rows);
    return cut();
}

std::unique_ptr<TableReader> openTable(const QString& path, const QString& sheet) {
    if (path.endsWith(u".csv", Qt::CaseInsensitive)) return std::make_unique<CsvReader>(path);
    if (path.endsWith(u".xlsx", Qt::CaseInsensitive))
        return std::make_unique<XlsxReader>(path, sheet);
    throw ReadError(QStringLiteral("Attenzione: si possono importare soltanto file .csv e .xlsx."));
}

}  // namespace CardImport
