#include "core/settings/ArchiveSettings.h"

#include <QDir>
#include <QFile>

#include "core/archive/SurveyArchive.h"
#include "core/settings/IniText.h"

namespace ArchiveSettings {

QString server(const QString& settingsPath) {
    QFile file(settingsPath);
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A settings file is a few lines; anything far longer is not one.
    const IniText ini = IniText::parse(file.read(1 << 20), "Archivio", "Server");
    const QString uri = QString::fromUtf8(ini.value).trimmed();
    if (ini.keyLine < 0 || uri.isEmpty()) return {};
    return SurveyArchive::withoutPassword(uri);
}

QString location(const QString& settingsPath, const QString& programFolder) {
    const QString uri = server(settingsPath);
    return uri.isEmpty() ? programFolder + QLatin1String(ArchiveSettings::kFileName) : uri;
}

QString describe(const QString& location) {
    if (SurveyArchive::isServerLocation(location))
        return QStringLiteral("Archivio in uso: server PostgreSQL ") +
               SurveyArchive::withoutPassword(location);
    return QStringLiteral("Archivio in uso: file ") + QDir::toNativeSeparators(location);
}

}  // namespace ArchiveSettings
