#pragma once

#include <QString>
#include <QUrl>

class QWidget;

// The one shell operation: hands a web address, a "mailto:" address or a file path to the
// program the desktop associates with it. Never a command line. When no program of the system
// takes it, a warning over `parent` says so (with the file's path, for a file).
class TMisc {
public:
    static void Open(QWidget* parent, const QString& sCommand);
    // Hands over an address already built, such as a "mailto:" URL whose path holds the
    // recipient: nothing in it is parsed again, so typed text cannot become a query.
    static void OpenUrl(QWidget* parent, const QUrl& url);
    // The address Open hands over: surrounding double quotes removed; http, https and
    // mailto texts become that address, anything else is a local file.
    static QUrl UrlFor(const QString& sCommand);
    // The warning shown when no program takes `url`.
    static QString NoProgramMessage(const QUrl& url);
};
