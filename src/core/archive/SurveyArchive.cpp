/*
 * Holds the parts of the archive that work the same for a file and a server. A location's text
 * decides which concrete archive is built. The filtered scans and the read by card numbers are
 * built on the virtual Count, ScanAll and ScanRange, so they need an archive that is already open.
 * Two process-wide callbacks, one for lock waits and one for consent to an unverified server, each
 * sit behind a mutex of their own.
 */
#include "core/archive/SurveyArchive.h"

#include <mutex>
#include <utility>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/archive/server/ConnectionString.h"
#include "core/archive/server/ServerArchive.h"

bool SurveyArchive::isServerLocation(const QString& location) {
    // The schemes match in any letter case; text that is neither a URI nor key=value pairs is
    // taken as a file path.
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
    // The returned visitor holds references to both arguments, so it must not outlive the scan
    // call it is built for.
    if (ScanWatch* watch = conditions.watch()) {
        return [&, watch](const TSchedaSondaggio& record, qint32 cardNumber) {
            // Tested before counting, so the card at which a cancelled scan stops is not added to
            // `scanned`.
            if (watch->cancelled.load(std::memory_order_relaxed)) return false;
            watch->scanned.fetch_add(1, std::memory_order_relaxed);
            return !conditions.accepts(record) || visitor(record, cardNumber);
        };
    }
    return [&](const TSchedaSondaggio& record, qint32 cardNumber) {
        // A card that fails the conditions yields true, which keeps the scan going; only the
        // caller's visitor can end it here.
        return !conditions.accepts(record) || visitor(record, cardNumber);
    };
}

}  // namespace

void SurveyArchive::ScanAllWhere(const CardConditions& conditions, const Visitor& visitor) {
    ScanAll(onlyWhere(conditions, visitor));
}

void SurveyArchive::ScanRangeWhere(qint32 firstIndex, qint32 count,
                                   const CardConditions& conditions, const Visitor& visitor) {
    // Adds instead of assigning, so ranges of 100 and 50 cards under one watch raise its total by
    // 150.
    if (ScanWatch* watch = conditions.watch()) watch->total += count;
    ScanRange(firstIndex, count, onlyWhere(conditions, visitor));
}

namespace {

// A short stretch of cards that are not asked for costs less to read than another read.
constexpr qint32 kRunGap = 64;

}  // namespace

// The visitor gets the position within `numbers`, not the card number, and null for a card that is
// not there. Numbers of zero or less are skipped without a call.
void SurveyArchive::ReadNumbered(std::span<const qint32> numbers, const NumberedVisitor& card) {
    const qsizetype end = qsizetype(numbers.size());
    qsizetype row = 0;
    while (row < end && numbers[std::size_t(row)] <= 0) ++row;
    if (row == end) return;
    const qint32 total = Count();
    const auto at = [&](qsizetype i) { return numbers[std::size_t(i)]; };
    while (row < end) {
        const qint32 first = at(row);
        if (first <= 0) {
            ++row;
            continue;
        }
        if (first > total) {
            card(row, nullptr);
            ++row;
            continue;
        }
        // The run of numbers that lie close together, in order, read as one range.
        qsizetype last = row;
        while (last + 1 < end) {
            const qint32 next = at(last + 1);
            // With 5, 9, 70, 200 the steps are 4, 61 and 130, so 5 to 70 form one run, read as
            // ScanRange(4, 66), and 200 starts another. A repeated or smaller number also ends the
            // run, which keeps each run strictly ascending.
            if (next <= at(last) || next > total || next - at(last) > kRunGap) break;
            ++last;
        }
        qsizetype next = row;
        ScanRange(first - 1, at(last) - first + 1,
                  [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                      // Cards in the gaps are passed over.
                      if (cardNumber != at(next)) return true;
                      card(next, &record);
                      return ++next <= last;
                  });
        // Numbers the scan did not reach still get their call, with null.
        for (; next <= last; ++next) card(next, nullptr);
        row = last + 1;
    }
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
    // Returns a copy made under the lock, so the caller runs the handler without holding the
    // mutex.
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
    // Called after the mutex is released, so a slow callback, or one that sets a new consent,
    // cannot block on it. With no callback set the answer is no.
    return consent && consent();
}
