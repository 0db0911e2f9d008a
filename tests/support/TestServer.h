#pragma once

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>

#include "core/archive/server/ServerArchive.h"

// A throwaway PostgreSQL cluster in a temporary folder, reached on a Unix socket in that
// folder (no network), for the tests of the archive on a server: initdb, then pg_ctl start;
// stopped and removed when it goes. initdb refuses root, so a test run as root runs the
// server's programs as the unprivileged user 65534, which then owns the folder.
class TestServer {
public:
    TestServer() {
        const QString bin = binFolder();
        if (bin.isEmpty()) {
            m_problem = QStringLiteral("PostgreSQL's initdb and pg_ctl are not installed");
            return;
        }
        m_initdb = bin + QStringLiteral("/initdb");
        m_pgCtl = bin + QStringLiteral("/pg_ctl");
        m_dir = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/pg-XXXXXX"));
        if (!m_dir->isValid()) {
            m_problem = QStringLiteral("no temporary folder for the cluster");
            return;
        }
        if (::geteuid() == 0) {
            if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty()) {
                m_problem = QStringLiteral(
                    "the tests run as root and setpriv is missing: initdb refuses root");
                return;
            }
            if (::chown(QFile::encodeName(m_dir->path()).constData(), 65534, 65534) != 0) {
                m_problem = QStringLiteral(
                    "the tests run as root and cannot give the cluster's folder to user 65534");
                return;
            }
        }
        if (!run(m_initdb,
                 {QStringLiteral("-D"), dataFolder(), QStringLiteral("-A"), QStringLiteral("trust"),
                  QStringLiteral("-U"), QStringLiteral("valutiva"), QStringLiteral("-E"),
                  QStringLiteral("UTF8"), QStringLiteral("--no-sync")})) {
            m_problem = QStringLiteral("initdb failed: ") + m_output;
            return;
        }
        if (!start()) m_problem = QStringLiteral("the cluster did not start: ") + m_output;
    }
    ~TestServer() {
        if (m_running) stop();
    }
    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    // Empty when the cluster runs; otherwise why not, for QSKIP.
    const QString& problem() const { return m_problem; }
    // What the last of the server's programs run said.
    const QString& output() const { return m_output; }

    // A URI of a database of the cluster, created empty on the first call for its name.
    QString uri(const QString& database = QStringLiteral("postgres")) const {
        return QStringLiteral("postgresql:///%1?host=%2&user=valutiva")
            .arg(database, QString::fromUtf8(QUrl::toPercentEncoding(m_dir->path())));
    }

    // The Unix socket the server listens on.
    QString socketPath() const { return m_dir->filePath(QStringLiteral(".s.PGSQL.5432")); }

    // A new empty database with the archive's table; its URI.
    QString freshArchive() {
        const QString name = freshArchiveDatabase();
        return name.isEmpty() ? QString() : uri(name);
    }
    // The same; the database's name.
    QString freshArchiveDatabase() {
        const QString name = QStringLiteral("archivio%1").arg(++m_databases);
        if (!psql(QStringLiteral("CREATE DATABASE ") + name)) return {};
        ServerArchive archive(uri(name));
        archive.Init();
        return name;
    }

    // Stops the server at once, as a crash or a pulled cable would (`immediate`), or after
    // the sessions under way end.
    bool stop(bool immediate = true) {
        m_running = !run(m_pgCtl, {QStringLiteral("-D"), dataFolder(), QStringLiteral("-m"),
                                   immediate ? QStringLiteral("immediate") : QStringLiteral("fast"),
                                   QStringLiteral("-w"), QStringLiteral("stop")});
        return !m_running;
    }

    bool start() {
        const QString options =
            QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off").arg(m_dir->path());
        m_running = run(m_pgCtl, {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                                  m_dir->filePath(QStringLiteral("log")), QStringLiteral("-o"),
                                  options, QStringLiteral("-w"), QStringLiteral("start")});
        return m_running;
    }

    // Runs one SQL statement given whole by the test (no values from elsewhere).
    bool psql(const QString& sql, const QString& database = QStringLiteral("postgres")) {
        return run(QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), uri(database),
                    QStringLiteral("-c"), sql});
    }

    // From now on every role but the administrator (valutiva) gives its password on the socket,
    // checked by SCRAM-SHA-256, as the desks of a firm's operators do.
    bool requirePasswords() {
        QFile hba(dataFolder() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write("local all valutiva trust\nlocal all all scram-sha-256\n") < 0)
            return false;
        hba.close();
        // A restart rather than a reload: the next connection surely reads the new rules.
        return stop(false) && start();
    }

    // A login role with a SCRAM-SHA-256 password, in each of `groups` (made by the archive's
    // init). The name and password are the test's own.
    bool addOperator(const QString& name, const QString& password, const QStringList& groups) {
        if (!psql(QStringLiteral("SET password_encryption = 'scram-sha-256'; CREATE ROLE %1 LOGIN "
                                 "PASSWORD '%2'")
                      .arg(name, password)))
            return false;
        for (const QString& group : groups) {
            if (!psql(QStringLiteral("GRANT %1 TO %2").arg(group, name))) return false;
        }
        return true;
    }

    // Runs one SQL statement given whole by the test as the login role `name`.
    bool psqlAs(const QString& name, const QString& password, const QString& sql,
                const QString& database = QStringLiteral("postgres")) {
        return run(
            QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
            {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
             QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
             uri(database).replace(QStringLiteral("user=valutiva"), QStringLiteral("user=") + name),
             QStringLiteral("-c"), sql},
            {{QStringLiteral("PGPASSWORD"), password}});
    }

    // The answer of one query given whole by the test, as the administrator: its rows, one a
    // line, the columns split by '|'.
    QString query(const QString& sql, const QString& database = QStringLiteral("postgres")) {
        if (!run(QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                  QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                  QStringLiteral("-d"), uri(database), QStringLiteral("-c"), sql}))
            return QStringLiteral("failed: ") + m_output;
        return m_output.trimmed();
    }

    // Rereads the server's settings and pg_hba.conf.
    bool reload() {
        return run(m_pgCtl, {QStringLiteral("-D"), dataFolder(), QStringLiteral("reload")});
    }

    // The server's log.
    QString logPath() const { return m_dir->filePath(QStringLiteral("log")); }

private:
    static QString binFolder() {
        QProcess config;
        config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
        if (config.waitForFinished(10000)) {
            const QString bin = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) return bin;
        }
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString& a, const QString& b) { return a.toInt() > b.toInt(); });
        for (const QString& v : versions) {
            const QString bin = QStringLiteral("/usr/lib/postgresql/") + v + QStringLiteral("/bin");
            if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) return bin;
        }
        return {};
    }

    QString dataFolder() const { return m_dir->filePath(QStringLiteral("data")); }

    bool run(const QString& program, const QStringList& arguments,
             const QList<QPair<QString, QString>>& environment = {}) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!environment.isEmpty()) {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const auto& [key, value] : environment) env.insert(key, value);
            process.setProcessEnvironment(env);
        }
        process.setWorkingDirectory(m_dir->path());
        if (::geteuid() == 0) {
            QStringList all{QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"),
                            QStringLiteral("--clear-groups"), program};
            all += arguments;
            process.start(QStringLiteral("setpriv"), all);
        } else {
            process.start(program, arguments);
        }
        const bool finished = process.waitForFinished(120000);
        m_output = QString::fromLocal8Bit(process.readAll());
        return finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_initdb;
    QString m_pgCtl;
    QString m_problem;
    QString m_output;
    bool m_running = false;
    int m_databases = 0;
};
