/*
 * Turns the settings text into the archive's location: a server's connection string, or else the
 * path of a file in the program's folder. The functions that take a path read the file and hand
 * its text to their "In" counterparts, which decide.
 */
#include "core/settings/ArchiveSettings.h"

#include <QDir>

#include "core/archive/SurveyArchive.h"
#include "core/settings/IniText.h"

namespace ArchiveSettings {

QString server(const QString& settingsPath) {
    return serverIn(IniText::readFile(settingsPath));
}

QString serverIn(const QByteArray& settingsText) {
    const IniText ini = IniText::parse(settingsText, "Archivio", "Server");
    const QString uri = QString::fromUtf8(ini.value).trimmed();
    // A key that is there but blank counts like a missing one, and locationIn() then falls back to
    // the file.
    if (ini.keyLine < 0 || uri.isEmpty()) return {};
    return SurveyArchive::withoutPassword(uri);
}

bool allowsUnverified(const QString& settingsPath) {
    return allowsUnverifiedIn(IniText::readFile(settingsPath));
}

bool allowsUnverifiedIn(const QByteArray& settingsText) {
    const IniText ini = IniText::parse(settingsText, "Archivio", "ConsentiSenzaVerifica");
    // The comparison is exact, after parse() has removed outer blanks and matching quotes: "01" or
    // "true" means no.
    return ini.keyLine >= 0 && ini.value == "1";
}

QString location(const QString& settingsPath, const QString& programFolder) {
    return locationIn(IniText::readFile(settingsPath), programFolder);
}

QString locationIn(const QByteArray& settingsText, const QString& programFolder) {
    const QString uri = serverIn(settingsText);
    return uri.isEmpty() ? programFolder + QLatin1String(ArchiveSettings::kFileName) : uri;
}

QString describe(const QString& location) {
    if (SurveyArchive::isServerLocation(location))
        return QStringLiteral("Archivio in uso: server PostgreSQL ") +
               SurveyArchive::withoutPassword(location);
    return QStringLiteral("Archivio in uso: file ") + QDir::toNativeSeparators(location);
}

}  // namespace ArchiveSettings
