/*
 * Times the start of the program up to its password screen in two ways. In the first, measureProbe
 * runs this same executable as a probe, which prints the clock at its first paint, and subtracts
 * the start time that runProcess noted. In the second, measureProgram runs the real executable and
 * watches its main thread until it stays idle. Both give the seconds since the process was started
 * and its peak memory, or nothing when the run gave no usable figure.
 */
#include "StartUp.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QMetaObject>
#include <csignal>
#include <cstdio>
#include <thread>

#include "app/DesktopEnvironment.h"
#include "app/ScreenRegistry.h"
#include "core/rules/Formats.h"
#include "ui/screens/shell/frmPassword.h"

namespace StartUp {

namespace {

// On Linux the steady clock counts from the same point in every process, so the parent can
// subtract its own start time from the value printed by the probe.
qint64 monotonicNanoseconds() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               BenchClock::now().time_since_epoch())
        .count();
}

// At the first paint of the password screen, ends the event loop once that paint is done.
class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override {
        // A second paint may arrive before the queued call has run. Without m_seen it would print
        // a second line, and measureProbe accepts exactly two fields.
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // Queued: runs after the update that carries this paint has put it on the screen.
            QMetaObject::invokeMethod(
                qApp,
                [] {
                    // Taken before the memory is read, so that reading /proc does not count as
                    // start-up time.
                    const qint64 at = monotonicNanoseconds();
                    std::printf("%lld %lld\n", static_cast<long long>(at),
                                static_cast<long long>(peakResidentKiB()));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                },
                Qt::QueuedConnection);
        }
        // The event is only watched: returning true would keep the paint from the screen.
        return false;
    }

private:
    bool m_seen = false;
};

// Run time of the process's main thread so far, in nanoseconds; -1 once it is gone.
qint64 mainThreadRunTime(pid_t pid) {
    // The main thread's id equals the process id, hence the same number twice. The first of the
    // numbers in the file is the time spent on the processor.
    QFile file(QStringLiteral("/proc/%1/task/%1/schedstat").arg(pid));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    const QByteArray text = file.readAll();
    bool ok = false;
    const qint64 value = text.left(text.indexOf(' ')).toLongLong(&ok);
    return ok ? value : -1;
}

}  // namespace

int probe(int argc, char** argv) {
    // From here on, the same steps as the program's main().
    QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Valutiva"));
    QApplication::setQuitOnLastWindowClosed(false);
    Formats::applyProcessFormats();

    DesktopEnvironment desktop;
    setEnv(desktop.environment());

    ScreenRegistry screens;
    FirstPaint firstPaint;
    // Installed before the screen is shown, so that its first paint cannot slip by.
    screens.frmPassword()->installEventFilter(&firstPaint);
    screens.frmPassword()->ShowScreen();
    const int code = app.exec();
    screens.frmPassword()->removeEventFilter(&firstPaint);
    return code;
}

std::optional<Sample> measureProbe(const QString& benchExecutable) {
    ProcessSpec spec;
    spec.arguments = {benchExecutable, QStringLiteral("startup-probe")};
    const ProcessRun run = runProcess(spec);
    if (!run.started || run.exitCode != 0) return std::nullopt;
    // "<monotonic nanoseconds at the paint> <peak KiB>"
    const QList<QByteArray> fields = run.output.trimmed().split(' ');
    // One failed step makes ok false and skips the rest. With a start at 4800000000, the output
    // "5000000000 81920" gives 0.2 seconds and 81920 KiB.
    bool ok = fields.size() == 2;
    const qint64 paintedAt = ok ? fields[0].toLongLong(&ok) : 0;
    const qint64 peak = ok ? fields[1].toLongLong(&ok) : 0;
    if (!ok) return std::nullopt;
    const qint64 startedAt =
        std::chrono::duration_cast<std::chrono::nanoseconds>(run.startedAt.time_since_epoch())
            .count();
    return Sample{double(paintedAt - startedAt) / 1e9, peak};
}

std::optional<Sample> measureProgram(const QString& programExecutable) {
    using namespace std::chrono_literals;
    // Stays empty when the program ends early or does not settle within 30 seconds, and then there
    // is no sample.
    std::optional<double> seconds;
    qint64 peak = 0;
    ProcessSpec spec;
    spec.arguments = {programExecutable};
    spec.whileRunning = [&](pid_t pid, BenchClock::time_point startedAt) {
        qint64 last = -1;
        BenchClock::time_point lastChange = startedAt;
        const BenchClock::time_point deadline = startedAt + 30s;
        for (;;) {
            std::this_thread::sleep_for(200us);
            const BenchClock::time_point now = BenchClock::now();
            const qint64 runTime = mainThreadRunTime(pid);
            if (runTime < 0 || now > deadline) break;  // ended on its own, or never settled
            if (runTime != last) {
                last = runTime;
                lastChange = now;
            } else if (now - lastChange > 300ms) {
                // The last change counts, not the moment of noticing: a thread that last ran at
                // 0.24 s is found idle at about 0.54 s and gives 0.24.
                seconds = secondsBetween(startedAt, lastChange);
                // Read while the process still lives, since its memory figures go with it.
                peak = peakResidentKiB(QString::number(pid));
                break;
            }
        }
        ::kill(pid, SIGKILL);
    };
    const ProcessRun run = runProcess(spec);
    // The exit code is not tested: a program ended by SIGKILL gives -1 even when the measurement
    // succeeded.
    if (!run.started || !seconds) return std::nullopt;
    return Sample{*seconds, peak};
}

}  // namespace StartUp
