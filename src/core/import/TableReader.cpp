#include "core/import/TableReader.h"

#include "core/import/CsvReader.h"
#include "core/import/XlsxReader.h"

namespace CardImport {

std::unique_ptr<TableReader> openTable(const QString& path, const QString& sheet) {
    if (path.endsWith(u".csv", Qt::CaseInsensitive)) return std::make_unique<CsvReader>(path);
    if (path.endsWith(u".xlsx", Qt::CaseInsensitive))
        return std::make_unique<XlsxReader>(path, sheet);
    throw ReadError(QStringLiteral("Attenzione: si possono importare soltanto file .csv e .xlsx."));
}

}  // namespace CardImport
