#include "DeletionWait.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Process.h"
#include "core/archive/CardStore.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/CardTexts.h"
#include "core/record/SampleCards.h"
#include "core/safety/Maintenance.h"
#include "core/safety/SafetyContext.h"
#include "core/safety/SafetySettings.h"
#include "core/settings/ArchiveSettings.h"

namespace Operations {

namespace {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Saves appended from one desk, without pause, for as long as `change` runs `times` times on
// another: the longest save, and the median of the changes as the reference.
Result savesDuring(const Context& c, int times,
                   const std::function<void(const SafetyContext&)>& change, const QString& what) {
    if (!SurveyArchive::isServerLocation(c.archive))
        throw std::runtime_error("this measure needs the URI of a server's archive");
    SafetyContext context =
        SafetyContext::make(c.archive, QDir(c.folder).filePath(SafetySettings::fileName()),
                            QDateTime::currentDateTime());
    context.localFile = QDir(c.folder).filePath(QLatin1String(ArchiveSettings::kFileName));
    std::atomic<bool> changing{true};
    std::vector<double> changes;
    std::exception_ptr failure;
    std::thread changer([&] {
        try {
            for (int i = 0; i < times; ++i) {
                const auto start = BenchClock::now();
                change(context);
                changes.push_back(secondsBetween(start, BenchClock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        changing = false;
    });
    const CardStore store(c.archive);
    const TSchedaSondaggio card = sampleCard(7);
    double longest = 0;
    int saves = 0;
    try {
        while (changing || saves < times) {
            const auto start = BenchClock::now();
            if (store.save(card, std::nullopt).outcome != CardStore::Saved::Outcome::Appended)
                throw std::runtime_error("a save during the changes was not made");
            longest = std::max(longest, secondsBetween(start, BenchClock::now()));
            ++saves;
        }
    } catch (...) {
        changer.join();
        throw;
    }
    changer.join();
    if (failure) std::rethrow_exception(failure);
    return Result{longest, QStringLiteral("%1 saves during %2 %3").arg(saves).arg(times).arg(what),
                  median(changes)};
}

}  // namespace

// The first card is deleted each time, the case where every other card comes after it; the
// saves append as many cards as the deletions take away and more, so that the runs that follow
// find an archive of about the same size.
Result savesDuringDeletions(const Context& c) {
    return savesDuring(
        c, 20, [](const SafetyContext& context) { Maintenance::deleteCard(context, 1); },
        QStringLiteral("deletions"));
}

// The customer of the first card erased, with every card read to find theirs.
Result savesDuringErasure(const Context& c) {
    const QString customer = GetField(CardStore(c.archive).read(1).record.Cliente);
    return savesDuring(
        c, 1,
        [&](const SafetyContext& context) {
            Maintenance::anonymiseCustomer(context, customer, false);
        },
        QStringLiteral("erasure"));
}

}  // namespace Operations
