/*
 * Reads an INI file as bytes and finds one key of one section in it. parse() keeps the lines
 * beside the positions found, so a caller can tell a missing key (keyLine -1) from an empty value.
 */
#include "core/settings/IniText.h"

#include <QFile>

QByteArray IniText::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A settings file is a few lines; anything far longer is not one.
    return file.read(1 << 20);
}

IniText IniText::parse(const QByteArray& content, QByteArrayView section, QByteArrayView key) {
    IniText ini;
    if (content.contains("\r\n")) ini.lineBreak = "\r\n";
    ini.lines = content.split('\n');
    // A closing line break leaves an empty piece after the split, which is not a line.
    if (!ini.lines.isEmpty() && ini.lines.last().isEmpty()) ini.lines.removeLast();
    bool inSection = false;
    for (qsizetype i = 0; i < ini.lines.size(); ++i) {
        QByteArray& line = ini.lines[i];
        if (line.endsWith('\r')) line.chop(1);
        const QByteArray text = line.trimmed();
        if (text.startsWith('[') && text.endsWith(']')) {
            inSection =
                text.mid(1, text.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && ini.sectionLine < 0) ini.sectionLine = i;
            continue;
        }
        // The first matching key wins, also across repeated sections; the loop still runs on to
        // take the '\r' off the later lines.
        if (!inSection || ini.keyLine >= 0 || text.startsWith(';')) continue;
        const qsizetype equals = text.indexOf('=');
        if (equals < 0 || text.left(equals).trimmed().compare(key, Qt::CaseInsensitive) != 0) {
            continue;
        }
        ini.keyLine = i;
        ini.value = text.mid(equals + 1).trimmed();
        // A value in matching quotes is read without them.
        if (ini.value.size() >= 2 && (ini.value.front() == '"' || ini.value.front() == '\'') &&
            ini.value.back() == ini.value.front()) {
            // The size test leaves a lone quote, which is both front and back, as it is.
            ini.value = ini.value.mid(1, ini.value.size() - 2);
        }
    }
    return ini;
}
