#include "ui/widgets/BackgroundTask.h"

#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <thread>

#include "core/archive/CardConditions.h"
#include "ui/widgets/Environment.h"

namespace BackgroundTask {

namespace {

// How often the progress window hears of the work: often enough to feel at once, rarely
// enough to cost nothing.
constexpr int kTickMs = 40;

}  // namespace

bool run(QWidget* parent, const QString& text, ScanWatch& watch,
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
    QTimer tick;
    tick.setInterval(kTickMs);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (watch.cancelled.load()) return;
        if (!progress->advance(watch.scanned.load(), watch.total.load()))
            watch.cancelled.store(true);
    });
    tick.start();
    if (!progress->advance(0, 0)) watch.cancelled.store(true);
    // Input goes on reaching the window; the screen that runs the task keeps it from starting
    // another meanwhile.
    loop.exec();
    tick.stop();
    worker.join();
    if (failure) std::rethrow_exception(failure);
    return !watch.cancelled.load();
}

}  // namespace BackgroundTask
