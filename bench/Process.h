#pragma once

#include <sys/types.h>

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

using BenchClock = std::chrono::steady_clock;

inline double secondsBetween(BenchClock::time_point from, BenchClock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

// One run of another program, timed from just before it is started to the moment it has been
// reaped.
struct ProcessRun {
    bool started = false;
    int exitCode = -1;  // -1 when it did not end normally
    double seconds = 0;
    QByteArray output;  // standard output, when it was captured
    BenchClock::time_point startedAt;
};

struct ProcessSpec {
    QStringList arguments;  // program first; looked up in PATH when it has no slash
    QString stdinPath;      // empty: /dev/null
    QString stdoutPath;     // empty: captured into ProcessRun::output
    // Called once right after the start, on this thread; the run is reaped when it returns.
    std::function<void(pid_t pid, BenchClock::time_point startedAt)> whileRunning;
};

ProcessRun runProcess(const ProcessSpec& spec);

// Whether a program of that name can be found in PATH.
bool programAvailable(const QString& name);

// The peak resident memory of a process (VmHWM of /proc/PID/status, "self" for this one), in
// KiB; 0 when unknown. The kernel starts it afresh at exec, so it counts this program only,
// unlike ru_maxrss, which a process started by posix_spawn inherits from its parent.
qint64 peakResidentKiB(const QString& pid = QStringLiteral("self"));
