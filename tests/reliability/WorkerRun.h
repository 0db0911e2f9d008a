#pragma once
// One run of maintenance_worker as the crash tests make it, with another copy appending cards
// meanwhile.
#include <QElapsedTimer>
#include <QProcess>
#include <QtTest>
#include <chrono>
#include <thread>

#include "support/FileBytes.h"

struct WorkerRun {
    int calls = 0;      // of a run to the end
    qint64 micros = 0;  // from "go" to "done"
};

// Runs the worker once on the archive at `path` with `operation` (its name and arguments):
// stopped before its step `dieAt` (0: at none), or killed `killAfterMicros` after "go" unless
// negative. `appends` cards are appended meanwhile by `appender`, which has ended when this
// returns. With `run`, the worker must run to its end and `run` gets its steps and its time.
inline void runWorker(const QString& path, const QString& go, const QStringList& operation,
                      int dieAt, qint64 killAfterMicros, int appends, QProcess& appender,
                      WorkerRun* run) {
    if (appends > 0) {
        appender.start(
            QStringLiteral(WRITER_PATH),
            {QStringLiteral("append"), path, QStringLiteral("7"), QString::number(appends), go});
        QVERIFY(appender.waitForStarted());
    }
    QProcess worker;
    worker.start(QStringLiteral(WORKER_PATH),
                 QStringList{QStringLiteral("once"), path, QString::number(dieAt)} + operation);
    QVERIFY(worker.waitForStarted());
    QVERIFY(worker.waitForReadyRead(30000));
    QCOMPARE(worker.readLine().trimmed(), QByteArray("ready"));
    QElapsedTimer clock;
    clock.start();
    worker.write("go\n");
    worker.waitForBytesWritten();
    QVERIFY(writeFile(go, {}));
    if (killAfterMicros >= 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterMicros));
        worker.kill();
    }
    QVERIFY(worker.waitForFinished(60000));
    const QByteArray output = worker.readAllStandardOutput();
    if (run) {
        run->micros = clock.nsecsElapsed() / 1000;
        QVERIFY2(worker.exitCode() == 0, worker.readAllStandardError().constData());
        run->calls = output.mid(output.indexOf("calls ") + 6).trimmed().toInt();
    } else if (killAfterMicros < 0) {
        QCOMPARE(worker.exitCode(), 9);  // stopped where it was told to
    }
    if (appends > 0) {
        QVERIFY(appender.waitForFinished(60000));
        QVERIFY2(appender.exitCode() == 0, appender.readAllStandardError().constData());
    }
}
