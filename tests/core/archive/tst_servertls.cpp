// The archive's server over TLS: a throwaway cluster serving TLS on a loopback port with a
// certificate signed by a CA of its own, reached with that CA verified; refused, with the
// user's message in Italian, when the certificate is not the one the desk trusts or the server
// has no TLS, and before any connection when an address elsewhere asks for no verification
// that the settings do not allow.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "core/archive/SurveyArchive.h"
#include "core/safety/SafetyTexts.h"
#include "core/settings/ArchiveSettings.h"
#include "support/MarkedCard.h"
#include "support/TestServer.h"

class TestServerTls : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_tls;
    std::unique_ptr<TestServer> m_plain;
    QString m_database;
    QString m_otherCa;

    // The failure of opening `location`; none when it opened.
    static std::unique_ptr<ArchiveError> failureOf(const QString& location) {
        try {
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            archive->Count();
        } catch (const ArchiveServerNotVerified& e) {
            return std::make_unique<ArchiveServerNotVerified>(e);
        } catch (const ArchiveServerUnreachable& e) {
            return std::make_unique<ArchiveServerUnreachable>(e);
        } catch (const ArchiveError& e) {
            return std::make_unique<ArchiveError>(e);
        }
        return nullptr;
    }

    static const ArchiveServerNotVerified* notVerified(const std::unique_ptr<ArchiveError>& e) {
        return dynamic_cast<const ArchiveServerNotVerified*>(e.get());
    }

