#pragma once

#include <QDate>
#include <QString>

#include "core/summary/SummaryBuilder.h"

// The printed summary written to a PDF file, page for page as the summary screens print it: the
// list with its closing lines and figures, then the page of charts.
namespace SummaryPdf {

// False when the file could not be written. `summary` complete.
bool write(const Summary::Result& summary, const QString& path, const QDate& today);

}  // namespace SummaryPdf
