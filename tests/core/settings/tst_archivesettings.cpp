// The archive that Valutiva.ini names: a server's connection string in any form libpq reads
// names that server, its password left out.
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"
#include "support/TestServer.h"

// Writes a Valutiva.ini for each form of connection string, has ArchiveSettings turn it into a
// location and opens the archive there. The location has to lose the password and still be good
// enough to connect with, so each row checks both on the same string. One server and one database
// serve all the rows, which only read them.
class TestArchiveSettings : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    QString m_database;

private slots:
    void initTestCase() {
        // The forms below name the socket folder and no port: the socket alone.
        m_server = std::make_unique<TestServer>(TestServer::Listening::Socket);
        // A QSKIP in initTestCase() skips the tests that follow too, so they can take the server
        // for granted.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        m_database = m_server->freshArchiveDatabase();
        QVERIFY(!m_database.isEmpty());
        // A single row: number 1, 881 zero bytes, a NULL and ten empty texts. It sets this archive
        // apart from a new, empty one, which would also open without an error.
        QVERIFY(m_server->psql(QStringLiteral("INSERT INTO valutiva_schede SELECT 1, "
                                              "decode(repeat('00', 881), 'hex')") +
                                   QStringLiteral(", NULL") + QStringLiteral(", ''").repeated(10),
                               m_database));
    }
    void cleanupTestCase() { m_server.reset(); }

    // Each form reaches the test server's archive (one card) on its Unix socket; the password
    // (which the server does not ask for) is not in the location.
    void serverInAnyForm_data() {
        QTest::addColumn<QString>("server");
        const QString folder = QFileInfo(m_server->socketPath()).absolutePath();
        // In the URI forms the slashes of the folder would end the host part, so they are written
        // as %2F. The key=value form takes the folder as it is.
        const QString encoded = QString::fromUtf8(QUrl::toPercentEncoding(folder));
        // Both values go into one arg() call on purpose. The encoded folder contains "%2F", and a
        // second, chained arg() would take its "%2" for a place to fill in.
        QTest::newRow("socket folder percent-encoded, password")
            << QStringLiteral("postgresql://valutiva:segreta@%1/%2?application_name=prova")
                   .arg(encoded, m_database);
        QTest::newRow("socket folder as a parameter, password as a parameter")
            << QStringLiteral("postgresql:///%1?host=%2&user=valutiva&password=segreta")
                   .arg(m_database, encoded);
        // The first folder does not exist, so the connection succeeds only if the second host
        // survives in the location.
        QTest::newRow("several hosts, the first missing")
            << QStringLiteral("postgresql://valutiva:segreta@%1,%2/%3?connect_timeout=5")
                   .arg(QString::fromUtf8(QUrl::toPercentEncoding(folder + QStringLiteral("-no"))),
                        encoded, m_database);
        QTest::newRow("key=value pairs")
            << QStringLiteral("host='%1' dbname=%2 user=valutiva password='segreta'")
                   .arg(folder, m_database);
    }
    void serverInAnyForm() {
        QFETCH(QString, server);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("Valutiva.ini"));
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The string goes into the file unquoted, percent signs included, with CRLF line ends.
        file.write("[Archivio]\r\nServer=" + server.toUtf8() + "\r\n");
        file.close();

        const QString location = ArchiveSettings::location(ini, dir.path() + u'/');
        QVERIFY2(SurveyArchive::isServerLocation(location), qPrintable(location));
        QVERIFY2(!location.contains(QStringLiteral("segreta")), qPrintable(location));
        QVERIFY(!ArchiveSettings::describe(location).contains(QStringLiteral("segreta")));
        const auto archive = SurveyArchive::forLocation(location);
        archive->OpenOrCreate();
        // One card proves that the location led to the prepared database.
        QCOMPARE(archive->Count(), 1);
        archive->Close();
    }
};

QTEST_GUILESS_MAIN(TestArchiveSettings)
#include "tst_archivesettings.moc"
