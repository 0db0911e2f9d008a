#pragma once

#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdlib>
#include <thread>

// What the helper processes of the crash and concurrency tests share: how they tell the test
// what they did and how they wait for its signal to start.

// One write per line: a line is in the pipe whole or not at all, whenever the kill comes.
inline void say(const QByteArray& line) {
    const QByteArray out = line + '\n';
    if (::write(STDOUT_FILENO, out.constData(), std::size_t(out.size())) != out.size())
        std::_Exit(3);
}

// Waits for the test to create `file`; false after about a minute.
inline bool waitFor(const QString& file) {
    for (int waited = 0; !QFile::exists(file); ++waited) {
        if (waited > 60000) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}
