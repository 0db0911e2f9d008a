#pragma once

#include <QStringList>

// `valutiva-bench server URI [--runs N] [--folder DIR]`: copies a sample archive of 1,000,000
// cards to the archive on the server of URI (emptied first), measures the find, the summaries
// with a search text and the saves there and the same searches on the file, and prints the table
// (Markdown) on standard output, progress on standard error.
int runServerSuite(const QString& benchExecutable, const QStringList& arguments);
