// The archive on a server whose connection stays up but stops carrying answers: every access
// ends, within the answer limit, as a server that does not answer, and says so in Italian.
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <thread>

#include "core/archive/server/ServerArchive.h"
#include "core/safety/ArchiveCopy.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/SilentSockets.h"
#include "support/TestServer.h"

namespace {

using Operation = std::function<void(ServerArchive&)>;

// Far past the answer limit the tests set: an operation still waiting then waits for ever.
constexpr auto kHung = std::chrono::seconds(60);

// Runs `operation` on a thread of its own; whether it ended before kHung. When it did not,
// `unblock` ends its wait before the thread is joined.
bool endsOnItsOwn(const std::function<void()>& operation, const std::function<void()>& unblock) {
    std::promise<void> done;
    std::future<void> ended = done.get_future();
    std::thread thread([&] {
        operation();
        done.set_value();
    });
    const bool onItsOwn = ended.wait_for(kHung) == std::future_status::ready;
    if (!onItsOwn) unblock();
    thread.join();
    return onItsOwn;
}

// What an operation threw: the kind of failure and its text.
struct Thrown {
    bool unreachable = false;
    QString what;
};

Thrown thrownBy(const std::function<void()>& operation) {
    Thrown thrown;
    try {
        operation();
    } catch (const ArchiveServerUnreachable& e) {
        thrown = {true, QString::fromStdString(e.what())};
    } catch (const std::exception& e) {
        thrown = {false, QString::fromStdString(e.what())};
    }
    return thrown;
}

}  // namespace

Q_DECLARE_METATYPE(Operation)

class TestServerWaits : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    const std::chrono::milliseconds m_defaultLimit = ServerArchive::answerLimit();

    // A new archive on the test server holding `count` marked cards; its database's name.
    QString archiveOf(int count) {
        const QString database = m_server->freshArchiveDatabase();
        ServerArchive archive(m_server->uri(database));
        archive.OpenOrCreate();
        QByteArray cards;
        for (int i = 0; i < count; ++i) cards += bytesOf(markedCard(i));
        archive.AppendAll([&](const ByteSink& sink) { sink(cards); });
        archive.Close();
        return database;
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        ServerArchive::setAnswerLimit(std::chrono::milliseconds(1500));
    }
    void cleanupTestCase() {
        ServerArchive::setAnswerLimit(m_defaultLimit);
        m_server.reset();
    }

    void stalledInTheMiddle_data() {
        QTest::addColumn<Operation>("operation");
        const auto card = markedCard(7);
        QTest::newRow("count") << Operation([](ServerArchive& a) { a.Count(); });
        QTest::newRow("read") << Operation([](ServerArchive& a) { a.ReadAt(1); });
        QTest::newRow("append") << Operation([=](ServerArchive& a) { a.Append(card); });
        QTest::newRow("overwrite") << Operation([=](ServerArchive& a) { a.WriteAt(0, card); });
        QTest::newRow("scan") << Operation([](ServerArchive& a) {
            a.ScanAll([](const TSchedaSondaggio&, qint32) { return true; });
        });
        QTest::newRow("copy out") << Operation(
            [](ServerArchive& a) { a.CopyOut([](QByteArrayView) {}); });
        QTest::newRow("hold the arrangement")
            << Operation([](ServerArchive& a) { a.HoldArrangement(); });
        QTest::newRow("change of many cards") << Operation([=](ServerArchive& a) {
            a.ChangeMany([&](CardsChange& change) { change.writeAt(0, card); });
        });
    }
    // The server stops answering after the connection is made and has answered: the next
    // operation ends as a server that does not answer, and nothing of it is in the archive.
    void stalledInTheMiddle() {
        QFETCH(Operation, operation);
        const QString database = archiveOf(3);
        std::optional<StallingRelay> relay(std::in_place, m_server->socketPath());
        QVERIFY(relay->listening());
        ServerArchive archive(relay->uri(database));
        archive.OpenOrCreate();
        QCOMPARE(archive.Count(), 3);
        const QByteArray before = [&] {
            QByteArray out;
            archive.CopyOut([&](QByteArrayView bytes) { out += bytes; });
            return out;
        }();

        relay->stall();
        Thrown thrown;
        QVERIFY2(endsOnItsOwn([&] { thrown = thrownBy([&] { operation(archive); }); },
                              [&] { relay.reset(); }),
                 "the operation still waited for the server");
        QVERIFY2(thrown.unreachable, qPrintable(thrown.what));
        QVERIFY2(thrown.what.contains(QStringLiteral("did not answer")), qPrintable(thrown.what));
        QVERIFY(!archive.isOpen());

        ServerArchive direct(m_server->uri(database));
        direct.OpenOrCreate();
        QByteArray after;
        direct.CopyOut([&](QByteArrayView bytes) { after += bytes; });
        QCOMPARE(after, before);
    }

    // A kept connection whose server stopped answering: the tools' and the screens' copy of the
    // archive tells the user that the server does not answer, and names no password.
    void toldAsNotAnswering() {
        const QString database = archiveOf(2);
        std::optional<StallingRelay> relay(std::in_place, m_server->socketPath());
        QVERIFY(relay->listening());
        const QString uri = QStringLiteral("postgresql://valutiva:parola-segreta@127.0.0.1:%1/%2")
                                .arg(relay->port())
                                .arg(database);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QCOMPARE(ArchiveCopy::copy(uri, dir.filePath(QStringLiteral("prima.pro"))), 2);

        relay->stall();
        std::optional<MaintenanceError> told;
        QVERIFY2(endsOnItsOwn(
                     [&] {
                         try {
                             ArchiveCopy::copy(uri, dir.filePath(QStringLiteral("dopo.pro")));
                         } catch (const MaintenanceError& e) {
                             told = e;
                         }
                     },
                     [&] { relay.reset(); }),
                 "the copy still waited for the server");
        QVERIFY(told);
        QCOMPARE(told->message(), SafetyTexts::kServerUnreachable);
        QVERIFY(told->message().startsWith(
            QStringLiteral("Attenzione: il server dell'archivio non risponde.")));
        QVERIFY2(!QString::fromStdString(told->what()).contains(QStringLiteral("parola-segreta")),
                 told->what());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("dopo.pro"))));
    }
};

QTEST_GUILESS_MAIN(TestServerWaits)
#include "tst_serverwaits.moc"
