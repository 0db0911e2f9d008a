// valutiva-archive on an archive on a server (a throwaway PostgreSQL cluster): setting the
// server up, copying an archive file to it and back, and the commands that take ARCHIVE given
// the server's URI.
#include <libpq-fe.h>

#include <QDate>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "core/archive/SurveyArchive.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/SilentSockets.h"
#include "support/TestServer.h"
#include "support/ToolRun.h"

namespace {

using Run = ToolRun;

// Runs the tool in `folder`, where its backups, log and files go.
Run tool(const QStringList& args, const QString& folder, int waitMs = 300000) {
    return runProgram(QStringLiteral(TOOL_PATH), args, folder, waitMs);
}

// Cards whose bytes are each a marked card but for the last, which runs through every byte
// value.
QByteArray cards(int count) {
    // The last card is always added, so cards(1) is that card alone and the loop does not run.
    QByteArray out;
    for (int i = 0; i < count - 1; ++i) out += bytesOf(markedCard(i));
    TSchedaSondaggio odd;
    auto* bytes = reinterpret_cast<unsigned char*>(&odd);
    // The conversion keeps the low eight bits: byte 0 is 255, byte 255 is 0, and byte 256 starts
    // again at 255. Such a card holds values no form would enter, so it comes back equal only if
    // the bytes travel untouched.
    for (std::size_t i = 0; i < sizeof odd; ++i) bytes[i] = static_cast<unsigned char>(255 - i);
    return out + bytesOf(odd);
}

// One statement on a connection of the test's own; whether it was done.
bool run(PGconn* conn, const char* sql) {
    PGresult* result = PQexec(conn, sql);
    const bool done =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    PQclear(result);
    return done;
}

// The sessions of the server waiting for a lock.
int waitingForLocks(PGconn* conn) {
    PGresult* result = PQexec(conn, "SELECT count(DISTINCT pid) FROM pg_locks WHERE NOT granted");
    const int waiting = PQresultStatus(result) == PGRES_TUPLES_OK
                            ? QByteArray(PQgetvalue(result, 0, 0)).toInt()
                            : -1;
    PQclear(result);
    return waiting;
}

}  // namespace

