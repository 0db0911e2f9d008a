#include "core/export/SpreadsheetWriter.h"

#include <string>
#include <string_view>

#include "core/archive/ArchiveScan.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/ExportColumns.h"
#include "core/export/ExportFile.h"
#include "core/export/FileExport.h"
#include "core/export/SurveyRows.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kHeadStart =
    "<html"
    " xmlns:o=\"urn:schemas-microsoft-com:office:office\""
    " xmlns:x=\"urn:schemas-microsoft-com:office:excel\""
    " xmlns=\"http://www.w3.org/TR/REC-html40\">"
    "<head>"
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
    "<!--[if gte mso 9]><xml>"
    "<x:ExcelWorkbook>"
    "<x:ExcelWorksheets>"
    "<x:ExcelWorksheet>"
    "<x:Name>"sv;

constexpr std::string_view kHeadEnd =
    "</x:Name>"
    "<x:WorksheetOptions>"
    "<x:Selected/>"
    "<x:Panes>"
    "<x:Pane>"
    "<x:Number>1</x:Number>"
    "<x:ActiveRow>3</x:ActiveRow>"
    "</x:Pane>"
    "</x:Panes>"
    "<x:ProtectContents>False</x:ProtectContents>"
    "<x:ProtectObjects>False</x:ProtectObjects>"
    "<x:ProtectScenarios>False</x:ProtectScenarios>"
    "</x:WorksheetOptions>"
    "</x:ExcelWorksheet>"
    "</x:ExcelWorksheets>"
    "</x:ExcelWorkbook>"
    "</xml><![endif]-->"
    "</head>"
    "<body>"
    "<table x:str>"sv;

// The header row: bold captions with the header widths of the export columns.
const std::string& headerRow() {
    static const std::string row = [] {
        std::string r = "<tr>";
        for (const ExportColumn& c : kExportColumns) {
            r += "<td style=\"text-align: left; font-weight: bold;\" width=";
            r += std::to_string(c.width);
            r += '>';
            r += c.header;
            r += "</td>";
        }
        return r + "</tr>";
    }();
    return row;
}

// The style marks the cell as text for one family of spreadsheet programs, sdnum for the other.
constexpr std::string_view kCellStart =
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">"sv;
constexpr std::string_view kCellEnd = "</td>"sv;
constexpr std::string_view kRowStart = "<tr>"sv;
constexpr std::string_view kRowEnd = "</tr>"sv;
constexpr std::string_view kTail = "</table></body></html>"sv;

// The value with "&", "<" and ">" as entities, so that it shows as text in the table.
void putEscaped(std::string& out, QByteArrayView value) {
    const char* run = value.data();
    const char* const end = run + value.size();
    for (const char* p = run; p != end; ++p) {
        std::string_view entity;
        switch (*p) {
            case '&':
                entity = "&amp;"sv;
                break;
            case '<':
                entity = "&lt;"sv;
                break;
            case '>':
                entity = "&gt;"sv;
                break;
            default:
                continue;
        }
        out.append(run, std::size_t(p - run));
        out.append(entity);
        run = p + 1;
    }
    out.append(run, std::size_t(end - run));
}

// Rows a thread makes into the table's text at a time: about a megabyte of it.
constexpr qsizetype kBlockRows = 1024;

// Makes blocks of rows into the table's text, on a thread of its own.
struct TableRows {
    const SurveyRows* rows;

    void make(std::string& out, qint64 block) {
        out.clear();
        const qsizetype first = block * kBlockRows;
        rows->forEachRow(first, qMin(kBlockRows, rows->count() - first),
                         [&](qsizetype row, const SurveyRows::StoredRow& stored) {
                             out.append(kRowStart);
                             for (int c = colDataRit; c <= colOperatore; ++c) {
                                 const auto column = GridColumn(c);
                                 out.append(kCellStart);
                                 if (const QString* edited = rows->editedText(row, column))
                                     putEscaped(out,
                                                toWindows1252(TextRules::trimmedView(*edited)));
                                 else
                                     putEscaped(out, stored[std::size_t(c - colDataRit)]);
                                 out.append(kCellEnd);
                             }
                             out.append(kRowEnd);
                             return true;
                         });
    }
};

void put(ExportFile::Output& file, std::string_view bytes) {
    file.write(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

}  // namespace

bool writeSpreadsheet(const QString& filePath, const QString& sheetName, const SurveyRows& rows) {
    try {
        // Every write checked, the blocks of rows the buffering; a failed open leaves no file.
        ExportFile::Output file(filePath);
        std::string head(kHeadStart);
        const QByteArray name = toWindows1252(sheetName);
        head.append(name.constData(), std::size_t(name.size()));
        head.append(kHeadEnd);
        head.append(headerRow());
        put(file, head);
        // The rows are made on a thread per processor and written here in order, each block
        // while the next ones are made.
        ArchiveScan::inOrder<std::string>((rows.count() + kBlockRows - 1) / kBlockRows,
                                          ArchiveScan::readersFor(rows.archivePath()),
                                          TableRows{&rows},
                                          [&](const std::string& out, qint64) { put(file, out); });
        put(file, kTail);
        file.finish();
    } catch (const FileExport::Failed&) {
        return false;
    } catch (const ArchiveError&) {
        return false;
    }
    return true;
}
