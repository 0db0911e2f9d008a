#pragma once

#include <QStringList>

// `valutiva-bench suite [--sizes N,N,...] [--runs N] [--folder DIR] [--markdown FILE]`:
// generates the sample archives, measures every operation of Operations::all() and the
// reference points side by side, and prints the tables (Markdown) on standard output, progress
// on standard error; with --markdown it also writes them into FILE as docs/performance.md.
int runSuite(const QString& benchExecutable, const QStringList& options);
