#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "core/record/SchedaSondaggio.h"

// A card's stored bytes, as the archive holds them.
inline QByteArray bytesOf(const TSchedaSondaggio& card) {
    return QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
}

// A file's bytes; a file that cannot be read reads as a text no archive holds.
inline QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}