private slots:
    void initTestCase() {
        m_tls = std::make_unique<TestServer>(TestServer::Listening::Tls);
        // openssl is one of the test's packages: a certificate it cannot make is a failure.
        QVERIFY2(!m_tls->problem().startsWith(QStringLiteral("no certificate")),
                 qPrintable(m_tls->problem()));
        if (!m_tls->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no TLS test server: ") + m_tls->problem()));
        m_plain = std::make_unique<TestServer>(TestServer::Listening::Tcp);
        QVERIFY2(m_plain->problem().isEmpty(), qPrintable(m_plain->problem()));
        QVERIFY(m_tls->tcpPort() != m_plain->tcpPort());
        m_database = m_tls->freshArchiveDatabase();
        QVERIFY2(!m_database.isEmpty(), qPrintable(m_tls->output()));
        m_otherCa = m_tls->makeCa(QStringLiteral("altra"));
        QVERIFY2(!m_otherCa.isEmpty(), qPrintable(m_tls->output()));
    }
    void cleanup() { SurveyArchive::setUnverifiedServerConsent(nullptr); }
    void cleanupTestCase() {
        m_tls.reset();
        m_plain.reset();
    }

    // A desk that trusts the server's CA saves, reads and overwrites cards over TLS; the
    // server lets no login in on its TCP port without TLS, so the connection was a TLS one.
    void verifiedServerReadsAndWrites() {
        const QString location = m_tls->tlsUri(m_tls->caCertificate(), m_database);
        {
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            QCOMPARE(archive->Append(markedCard(1)), 1);
            QCOMPARE(archive->Append(markedCard(2)), 2);
            archive->WriteAtIfUnchanged(0, markedCard(1), markedCard(3));
            archive->Close();
        }
        const auto again = SurveyArchive::forLocation(location);
        again->OpenOrCreate();
        QCOMPARE(again->Count(), 2);
        QCOMPARE(markOf(again->ReadAt(0)), 3);
        QCOMPARE(markOf(again->ReadAt(1)), 2);
        again->Close();

        const std::unique_ptr<ArchiveError> plain =
            failureOf(QStringLiteral("postgresql://localhost:%1/%2?user=valutiva&sslmode=disable")
                          .arg(m_tls->tcpPort())
                          .arg(m_database));
        QVERIFY(plain);
        QVERIFY2(QByteArray(plain->what()).contains("pg_hba"), plain->what());
        QVERIFY(!notVerified(plain));
    }

    // Each is refused for its TLS, and the user reads why in Italian; what libpq said follows
    // in what() for the administrator.
    void unverifiedServerRefused_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QByteArray>("libpqSays");
        const QString port = QString::number(m_tls->tcpPort());
        QTest::newRow("certificate of another CA")
            << m_tls->tlsUri(m_otherCa, m_database) << QByteArray("certificate verify failed");
        QTest::newRow("name not in the certificate")
            << QStringLiteral(
                   "host=127.0.0.2 hostaddr=127.0.0.1 port=%1 dbname=%2 "
                   "user=valutiva sslmode=verify-full sslrootcert='%3'")
                   .arg(port, m_database, m_tls->caCertificate())
            << QByteArray("does not match host name");
        QTest::newRow("server without TLS")
            << m_plain->tlsUri(m_tls->caCertificate()) << QByteArray("does not support SSL");
        QTest::newRow("server without TLS, require")
            << QStringLiteral("postgresql://localhost:%1/postgres?user=valutiva&sslmode=require")
                   .arg(m_plain->tcpPort())
            << QByteArray("does not support SSL");
    }
    void unverifiedServerRefused() {
        QFETCH(QString, location);
        QFETCH(QByteArray, libpqSays);
        const std::unique_ptr<ArchiveError> failure = failureOf(location);
        QVERIFY2(notVerified(failure), failure ? failure->what() : "it connected");
        QCOMPARE(notVerified(failure)->reason(), ArchiveServerNotVerified::Reason::Failed);
        QVERIFY2(QByteArray(failure->what()).contains(libpqSays), failure->what());
        const QString told = SafetyTexts::serverFailure(*notVerified(failure));
        QCOMPARE(told, SafetyTexts::kServerNotVerified);
        QVERIFY(told.contains(QStringLiteral("verificare il certificato del server")));
    }

    // A wrong password or user is no TLS failure, although the connection was a TLS one.
    void loginRefusalIsNoTlsFailure() {
        const std::unique_ptr<ArchiveError> failure =
            failureOf(m_tls->tlsUri(m_tls->caCertificate(), QStringLiteral("nessuna")));
        QVERIFY(failure);
        QVERIFY2(!notVerified(failure), failure->what());
        QVERIFY(dynamic_cast<const ArchiveServerUnreachable*>(failure.get()));
    }

    // An address elsewhere that asks for less than a verified certificate is refused before
    // anything is sent, unless Valutiva.ini allows it; the message names the setting. With it,
    // the program goes on to connect.
    void unverifiedAddressNeedsTheSetting_data() {
        QTest::addColumn<QString>("mode");
        for (const char* mode : {"disable", "allow", "prefer", "require"})
            QTest::newRow(mode) << QString::fromLatin1(mode);
    }
    void unverifiedAddressNeedsTheSetting() {
        QFETCH(QString, mode);
        const QString location =
            QStringLiteral(
                "host=archivio.example.invalid hostaddr=0.0.0.1 port=1 dbname=valutiva "
                "connect_timeout=2 sslmode=") +
            mode;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString settings = dir.filePath(QStringLiteral("Valutiva.ini"));
        const auto write = [&](const QByteArray& text) {
            QFile file(settings);
            return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
        };
        SurveyArchive::setUnverifiedServerConsent(
            [&] { return ArchiveSettings::allowsUnverified(settings); });

        for (const QByteArray& text :
             {QByteArray(), QByteArray("[Archivio]\nConsentiSenzaVerifica=0\n"),
              QByteArray("[Backup]\nConsentiSenzaVerifica=1\n")}) {
            QVERIFY(write(text));
            const std::unique_ptr<ArchiveError> refused = failureOf(location);
            QVERIFY2(notVerified(refused), refused ? refused->what() : "it connected");
            QCOMPARE(notVerified(refused)->reason(), ArchiveServerNotVerified::Reason::NotAsked);
            const QString told = SafetyTexts::serverFailure(*notVerified(refused));
            QCOMPARE(told, SafetyTexts::kServerUnverifiedAddress);
            QVERIFY(told.contains(QStringLiteral("ConsentiSenzaVerifica=1")));
        }

        QVERIFY(write("[Archivio]\r\nServer=host=archivio\r\nConsentiSenzaVerifica=1\r\n"));
        const std::unique_ptr<ArchiveError> allowed = failureOf(location);
        // Whatever answers there (nobody, or something that speaks no TLS), it was asked.
        QVERIFY(dynamic_cast<const ArchiveServerUnreachable*>(allowed.get()));
        QVERIFY2(!notVerified(allowed) ||
                     notVerified(allowed)->reason() != ArchiveServerNotVerified::Reason::NotAsked,
                 allowed->what());
    }

    // Without a consent at all (a program that installs none), nothing unverified is allowed.
    void noConsentAllowsNothing() {
        SurveyArchive::setUnverifiedServerConsent(nullptr);
        const std::unique_ptr<ArchiveError> refused =
            failureOf(QStringLiteral("postgresql://archivio.example.invalid/v?sslmode=prefer"));
        QVERIFY(notVerified(refused));
        QCOMPARE(notVerified(refused)->reason(), ArchiveServerNotVerified::Reason::NotAsked);
    }
};

QTEST_GUILESS_MAIN(TestServerTls)
#include "tst_servertls.moc"
