#include "core/safety/SafetyContext.h"

#include <QDir>
#include <QFileInfo>
#include <QtGlobal>

#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"

#ifndef _WIN32
#include <pwd.h>
#include <unistd.h>

#include <vector>
#endif

SafetyContext SafetyContext::make(const QString& archivePath, const QString& settingsPath,
                                  const QDateTime& now) {
    SafetyContext context{archivePath, SafetySettings::read(settingsPath), now, systemUser(), {}};
    if (SurveyArchive::isServerLocation(archivePath))
        context.localFile = QFileInfo(settingsPath)
                                .absoluteDir()
                                .filePath(QLatin1String(ArchiveSettings::kFileName));
    return context;
}

QString SafetyContext::systemUser() {
#ifdef _WIN32
    const QString name = qEnvironmentVariable("USERNAME");
#else
    // The account itself, which the environment cannot change.
    QString name;
    std::vector<char> buffer(16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found)
        name = QString::fromLocal8Bit(found->pw_name);
    if (name.isEmpty()) name = qEnvironmentVariable("USER");
#endif
    return name.isEmpty() ? QStringLiteral("?") : name;
}
