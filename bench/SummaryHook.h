#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// Where the satisfaction summaries join the benchmark. The summary building and the summary
// screens belong to the indices code; SummaryWiring.cpp points these hooks at them. While a
// hook is empty, its rows of the suite read "not available yet" and `valutiva-bench summary`
// ends with exit code 3.
namespace SummaryHook {

enum class Kind { Prodotti, Dipendenti };

struct Request {
    Kind kind = Kind::Prodotti;
    QString start;  // "dd/mm/yyyy", a real date, not after `end`
    QString end;    // "dd/mm/yyyy"
    QString text;   // the search text as typed on the interval screen (may be empty)
};

struct Result {
    qsizetype lines = 0;  // lines in the summary list
    QString average;      // the average text as the summary screen shows it, e.g. "5,29"
};

// Runs the summary building exactly as the summary screen runs it, over the archive at
// `archivePath`, and returns its line count and average text.
using BuildFn = Result (*)(const QString& archivePath, const Request& request);

// Opens the summary screen of the request's kind for the request, over Files::archive()
// (the program folder of the environment in force), shown and not modal, and returns it with
// its list already built (the building runs when the screen is shown). The caller waits for
// its first paint, then deletes it.
using OpenScreenFn = QWidget* (*)(const Request& request);

extern BuildFn build;
extern OpenScreenFn openScreen;

}  // namespace SummaryHook
