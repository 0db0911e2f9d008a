#include "core/archive/SurveyArchive.h"

#include <mutex>
#include <utility>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/archive/server/ConnectionString.h"
#include "core/archive/server/ServerArchive.h"

bool SurveyArchive::isServerLocation(const QString& location) {
    return location.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
           location.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) ||
           ConnectionString::isKeyValue(location);
}

std::unique_ptr<SurveyArchive> SurveyArchive::forLocation(const QString& location) {
    if (isServerLocation(location)) return std::make_unique<ServerArchive>(location);
    return std::make_unique<TArchivioSondaggi>(location);
}

QString SurveyArchive::withoutPassword(const QString& serverLocation) {
    return ServerArchive::withoutPassword(serverLocation);
}

void SurveyArchive::initServer(const QString& uri) {
    ServerArchive(uri).Init();
}

std::optional<qint64> SurveyArchive::appendAllToEmptyServer(const QString& uri,
                                                            const ByteSource& source) {
    ServerArchive target(uri);
    target.OpenOrCreate();
    const std::optional<qint64> added = target.AppendAllToEmpty(source);
    if (added) target.Close();
    return added;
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

namespace {

std::mutex& lockWaitMutex() {
    static std::mutex mutex;
    return mutex;
}

SurveyArchive::LockWaitHandler& lockWaitHandlerInForce() {
    static SurveyArchive::LockWaitHandler handler;
    return handler;
}

}  // namespace

void SurveyArchive::setLockWaitHandler(LockWaitHandler handler) {
    const std::lock_guard<std::mutex> guard(lockWaitMutex());
    lockWaitHandlerInForce() = std::move(handler);
}

SurveyArchive::LockWaitHandler SurveyArchive::lockWaitHandler() {
    const std::lock_guard<std::mutex> guard(lockWaitMutex());
    return lockWaitHandlerInForce();
}

namespace {

std::mutex& consentMutex() {
    static std::mutex mutex;
    return mutex;
}

SurveyArchive::UnverifiedServerConsent& consentInForce() {
    static SurveyArchive::UnverifiedServerConsent consent;
    return consent;
}

}  // namespace

void SurveyArchive::setUnverifiedServerConsent(UnverifiedServerConsent consent) {
    const std::lock_guard<std::mutex> guard(consentMutex());
    consentInForce() = std::move(consent);
}

bool SurveyArchive::unverifiedServerAllowed() {
    UnverifiedServerConsent consent;
    {
        const std::lock_guard<std::mutex> guard(consentMutex());
        consent = consentInForce();
    }
    return consent && consent();
}
