#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

// The INI text of the program's small files (the password file, Valutiva.ini), handled here
// rather than through QSettings: QSettings keeps a write that failed pending in a process-wide
// cache, hands the unsaved value to later readers and writes it silently once the file becomes
// writable. Names compare ignoring case, as in the Windows INI services.
struct IniText {
    QList<QByteArray> lines;  // without line breaks
    QByteArray lineBreak = "\n";
    qsizetype sectionLine = -1;  // the first line "[section]"
    qsizetype keyLine = -1;      // the first "key=" inside such a section
    QByteArray value;            // its value, without blanks around it or matching quotes

    // The text split into lines, and where the key of the section lies in it.
    static IniText parse(const QByteArray& content, QByteArrayView section, QByteArrayView key);
    // The text of the settings file at `path`; empty when it cannot be read.
    static QByteArray readFile(const QString& path);
};
