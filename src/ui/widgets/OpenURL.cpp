/*
 * Turns a text into a URL and gives it to env().shell; Open passes through UrlFor and OpenUrl,
 * which silently drops an invalid URL.
 */
#include "ui/widgets/OpenURL.h"

#include "ui/widgets/Environment.h"

QUrl TMisc::UrlFor(const QString& sCommand) {
    QString text = sCommand;
    // The length test leaves a lone quote untouched, as it is both first and last character.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        text = text.mid(1, text.size() - 2);
    }
    const bool isAddress = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                           text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (isAddress) return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(text);
}

void TMisc::Open(const QString& sCommand) {
    OpenUrl(UrlFor(sCommand));
}

void TMisc::OpenUrl(const QUrl& url) {
    if (url.isValid()) env().shell->open(url);
}
