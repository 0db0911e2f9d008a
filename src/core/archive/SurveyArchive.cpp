#include "core/archive/SurveyArchive.h"

#include "core/archive/ArchivioSondaggi.h"
#include "core/archive/ServerArchive.h"

bool SurveyArchive::isServerLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

std::unique_ptr<SurveyArchive> SurveyArchive::forLocation(const QString& location) {
    if (isServerLocation(location)) return std::make_unique<ServerArchive>(location);
    return std::make_unique<TArchivioSondaggi>(location);
}
