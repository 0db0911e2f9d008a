#include "core/archive/SurveyArchive.h"

#include "core/archive/ArchivioSondaggi.h"
#include "core/archive/ConnectionString.h"
#include "core/archive/ServerArchive.h"

bool SurveyArchive::isServerLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           ConnectionString::isKeyValue(location);
}

std::unique_ptr<SurveyArchive> SurveyArchive::forLocation(const QString& location) {
    if (isServerLocation(location)) return std::make_unique<ServerArchive>(location);
    return std::make_unique<TArchivioSondaggi>(location);
}

namespace {

// The visitor of the cards that meet `conditions`, for a scan of every card.
SurveyArchive::Visitor onlyWhere(const CardConditions& conditions,
                                 const SurveyArchive::Visitor& visitor) {
    return [&](const TSchedaSondaggio& record, qint32 cardNumber) {
        return !conditions.accepts(record) || visitor(record, cardNumber);
    };
}

}  // namespace

void SurveyArchive::ScanAllWhere(const CardConditions& conditions, const Visitor& visitor) {
    ScanAll(onlyWhere(conditions, visitor));
}

void SurveyArchive::ScanRangeWhere(qint32 firstIndex, qint32 count,
                                   const CardConditions& conditions, const Visitor& visitor) {
    ScanRange(firstIndex, count, onlyWhere(conditions, visitor));
}
