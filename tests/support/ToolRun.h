#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// What one run of a command-line program of the project said.
struct ToolRun {
    int exitCode = -1;  // -1: it did not end in time, or crashed
    QString out;
    QString err;
};

// Runs `program` with `args` in `folder` (the test's own folder when empty); a run that has not
// ended after `waitMs` is stopped and fails.
inline ToolRun runProgram(const QString& program, const QStringList& args,
                          const QString& folder = QString(), int waitMs = 300000) {
    QProcess process;
    if (!folder.isEmpty()) process.setWorkingDirectory(folder);
    process.start(program, args);
    ToolRun run;
    if (!process.waitForFinished(waitMs)) return run;
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}
