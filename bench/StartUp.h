#pragma once

#include <QString>
#include <optional>

#include "Process.h"

// Start-up to the password screen shown.
namespace StartUp {

// `valutiva-bench startup-probe`: the program's own start-up (the body of its main(): the
// application object, the desktop environment, the eighteen screens, the password screen
// shown) in this fresh process; prints the monotonic clock, in nanoseconds, at the moment the
// password screen has painted once, and ends.
int probe(int argc, char** argv);

struct Sample {
    double seconds = 0;  // from just before the process was started
    qint64 peakKiB = 0;
};

// One run of the probe in a new process: from its start to the password screen painted.
std::optional<Sample> measureProbe(const QString& benchExecutable);

// One run of the real program: from its start to the moment its user-interface thread goes
// idle for good (its event loop waiting, the password screen painted). The program knows
// nothing of the measurement: the thread's run time is read from the kernel
// (/proc/PID/task/PID/schedstat) every 200 microseconds, and the program is ended once the
// thread has not run for 300 ms.
std::optional<Sample> measureProgram(const QString& programExecutable);

}  // namespace StartUp