class TestArchiveToolServer : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<QTemporaryDir> m_dir;

    // Valid only once init() has made the folder of the current test.
    QString file(const char* name) const { return m_dir->filePath(QString::fromLatin1(name)); }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        // A skip in initTestCase() skips all the tests of the class, so none of them has to ask
        // whether the server is there.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
    }
    // Destroying the TestServer stops the cluster and removes its folder.
    void cleanupTestCase() { m_server.reset(); }
    void init() {
        // Replacing the pointer also deletes the folder of the test before, with its backups and
        // log.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void initIsIdempotent() {
        // Created bare, unlike freshArchive(), which has already prepared the table: here the tool
        // must do that.
        QVERIFY(m_server->psql(QStringLiteral("CREATE DATABASE nuovo")));
        const QString uri = m_server->uri(QStringLiteral("nuovo"));
        // The second pass meets a database that is already set up and must give the same answer.
        for (int i = 0; i < 2; ++i) {
            const Run run = tool({QStringLiteral("init"), uri}, m_dir->path());
            QVERIFY2(run.exitCode == 0, qPrintable(run.err));
            QCOMPARE(run.out, QStringLiteral("Archivio pronto sul server.\n"));
        }
        // A file is no place for init: status 2, a wrong command line.
        QCOMPARE(tool({QStringLiteral("init"), file("archivio.pro")}, m_dir->path()).exitCode, 2);
    }

    // File to server and back gives the same bytes; a server that holds cards takes no copy.
    void copyRoundTrip() {
        const QByteArray bytes = cards(5000);
        QVERIFY(writeFile(file("origine.pro"), bytes));
        const QString uri = m_server->freshArchive();
        Run run = tool({QStringLiteral("copy"), file("origine.pro"), uri}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, QStringLiteral("Schede copiate: 5000\n"));

        run = tool({QStringLiteral("copy"), uri, file("ritorno.pro")}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Equal bytes prove the order of the cards too, not just their contents.
        QCOMPARE(readFile(file("ritorno.pro")), bytes);

        run = tool({QStringLiteral("copy"), file("origine.pro"), uri}, m_dir->path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(QStringLiteral("Attenzione: l'archivio ")),
                 qPrintable(run.err));
        // The other direction is refused as well, because ritorno.pro exists since the copy above.
        run = tool({QStringLiteral("copy"), uri, file("ritorno.pro")}, m_dir->path());
        QCOMPARE(run.exitCode, 1);
        // Read through the archive class and not through the tool: 5000 shows that the refused
        // copy added nothing, where a second full copy would have made 10000.
        const auto archive = SurveyArchive::forLocation(uri);
        archive->OpenOrCreate();
        QCOMPARE(archive->Count(), 5000);
    }

    // Commands that take ARCHIVE, given the server's URI; the backup is a dated file in the
    // folder the tool runs in, holding the cards as a file archive would. The cards are sound
    // ones, as a backup must hold for its restore.
    void commandsOnTheServer() {
        QByteArray bytes;
        for (int i = 0; i < 3; ++i) bytes += bytesOf(markedCard(i));
        QVERIFY(writeFile(file("origine.pro"), bytes));
        const QString uri = m_server->freshArchive();
        QCOMPARE(tool({QStringLiteral("copy"), file("origine.pro"), uri}, m_dir->path()).exitCode,
                 0);

        Run run = tool({QStringLiteral("backup"), uri}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QString backup = run.out.trimmed();
        const QString dated = QStringLiteral("Backup/Registro_Sondaggi_") +
                              QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        QVERIFY2(backup.startsWith(QDir::toNativeSeparators(m_dir->filePath(dated))),
                 qPrintable(backup));
        QCOMPARE(readFile(backup), bytes);
        const QStringList backups =
            QDir(m_dir->filePath(QStringLiteral("Backup"))).entryList(QDir::Files);

        run = tool({QStringLiteral("delete"), uri, QStringLiteral("2")}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out,
                 QStringLiteral("Scheda 2 eliminata: ora l'archivio contiene 2 schede.\n"));
        QVERIFY(readFile(file("Registro_Operazioni.log")).contains("\tEliminazione\t"));

        run = tool({QStringLiteral("restore"), uri, backup}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(
            run.out.startsWith(QStringLiteral("Archivio ripristinato: ora contiene 3 schede.")));
        QCOMPARE(tool({QStringLiteral("copy"), uri, file("dopo.pro")}, m_dir->path()).exitCode, 0);
        QCOMPARE(readFile(file("dopo.pro")), bytes);
        // No command wrote a copy of the archive of its own: only the backups asked for.
        QCOMPARE(QDir(m_dir->filePath(QStringLiteral("Backup"))).entryList(QDir::Files), backups);

        // The server's audit trail, newest first: each change once, by the administrator.
        run = tool({QStringLiteral("log"), uri}, m_dir->path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        QStringList operations;
        for (const QString& line : lines) {
            const QStringList columns = line.split(u'\t');
            QCOMPARE(columns.size(), 6);
            QCOMPARE(columns[1], QStringLiteral("valutiva"));
            operations << columns[3] + u' ' + columns[4];
        }
        QCOMPARE(operations, (QStringList{QStringLiteral("Ripristino 3 schede"),
                                          QStringLiteral("Eliminazione scheda 2"),
                                          QStringLiteral("Copia 3 schede")}));
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        run = tool({QStringLiteral("log"), uri, QStringLiteral("--from"), today,
                    QStringLiteral("--to"), today},
                   m_dir->path());
        QCOMPARE(run.out.split(u'\n', Qt::SkipEmptyParts).size(), 3);
        run = tool({QStringLiteral("log"), uri, QStringLiteral("--to"),
                    QDate::currentDate().addDays(-1).toString(QStringLiteral("dd/MM/yyyy"))},
                   m_dir->path());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QString());
        run = tool(
            {QStringLiteral("log"), uri, QStringLiteral("--from"), QStringLiteral("31/02/2026")},
            m_dir->path());
        QCOMPARE(run.exitCode, 1);
    }

    // Two copies into the same empty archive, started together and both under way before
    // either copies (a desk holds the table until then): one copies, the other is refused, and
    // no card is there twice.
    void twoCopiesAtOnce() {
        const QByteArray bytes = cards(3000);
        QVERIFY(writeFile(file("origine.pro"), bytes));
        const QString uri = m_server->freshArchive();
        const std::unique_ptr<PGconn, void (*)(PGconn*)> desk(PQconnectdb(uri.toUtf8().constData()),
                                                              PQfinish);
        QVERIFY(PQstatus(desk.get()) == CONNECTION_OK);
        QVERIFY(run(desk.get(), "BEGIN"));
        QVERIFY(run(desk.get(), "LOCK TABLE valutiva_schede IN ACCESS EXCLUSIVE MODE"));
        QProcess copies[2];
        for (QProcess& copy : copies) {
            copy.setWorkingDirectory(m_dir->path());
            copy.start(QStringLiteral(TOOL_PATH),
                       {QStringLiteral("copy"), file("origine.pro"), uri});
        }
        QTRY_COMPARE_WITH_TIMEOUT(waitingForLocks(desk.get()), 2, 30000);
        QVERIFY(run(desk.get(), "COMMIT"));

        QStringList refusals;
        int copied = 0;
        for (QProcess& copy : copies) {
            QVERIFY(copy.waitForFinished(300000));
            const QString err = QString::fromUtf8(copy.readAllStandardError());
            if (copy.exitCode() == 0) {
                ++copied;
                QCOMPARE(QString::fromUtf8(copy.readAllStandardOutput()),
                         QStringLiteral("Schede copiate: 3000\n"));
            } else {
                QCOMPARE(copy.exitCode(), 1);
                refusals << err;
            }
        }
        QCOMPARE(copied, 1);
        QCOMPARE(refusals.size(), 1);
        QVERIFY2(refusals[0].startsWith(QStringLiteral("Attenzione: l'archivio ")) &&
                     refusals[0].contains(QStringLiteral("contiene già delle schede")),
                 qPrintable(refusals[0]));
        const auto archive = SurveyArchive::forLocation(uri);
        archive->OpenOrCreate();
        QCOMPARE(archive->Count(), 3000);
        QByteArray back;
        archive->CopyOut([&](QByteArrayView block) { back += block; });
        QCOMPARE(back, bytes);
    }

    // A server that takes the connection and never answers: the tool gives up after the
    // connection's own connect timeout (10 s, as the address sets none) and says so.
    void serverThatHangs() {
        const SilentListener listener;
        QVERIFY(listener.listening());
        const Run run = tool({QStringLiteral("backup"), listener.uri()}, m_dir->path(), 120000);
        QVERIFY2(run.exitCode != -1, "the tool still waited for the server");
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(
                     QStringLiteral("Attenzione: il server dell'archivio non risponde.\n")),
                 qPrintable(run.err));
    }

    void serverThatDoesNotAnswer_data() {
        QTest::addColumn<QStringList>("args");
        // The socket folder does not exist, so no server can be listening there; connect_timeout
        // bounds the wait in seconds.
        const QString nowhere =
            QStringLiteral("postgresql:///postgres?host=%1&user=valutiva&connect_timeout=2")
                .arg(QDir::tempPath() + QStringLiteral("/nessun-server"));
        QTest::newRow("init") << QStringList{QStringLiteral("init"), nowhere};
        QTest::newRow("backup") << QStringList{QStringLiteral("backup"), nowhere};
        QTest::newRow("verify") << QStringList{QStringLiteral("verify"), nowhere};
        // %F is filled in by the test itself: the rows are built before init() makes the folder,
        // so file() cannot be used here.
        QTest::newRow("copy to it")
            << QStringList{QStringLiteral("copy"), QStringLiteral("%F"), nowhere};
    }
    void serverThatDoesNotAnswer() {
        QFETCH(QStringList, args);
        QVERIFY(writeFile(file("origine.pro"), cards(2)));
        args.replaceInStrings(QStringLiteral("%F"), file("origine.pro"));
        const Run run = tool(args, m_dir->path());
        // An unreachable server is a failure, 1, and not a wrong command line, 2.
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.startsWith(
                     QStringLiteral("Attenzione: il server dell'archivio non risponde.\n")),
                 qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(TestArchiveToolServer)
#include "tst_archivetoolserver.moc"
