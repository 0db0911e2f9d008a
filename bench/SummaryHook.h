#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// How the benchmark reaches the satisfaction summaries: the same building and the same
// screens the interval screens use, behind a request in the benchmark's own terms.
namespace SummaryHook {

enum class Kind { Prodotti, Dipendenti };

struct Request {
    Kind kind = Kind::Prodotti;
    QString start;  // "dd/mm/yyyy", a real date, not after `end`
    QString end;    // "dd/mm/yyyy"
    QString text;   // the search text as typed on the interval screen (may be empty)
    // With the comparison with the earlier intervals and the themes, as the screens build it;
    // without, the summary alone (count, average, segments, trend, ranking, NPS).
    bool insight = false;
};

struct Result {
    qsizetype lines = 0;  // lines in the summary list
    QString average;      // the average text as the summary screen shows it, e.g. "5,29"
};

// Runs the summary building that the summary screen runs, over the archive at
// `archivePath`, and returns its line count and average text.
Result build(const QString& archivePath, const Request& request);

// Builds the summary as `valutiva-archive report` does and writes its printed pages to the PDF
// file `pdfPath`; the answer is its line count, or "not written".
QString reportToPdf(const QString& archivePath, const Request& request, const QString& pdfPath);

// Opens the summary screen of the request's kind for the request, over Files::archive()
// (the program folder of the environment in force), shown and not modal, and returns it with
// its list already built (the building runs when the screen is shown). The caller waits for
// its first paint, then deletes it.
QWidget* openScreen(const Request& request);

}  // namespace SummaryHook
