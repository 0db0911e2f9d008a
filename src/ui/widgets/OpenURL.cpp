/*
 * Turns a command text into an address and hands it to the desktop through the environment's
 * shell. Open builds the address with UrlFor and passes it to OpenUrl, where callers with a ready
 * address enter directly. A refused address ends in a warning worded by its kind: file, mail or
 * other.
 */
#include "ui/widgets/OpenURL.h"

#include <QDir>

#include "ui/widgets/Environment.h"

QUrl TMisc::UrlFor(const QString& sCommand) {
    QString text = sCommand;
    // The size check keeps a lone quote, which both starts and ends the text, from counting as a
    // pair.
    if (text.size() >= 2 && text.startsWith(u'"') && text.endsWith(u'"')) {
        text = text.mid(1, text.size() - 2);
    }
    const bool isAddress = text.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                           text.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
                           text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (isAddress) return QUrl(text, QUrl::TolerantMode);
    return QUrl::fromLocalFile(text);
}

void TMisc::Open(QWidget* parent, const QString& sCommand) {
    OpenUrl(parent, UrlFor(sCommand));
}

void TMisc::OpenUrl(QWidget* parent, const QUrl& url) {
    // An invalid address, such as the one an empty text gives, is dropped without a warning.
    if (!url.isValid() || env().shell->open(url)) return;
    env().messages->typed(parent, MessageKind::Warning, NoProgramMessage(url));
}

QString TMisc::NoProgramMessage(const QUrl& url) {
    const QString start = QStringLiteral("Attenzione: nessun programma del sistema può ");
    if (url.isLocalFile()) {
        return start + QStringLiteral("aprire questo file:\n\n") +
               QDir::toNativeSeparators(url.toLocalFile());
    }
    if (url.scheme().compare(QLatin1String("mailto"), Qt::CaseInsensitive) == 0) {
        return start + QStringLiteral("aprire questo indirizzo di posta elettronica:\n\n") +
               url.path();
    }
    return start + QStringLiteral("aprire questo indirizzo:\n\n") + url.toDisplayString();
}
