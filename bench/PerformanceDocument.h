#pragma once

#include <QString>

// docs/performance.md, as `valutiva-bench suite --markdown FILE` writes it: a fixed
// introduction (what is measured and how), then the machine and the tables of the run.
namespace PerformanceDocument {

// The document's text before the figures, ending with a blank line.
QString introduction();

// Whether `path` can be written, asked before the suite's long run; the reason on standard
// error when it cannot.
bool canWrite(const QString& path);

// Writes the introduction and then `figures` (the suite's Markdown) into `path`, which keeps
// its older contents unless the whole document was written. False, with the reason on
// standard error, when it cannot be written.
bool write(const QString& path, const QString& figures);

}  // namespace PerformanceDocument
