/*
 * Runs another program through posix_spawn, times it and hands back its output and exit code. The
 * order in runProcess is fixed: prepare the arguments and the pipe, start the clock, spawn, let
 * the caller's hook run, read the pipe to its end, then reap. Reading comes before reaping because
 * a child that has filled the pipe cannot end until someone empties it.
 */
#include "Process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <vector>

extern char** environ;

ProcessRun runProcess(const ProcessSpec& spec) {
    ProcessRun run;
    std::vector<QByteArray> storage;
    for (const QString& a : spec.arguments) storage.push_back(QFile::encodeName(a));
    // Looked up before the clock starts, so that the search of PATH is not measured.
    if (!spec.arguments.isEmpty() && !spec.arguments[0].contains(u'/')) {
        const QString found = QStandardPaths::findExecutable(spec.arguments[0]);
        if (found.isEmpty()) return run;
        storage[0] = QFile::encodeName(found);
    }
    std::vector<char*> argv;
    // These pointers point into the arrays of storage, which must stay unchanged until the spawn.
    for (QByteArray& a : storage) argv.push_back(a.data());
    argv.push_back(nullptr);

    // Both ends are close-on-exec, so the child keeps just the copy made as its descriptor 1.
    int pipeFds[2] = {-1, -1};
    const bool capture = spec.stdoutPath.isEmpty();
    if (capture && ::pipe2(pipeFds, O_CLOEXEC) != 0) return run;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const QByteArray in =
        QFile::encodeName(spec.stdinPath.isEmpty() ? QStringLiteral("/dev/null") : spec.stdinPath);
    const QByteArray out = QFile::encodeName(spec.stdoutPath);
    posix_spawn_file_actions_addopen(&actions, 0, in.constData(), O_RDONLY, 0);
    if (capture)
        posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    else
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);

    pid_t pid = -1;
    run.startedAt = BenchClock::now();
    const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this end still open here, the read below would wait forever instead of returning 0 when
    // the child ends.
    if (capture) ::close(pipeFds[1]);
    if (rc != 0) {
        if (capture) ::close(pipeFds[0]);
        return run;
    }
    run.started = true;
    // The hook's time counts in the seconds of the run, and nobody reads the pipe until it
    // returns.
    if (spec.whileRunning) spec.whileRunning(pid, run.startedAt);
    if (capture) {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n > 0) {
                run.output.append(buffer, n);
            } else if (n == 0 || errno != EINTR) {
                break;
            }
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.seconds = secondsBetween(run.startedAt, BenchClock::now());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

bool programAvailable(const QString& name) {
    return !QStandardPaths::findExecutable(name).isEmpty();
}

qint64 peakResidentKiB(const QString& pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmHWM:    12345 kB", dropping six characters and trimming leaves "12345 kB", whose
        // first part is the result.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}
