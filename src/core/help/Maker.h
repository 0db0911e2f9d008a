#pragma once

#include <QString>

// The maker's addresses, shown on the launcher, the notice and the information screen.
namespace Maker {
inline const QString kWebSite = QStringLiteral("https://www.valutiva.it");
inline const QString kWebSiteShown = QStringLiteral("www.valutiva.it");
inline const QString kEmail = QStringLiteral("assistenza@valutiva.it");
inline const QString kName = QStringLiteral("Valutiva Software");
}  // namespace Maker
