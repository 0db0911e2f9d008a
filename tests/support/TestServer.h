#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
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
//
// With Listening::Tcp it also listens on a free TCP port of the loopback address; with
// Listening::Tls it serves TLS there, with a certificate for localhost and 127.0.0.1 signed by
// a CA made for it by openssl (caCertificate()), and lets TCP logins in over TLS alone
// (hostssl); uri() then reaches it over TLS with that certificate verified. Set
// VALUTIVA_TEST_SERVER_TLS and every cluster made without saying is a TLS one, so that the
// server tests run over TLS too.
class TestServer {
public:
    enum class Listening { Default, Socket, Tcp, Tls };

    explicit TestServer(Listening listening = Listening::Default)
        : m_listening(listening != Listening::Default                         ? listening
                      : qEnvironmentVariableIsSet("VALUTIVA_TEST_SERVER_TLS") ? Listening::Tls
                                                                              : Listening::Socket) {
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
        if (m_listening == Listening::Tls && !serveTls()) {
            m_problem = QStringLiteral("no certificate for the cluster's TLS: ") + m_output;
            return;
        }
        // Another test may take the free port first: a new one each time.
        const int attempts = m_listening == Listening::Socket ? 1 : 5;
        for (int attempt = 0; attempt < attempts && !m_running; ++attempt) {
            if (m_listening != Listening::Socket) m_port = freePort();
            start();
        }
        if (!m_running) m_problem = QStringLiteral("the cluster did not start: ") + m_output;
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
        if (m_listening == Listening::Tls) return tlsUri(caCertificate(), database);
        if (m_listening == Listening::Tcp)
            return QStringLiteral("postgresql://127.0.0.1:%1/%2?user=valutiva")
                .arg(QString::number(m_port), database);
        return QStringLiteral("postgresql:///%1?host=%2&user=valutiva")
            .arg(database, QString::fromUtf8(QUrl::toPercentEncoding(m_dir->path())));
    }

    // A URI of `database` on the Unix socket, whatever else the cluster listens on: psql, run
    // as the cluster's user, reaches it there.
    QString socketUri(const QString& database = QStringLiteral("postgres")) const {
        return QStringLiteral("postgresql:///%1?host=%2&port=%3&user=valutiva")
            .arg(database, QString::fromUtf8(QUrl::toPercentEncoding(m_dir->path())),
                 QString::number(m_port == 0 ? 5432 : m_port));
    }

    // The Unix socket the server listens on.
    QString socketPath() const {
        return m_dir->filePath(QStringLiteral(".s.PGSQL.%1").arg(m_port == 0 ? 5432 : m_port));
    }

    // The loopback TCP port (Tcp and Tls), 0 for none.
    int tcpPort() const { return m_port; }
    // The CA that signed the server's certificate (Tls).
    QString caCertificate() const { return m_dir->filePath(QStringLiteral("tls/ca.crt")); }
    // A URI of `database` over TLS on localhost, verifying the server's certificate against the
    // CA of `rootCertificate`.
    QString tlsUri(const QString& rootCertificate,
                   const QString& database = QStringLiteral("postgres")) const {
        return QStringLiteral(
                   "postgresql://localhost:%1/%2?user=valutiva&sslmode=verify-full"
                   "&sslrootcert=%3")
            .arg(QString::number(m_port), database,
                 QString::fromUtf8(QUrl::toPercentEncoding(rootCertificate)));
    }

