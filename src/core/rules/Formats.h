#pragma once

#include <QDate>
#include <QString>

// Dates are "dd/mm/yyyy" and decimals carry a comma, whatever the system's own settings.
namespace Formats {

// Makes the process-wide default locale format dates and decimals the program's way.
void applyProcessFormats();

QString date(const QDate& d);                 // "dd/mm/yyyy"
QString time(const QTime& t);                 // "hh:mm"
QString decimal(double value, int decimals);  // decimal comma, no grouping

}  // namespace Formats
