#include "DeletionWait.h"

#include <QDateTime>
#include <QDir>
#include <algorithm>
#include <atomic>
#include <chrono>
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

constexpr int kDeletions = 20;

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

// The first card is deleted each time, the case where every other card comes after it; the
// saves append, as many cards as the deletions take away and more, so that the runs that
// follow find an archive of about the same size.
Result savesDuringDeletions(const Context& c) {
    if (!SurveyArchive::isServerLocation(c.archive))
        throw std::runtime_error("saves-during-deletions needs the URI of a server's archive");
    SafetyContext context =
        SafetyContext::make(c.archive, QDir(c.folder).filePath(SafetySettings::fileName()),
                            QDateTime::currentDateTime());
    context.localFile = QDir(c.folder).filePath(QLatin1String(ArchiveSettings::kFileName));
    std::atomic<bool> deleting{true};
    std::vector<double> deletions;
    std::exception_ptr failure;
    std::thread deleter([&] {
        try {
            for (int i = 0; i < kDeletions; ++i) {
                const auto start = BenchClock::now();
                Maintenance::deleteCard(context, 1);
                deletions.push_back(secondsBetween(start, BenchClock::now()));
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        } catch (...) {
            failure = std::current_exception();
        }
        deleting = false;
    });
    const CardStore store(c.archive);
    const TSchedaSondaggio card = sampleCard(7);
    double longest = 0;
    int saves = 0;
    try {
        while (deleting || saves < kDeletions) {
            const auto start = BenchClock::now();
            if (store.save(card, std::nullopt).outcome != CardStore::Saved::Outcome::Appended)
                throw std::runtime_error("a save during the deletions was not made");
            longest = std::max(longest, secondsBetween(start, BenchClock::now()));
            ++saves;
        }
    } catch (...) {
        deleter.join();
        throw;
    }
    deleter.join();
    if (failure) std::rethrow_exception(failure);
    return Result{longest,
                  QStringLiteral("%1 saves during %2 deletions").arg(saves).arg(kDeletions),
                  median(deletions)};
}

}  // namespace Operations
