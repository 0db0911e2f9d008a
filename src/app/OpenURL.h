#pragma once

#include <QString>
#include <QUrl>

// The one shell operation: hands a web address, a "mailto:" address or a file path to the
// program the desktop associates with it. Never a command line; no message on failure.
class TMisc {
public:
    static void Open(const QString& sCommand);
    // The address Open hands over: surrounding double quotes removed; http, https and
    // mailto texts become that address, anything else is a local file.
    static QUrl UrlFor(const QString& sCommand);
};
