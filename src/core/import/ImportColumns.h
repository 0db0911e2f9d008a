#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/record/SchedaSondaggio.h"

// Which column of a file holds each field of a card: the fifteen fields of the exports, by the
// exports' own headers or by a choice.
namespace CardImport {

inline constexpr int kFieldCount = 15;

struct ImportField {
    Campo campo;
    const char* caption;  // as the screen names the field
    bool required;        // the save's checks need it
};

// In the exports' order (ExportColumns.h).
extern const std::array<ImportField, kFieldCount> kFields;

// The field's name for the command line: the record field's ("DataRit", "Cliente", …).
QString fieldKey(int field);
// The field a name of fieldKey names, letter case ignored.
std::optional<int> fieldOfKey(QStringView key);

// For each field, the 0-based column of the file that holds it, or -1 when none does.
struct ColumnChoice {
    std::array<int, kFieldCount> column;
    ColumnChoice() { column.fill(-1); }
    bool operator==(const ColumnChoice&) const = default;
};

// The columns proposed for `headers`: the exports' fifteen headers in their order are taken as
// they are; any other header goes to the first field still free whose name or a common
// synonym it is, letter case, accents, blanks and punctuation ignored.
ColumnChoice proposeColumns(const QStringList& headers);

// Whether `headers` are those of the program's own exports.
bool areExportHeaders(const QStringList& headers);

// The required fields the choice leaves out, by caption; empty when it is complete.
QStringList missingRequired(const ColumnChoice& choice);

// The header text reduced to what the matching compares: letters and digits, lowered, accents
// left out.
QString matchKey(QStringView header);

}  // namespace CardImport
