#include "ui/widgets/BackgroundTask.h"

#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <exception>
#include <thread>

#include "core/archive/CardConditions.h"
#include "ui/widgets/Environment.h"

namespace BackgroundTask {

namespace {

// How often the progress window hears of the work: often enough to feel at once, rarely
// enough to cost nothing.
constexpr int kTickMs = 40;

// What a task's thread tells, kept for the window's thread to pass on at its next tick.
class ToldProgress : public Progress {
public:
    explicit ToldProgress(ScanWatch& watch) : m_watch(watch) {}
    bool advance(qint64 done, qint64 total) override {
        m_watch.scanned.store(done);
        m_watch.total.store(total);
        return !m_watch.cancelled.load();
    }
    void produced(qint64 items) override { m_produced.store(items); }
    qint64 producedSoFar() const { return m_produced.load(); }

private:
    ScanWatch& m_watch;
    std::atomic<qint64> m_produced{-1};
};

bool runWatched(QWidget* parent, const QString& text, ScanWatch& watch, const ToldProgress* told,
                const std::function<void()>& work) {
    const std::unique_ptr<Progress> progress = env().progress->start(parent, text);
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Queued: it reaches the loop even when the work ends before the loop has started.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    const auto tell = [&] {
        if (told && told->producedSoFar() >= 0) progress->produced(told->producedSoFar());
        if (!progress->advance(watch.scanned.load(), watch.total.load()))
            watch.cancelled.store(true);
    };
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (!watch.cancelled.load()) tell();
    });
    tick.start();
    if (!progress->advance(0, 0)) watch.cancelled.store(true);
    // Input goes on reaching the window; the screen that runs the task keeps it from starting
    // another meanwhile.
    loop.exec();
    tick.stop();
    worker.join();
    // The last count written, which the window may not have heard of yet.
    if (told && told->producedSoFar() >= 0) progress->produced(told->producedSoFar());
    if (failure) std::rethrow_exception(failure);
    return !watch.cancelled.load();
}

}  // namespace

bool run(QWidget* parent, const QString& text, ScanWatch& watch,
         const std::function<void()>& work) {
    return runWatched(parent, text, watch, nullptr, work);
}

bool runTold(QWidget* parent, const QString& text, const std::function<void(Progress&)>& work) {
    ScanWatch watch;
    ToldProgress told(watch);
    return runWatched(parent, text, watch, &told, [&] { work(told); });
}

}  // namespace BackgroundTask
