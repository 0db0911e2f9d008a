#pragma once

#include <QCoreApplication>
#include <QtGlobal>
#include <memory>

#include "support/TestServer.h"

// The screen tests run twice under ctest: on the archive file beside the program, and with
// VALUTIVA_TEST_ON_SERVER set on an archive on a throwaway server named by Valutiva.ini, so
// that every screen is seen to behave the same on both. One cluster serves the whole test
// program; each test environment gets a new empty archive on it.
namespace ServerRun {

inline bool active() {
    return qEnvironmentVariableIsSet("VALUTIVA_TEST_ON_SERVER");
}

inline std::unique_ptr<TestServer>& cluster() {
    static std::unique_ptr<TestServer> server;
    return server;
}

// The URI of the test program's archive on the cluster, emptied: the cluster starts on the first
// call and stops when the application ends. Empty, with a warning saying why, when no cluster can
// run here. The archive is the same database each time, made anew, since the program keeps a
// few connections to each archive it used open for its next access.
inline QString freshArchive() {
    static const QString database = QStringLiteral("archivio_schermi");
    std::unique_ptr<TestServer>& server = cluster();
    if (!server) {
        server = std::make_unique<TestServer>();
        qAddPostRoutine([] { cluster().reset(); });
        if (server->problem().isEmpty() &&
            !server->psql(QStringLiteral("CREATE DATABASE ") + database)) {
            qWarning("no archive on the test server: %s", qPrintable(server->output()));
            return {};
        }
    }
    if (!server->problem().isEmpty()) {
        qWarning("no test server: %s", qPrintable(server->problem()));
        return {};
    }
    if (!server->psql(
            QStringLiteral(
                "DROP TABLE IF EXISTS valutiva_schede, valutiva_registro, valutiva_cestino"),
            database)) {
        qWarning("cannot empty the test server's archive: %s", qPrintable(server->output()));
        return {};
    }
    const QString uri = server->uri(database);
    try {
        ServerArchive(uri).Init();
    } catch (const ArchiveError& e) {
        qWarning("cannot make the test server's archive: %s", e.what());
        return {};
    }
    return uri;
}

}  // namespace ServerRun

// For a test of what only a file can show (its bytes, a file missing or a folder in its place).
#define SKIP_ON_SERVER(why)                                                          \
    do {                                                                             \
        if (ServerRun::active()) QSKIP("only the archive file can show this: " why); \
    } while (false)
