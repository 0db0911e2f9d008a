#pragma once

#include <QString>
#include <QStringView>
#include <array>
#include <optional>
#include <span>

#include "SummaryHook.h"
#include "core/search/CardSearch.h"

// The operations that the suite measures, each exactly as the screen that owns it runs it.
namespace Operations {

// The find screen's search (its "Cerca" button): the number of cards it lists.
qsizetype findCards(const QString& archivePath, const CardSearch::FilterTexts& texts);

// The archive export without its grid: the rows of the archive, then the spreadsheet file.
// Returns the rows written, or none when the file could not be written.
std::optional<qsizetype> exportArchive(const QString& archivePath, const QString& outFile);

// The two-filter search of the suite, which the sqlite3 reference query repeats.
inline constexpr const char* kTwoFilterProdotto = "revisione";
inline constexpr const char* kTwoFilterCliente = "rossi";

struct Result {
    double seconds = 0;    // the measured part only
    QString answer;        // what the operation produced, for checking (lines, rows, ...)
    double reference = 0;  // a reference point measured alongside, in seconds, or 0
};

// Where an operation runs: the folder that holds the archive under its fixed file name, so
// that screens find it through Files::archive(), or the URI of an archive on a server.
struct Context {
    QString folder;
    QString archive;  // the archive file, or a server's URI
    QString file;     // the archive file in the folder
};

enum class Needs {
    Core,    // no application object needed
    Screen,  // an offscreen QApplication
    Server,  // the URI of a server's archive: measured on its own, not in the suite
};

struct Operation {
    const char* name;   // on the command line: valutiva-bench measure NAME FOLDER
    const char* title;  // in the tables
    Needs needs;
    // Measured only with the largest archive of the suite and with those of a million cards
    // or more.
    bool largestOnly;
    Result (*run)(const Context& context);
};

// Every operation, in the order of the tables.
std::span<const Operation> all();
const Operation* byName(QStringView name);
// The title of the operation of that name, for the tables.
QString titleOf(const char* name);

// The request of a summary row of the suite, by its operation name.
SummaryHook::Request summaryRequest(QStringView name);

}  // namespace Operations
