/*
 * Writes dates, times and decimals in one fixed form; only applyProcessFormats() changes anything
 * process-wide.
 */
#include "core/rules/Formats.h"

#include <QLocale>

namespace Formats {

void applyProcessFormats() {
    QLocale locale(QLocale::Italian, QLocale::Italy);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Reaches only QLocale objects default-constructed afterwards, so call it early.
    QLocale::setDefault(locale);
}

QString date(const QDate& d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QString time(const QTime& t) {
    return t.toString(QStringLiteral("HH:mm"));
}

QString decimal(double value, int decimals) {
    QString text = QString::number(value, 'f', decimals);
    // QString::number() writes a dot under every locale.
    text.replace(u'.', u',');
    return text;
}

}  // namespace Formats