    // A new CA `name` (name.crt, name.key) in the cluster's folder, by openssl; its
    // certificate's path, empty when openssl failed (output() says why).
    QString makeCa(const QString& name) {
        const QString folder = m_dir->filePath(QStringLiteral("tls"));
        if (!QDir(m_dir->path()).mkpath(QStringLiteral("tls"))) return {};
        if (::geteuid() == 0 && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
            return {};
        const QString base = m_dir->filePath(QStringLiteral("tls/") + name);
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), base + QStringLiteral(".key"), QStringLiteral("-out"),
                  base + QStringLiteral(".crt"), QStringLiteral("-days"), QStringLiteral("2"),
                  QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-addext"),
                  QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                  QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")}))
            return {};
        return base + QStringLiteral(".crt");
    }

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
        QString options =
            QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off").arg(m_dir->path());
        if (m_listening != Listening::Socket)
            options += QStringLiteral(" -c listen_addresses=127.0.0.1 -p %1").arg(m_port);
        if (m_listening == Listening::Tls)
            options += QStringLiteral(" -c ssl=on -c ssl_cert_file=%1 -c ssl_key_file=%2")
                           .arg(m_dir->filePath(QStringLiteral("tls/server.crt")),
                                m_dir->filePath(QStringLiteral("tls/server.key")));
        m_running = run(m_pgCtl, {QStringLiteral("-D"), dataFolder(), QStringLiteral("-l"),
                                  m_dir->filePath(QStringLiteral("log")), QStringLiteral("-o"),
                                  options, QStringLiteral("-w"), QStringLiteral("start")});
        return m_running;
    }

    // Runs one SQL statement given whole by the test (no values from elsewhere).
    bool psql(const QString& sql, const QString& database = QStringLiteral("postgres")) {
        return run(QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"), socketUri(database),
                    QStringLiteral("-c"), sql});
    }

    // From now on every role but the administrator (valutiva) gives its password, checked by
    // SCRAM-SHA-256, as the desks of a firm's operators do.
    bool requirePasswords() {
        QFile hba(dataFolder() + QStringLiteral("/pg_hba.conf"));
        // On the socket and on the loopback address alike.
        if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            hba.write(QByteArray("local all valutiva trust\n"
                                 "host all valutiva 127.0.0.1/32 trust\n"
                                 "host all valutiva ::1/128 trust\n"
                                 "local all all scram-sha-256\n"
                                 "host all all 127.0.0.1/32 scram-sha-256\n"
                                 "host all all ::1/128 scram-sha-256\n")
                          // A cluster serving TLS takes TCP logins in TLS alone.
                          .replace("\nhost ",
                                   m_listening == Listening::Tls ? "\nhostssl " : "\nhost ")) < 0)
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
        return run(QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-d"),
                    socketUri(database).replace(QStringLiteral("user=valutiva"),
                                                QStringLiteral("user=") + name),
                    QStringLiteral("-c"), sql},
                   {{QStringLiteral("PGPASSWORD"), password}});
    }

    // The answer of one query given whole by the test, as the administrator: its rows, one a
    // line, the columns split by '|'.
    QString query(const QString& sql, const QString& database = QStringLiteral("postgres")) {
        if (!run(QFileInfo(m_pgCtl).absolutePath() + QStringLiteral("/psql"),
                 {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                  QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                  QStringLiteral("-d"), socketUri(database), QStringLiteral("-c"), sql}))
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

    // A port of the loopback address that nobody listens on now.
    static int freePort() {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        if (s < 0) return 0;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        int port = 0;
        if (::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
            port = ntohs(address.sin_port);
        ::close(s);
        return port;
    }

    // The CA, the server's key and certificate (localhost, 127.0.0.1) signed by it, and logins
    // over TCP in TLS alone.
    bool serveTls() {
        if (makeCa(QStringLiteral("ca")).isEmpty()) return false;
        const QString tls = m_dir->filePath(QStringLiteral("tls"));
        QFile names(tls + QStringLiteral("/server.ext"));
        if (!names.open(QIODevice::WriteOnly) ||
            names.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n") < 0)
            return false;
        names.close();
        if (!run(QStringLiteral("openssl"),
                 {QStringLiteral("req"), QStringLiteral("-new"), QStringLiteral("-newkey"),
                  QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                  QStringLiteral("-keyout"), tls + QStringLiteral("/server.key"),
                  QStringLiteral("-out"), tls + QStringLiteral("/server.csr"),
                  QStringLiteral("-subj"), QStringLiteral("/CN=localhost")}) ||
            !run(QStringLiteral("openssl"),
                 {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                  tls + QStringLiteral("/server.csr"), QStringLiteral("-CA"),
                  tls + QStringLiteral("/ca.crt"), QStringLiteral("-CAkey"),
                  tls + QStringLiteral("/ca.key"), QStringLiteral("-CAcreateserial"),
                  QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
                  tls + QStringLiteral("/server.ext"), QStringLiteral("-out"),
                  tls + QStringLiteral("/server.crt")}))
            return false;
        // The server reads a key that only its user may read.
        QFile::setPermissions(tls + QStringLiteral("/server.key"),
                              QFile::ReadOwner | QFile::WriteOwner);
        QFile hba(dataFolder() + QStringLiteral("/pg_hba.conf"));
        if (!hba.open(QIODevice::ReadWrite)) return false;
        QByteArray rules = hba.readAll();
        rules.replace("\nhost ", "\nhostssl ");
        return hba.resize(0) && hba.seek(0) && hba.write(rules) == rules.size();
    }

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

    Listening m_listening;
    int m_port = 0;
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_initdb;
    QString m_pgCtl;
    QString m_problem;
    QString m_output;
    bool m_running = false;
    int m_databases = 0;
};
