#pragma once

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

// The rows of a CSV file as the card exports write it (a byte-order mark, ";" between values,
// CRLF after each line, values with ";", quotes or line breaks quoted), the header row first.
// Empty when the file is missing or lacks the byte-order mark.
inline QList<QStringList> csvRows(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF")) return {};
    const QString text = QString::fromUtf8(bytes.mid(3));
    QList<QStringList> rows;
    QStringList row;
    QString value;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                value += c;
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                value += c;
            }
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u';') {
            row << value;
            value.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            row << value;
            rows << row;
            row.clear();
            value.clear();
            ++i;
        } else {
            value += c;
        }
    }
    return rows;
}

// The customers (the ninth column) of the cards of an exported CSV file, in file order.
inline QStringList csvCustomers(const QString& path) {
    QStringList customers;
    const QList<QStringList> rows = csvRows(path);
    for (qsizetype r = 1; r < rows.size(); ++r) customers << rows[r].value(8);
    return customers;
}
