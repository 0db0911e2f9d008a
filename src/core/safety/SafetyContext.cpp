/*
 * Builds the context that an archive operation runs with. Both factories read the settings and
 * pass through contextOf, which adds the system user and, for an archive on a server, a local
 * path.
 */
#include "core/safety/SafetyContext.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"
#include "core/settings/IniText.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

namespace {

SafetyContext contextOf(const QString& archivePath, const SafetySettings& settings,
                        const QString& settingsPath, const QDateTime& now) {
    // The values follow the order of the struct's fields; localFile starts empty, which makes
    // backupBase() return archivePath.
    SafetyContext context{archivePath, settings, now, SafetyContext::systemUser(), {}};
    // With settings at /opt/v/Valutiva.ini, localFile becomes kFileName inside /opt/v.
    if (SurveyArchive::isServerLocation(archivePath))
        context.localFile = QFileInfo(settingsPath)
                                .absoluteDir()
                                .filePath(QLatin1String(ArchiveSettings::kFileName));
    return context;
}

}  // namespace

SafetyContext SafetyContext::make(const QString& archivePath, const QString& settingsPath,
                                  const QDateTime& now) {
    return contextOf(archivePath, SafetySettings::read(settingsPath), settingsPath, now);
}

SafetyContext SafetyContext::forProgram(const QString& settingsPath, const QString& programFolder,
                                        const QDateTime& now) {
    const QByteArray text = IniText::readFile(settingsPath);
    return contextOf(ArchiveSettings::locationIn(text, programFolder), SafetySettings::parse(text),
                     settingsPath, now);
}

QString SafetyContext::systemUser() {
#ifdef _WIN32
    const QString name = qEnvironmentVariable("USERNAME");
#else
    // The account itself, which the environment cannot change.
    QString name;
    // Holds the strings that entry points to, so it must live until pw_name is copied.
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    // A user without an entry gives 0 with found null, hence both tests; either failure leaves the
    // name to USER.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        name = QString::fromLocal8Bit(found->pw_name);
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
#endif
    return name.isEmpty() ? QStringLiteral("?") : name;
}
