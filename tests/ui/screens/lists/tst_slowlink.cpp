// The lists, the find, the summary and the exports over a slow link: a relay that holds
// everything 50 ms each way stands between the desk and a throwaway server. Scrolling a long
// list never waits for the network, the rows not yet read show that they are being read, the
// window goes on answering while a summary or an export reads every card, and a cancelled find,
// summary or export ends within a second.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "DelayRelay.h"
#include "core/archive/ShownCards.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/CardSource.h"
#include "core/export/SurveyRows.h"
#include "core/search/CardLine.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "support/TestServer.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"
#include "ui/widgets/SurveyGridModel.h"

namespace {

constexpr qint32 kCards = 100000;
constexpr auto kDelay = std::chrono::milliseconds(50);

TSchedaSondaggio numberedCard(qint32 n) {
    TSchedaSondaggio card =
        registerCard(QStringLiteral("Cliente %1").arg(n), QStringLiteral("Prodotto %1").arg(n));
    PutField(card.DataRit, QStringLiteral("02/04/2015"));
    return card;
}

// The largest gap between two turns of the event loop while it lives: a timer that asks for
// a turn every few milliseconds, and the longest wait between two of them.
class Heartbeat {
public:
    Heartbeat() {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_largest = std::max(m_largest, m_clock.restart()); });
        m_clock.start();
        m_timer.start();
    }
    qint64 largestGapMs() const { return m_largest; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_largest = 0;
};

// The event loop never waited 100 ms between two turns: the window answered throughout.
void requireAnswering(qint64 largestGapMs) {
    qInfo("largest wait of the event loop: %lld ms", largestGapMs);
    QVERIFY2(largestGapMs < 100,
             qPrintable(QStringLiteral("the event loop waited %1 ms").arg(largestGapMs)));
}

// A progress window whose user presses cancel once the task has run for `after`, and notes
// when.
class CancellingProgress : public ProgressReporter {
public:
    explicit CancellingProgress(qint64 afterMs) : m_afterMs(afterMs) {}
    std::unique_ptr<Progress> start(QWidget*, const QString&) override {
        ++started;
        m_clock.start();
        return std::make_unique<Step>(*this);
    }
    int started = 0;
    qint64 cancelledAtMs = -1;  // since the task started
    qint64 sinceStartMs() const { return m_clock.elapsed(); }

private:
    struct Step : Progress {
        explicit Step(CancellingProgress& owner) : m_owner(owner) {}
        bool advance(qint64, qint64) override {
            if (m_owner.cancelledAtMs >= 0) return false;
            if (m_owner.m_clock.elapsed() < m_owner.m_afterMs) return true;
            m_owner.cancelledAtMs = m_owner.m_clock.elapsed();
            return false;
        }
        CancellingProgress& m_owner;
    };
    qint64 m_afterMs;
    QElapsedTimer m_clock;
};

// What a task over the relay left: the summary screen, when it was one; the file an export
// was to write; the list a quick find searched, with its last text, or printed, with the lines
// it gave for the printer.
struct TaskRun {
    std::unique_ptr<TSummaryScreen> summary;
    QString target;
    std::unique_ptr<CardLineView> list;
    QString lastText;
    std::optional<QStringList> printed;
};

const QByteArray kOlderFile = "un file di prima\n";

}  // namespace

class TestSlowLink : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<DelayRelay> m_relay;
    QString m_database;

    QString overRelay() const {
        return QStringLiteral("postgresql://valutiva@127.0.0.1:%1/%2?sslmode=disable")
            .arg(m_relay->port())
            .arg(m_database);
    }

    // Runs `task` over the relay as the user starts it and returns once it has ended: the
    // summary of every card (with a search text that every card holds, or the ranking of every
    // subject, without one) shown on its screen; every card
    // exported to a file that replaces an older one; the quick find of the last card's customer
    // from the top of a list of every card; the lines of that list read to be printed.
    TaskRun runTask(const QString& task, TestEnvironment& environment) const {
        TaskRun run;
        if (task == QLatin1String("quick find") || task == QLatin1String("print")) {
            CardLines lines(overRelay());
            lines.reserve(kCards);
            for (qint32 n = 1; n <= kCards; ++n) lines.append(n);
            run.list = std::make_unique<CardLineView>(QStringLiteral("lstRecords"), nullptr);
            run.list->lines()->setLines(std::move(lines));
            run.list->show();
            if (task == QLatin1String("print"))
                run.printed = run.list->linesToPrint();
            else
                run.list->quickFind(QStringLiteral("Cliente %1").arg(kCards), run.lastText);
            return run;
        }
        if (task == QLatin1String("summary") || task == QLatin1String("ranking")) {
            run.summary = std::make_unique<TfrmRiepCosti>();
            const QString text =
                task == QLatin1String("summary") ? QStringLiteral("prodotto") : QString();
            run.summary->setRequest(
                {text, QStringLiteral("01/01/2015"), QStringLiteral("31/12/2015")});
            run.summary->show();  // the summary is built as the screen opens
            return run;
        }
        const bool xlsx = task == QLatin1String("xlsx");
        environment.saveAnswer =
            xlsx ? QStringLiteral("Schede.xlsx") : QStringLiteral("Schede.csv");
        run.target = QDir(environment.folderPath).filePath(environment.saveAnswer);
        QFile older(run.target);
        if (older.open(QIODevice::WriteOnly)) older.write(kOlderFile);
        older.close();
        QWidget parent;
        CardFileExport::exportCards(&parent,
                                    xlsx ? FileExport::Format::Xlsx : FileExport::Format::Csv,
                                    QStringLiteral("Schede"), QStringLiteral("Schede"),
                                    ArchiveCards(Files::archive(), CardConditions()));
        return run;
    }

    static void tasks() {
        QTest::addColumn<QString>("task");
        QTest::newRow("summary") << "summary";
        QTest::newRow("csv export") << "csv";
        QTest::newRow("xlsx export") << "xlsx";
        QTest::newRow("quick find") << "quick find";
        QTest::newRow("print") << "print";
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        if (!m_server->problem().isEmpty()) QSKIP(qPrintable(m_server->problem()));
        m_database = m_server->freshArchiveDatabase();
        QVERIFY(!m_database.isEmpty());
        const auto added = SurveyArchive::appendAllToEmptyServer(
            m_server->uri(m_database), [](const ByteSink& sink) {
                QByteArray block;
                for (qint32 n = 1; n <= kCards; ++n) {
                    const TSchedaSondaggio card = numberedCard(n);
                    block.append(reinterpret_cast<const char*>(&card), sizeof card);
                    if (block.size() >= (1 << 20)) {
                        sink(block);
                        block.clear();
                    }
                }
                sink(block);
            });
        QCOMPARE(added.value_or(-1), qint64(kCards));
        m_relay = std::make_unique<DelayRelay>(m_server->socketPath().toStdString(), kDelay);
        QVERIFY2(m_relay->port() > 0, m_relay->problem().c_str());
    }

    // Page after page and then to the end: the window's event loop never waits 100 ms, the rows
    // not read yet say so (to a screen reader too), and each row comes with its own card.
    void scrollingNeverWaitsForTheNetwork() {
        CardLines lines(overRelay());
        lines.reserve(kCards);
        for (qint32 n = 1; n <= kCards; ++n) lines.append(n);
        CardLineView view(QStringLiteral("lstRecords"), nullptr);
        view.resize(900, 500);
        view.lines()->setLines(std::move(lines));
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        CardLineModel& model = *view.lines();
        const auto arrived = [&](int row) {
            return model.index(row, 0).data().toString() != ShownCards::waitingText();
        };
        view.setFocus();

        const Heartbeat heartbeat;
        int waitingSeen = 0;
        for (int page = 0; page < 20; ++page) {
            QTest::keyClick(&view, Qt::Key_PageDown);
            const int row = view.currentIndex().row();
            if (!arrived(row)) {
                ++waitingSeen;
                QCOMPARE(model.index(row, 0).data(Qt::AccessibleTextRole).toString(),
                         ShownCards::waitingText());
            }
            QTest::qWait(40);
        }
        // The scroll bar dragged down the list, a tenth at a time, as a user looks for a place.
        QScrollBar* bar = view.verticalScrollBar();
        for (int tenth = 1; tenth < 10; ++tenth) {
            bar->setValue(bar->maximum() / 10 * tenth);
            const int row = view.indexAt(QPoint(10, 10)).row();
            QVERIFY(row > 0);
            if (!arrived(row)) ++waitingSeen;
            QTest::qWait(40);
        }
        QTest::keyClick(&view, Qt::Key_End);
        const int last = view.currentIndex().row();
        QCOMPARE(last, kCards - 1);
        if (!arrived(last)) ++waitingSeen;
        QTRY_VERIFY_WITH_TIMEOUT(arrived(last), 10000);
        requireAnswering(heartbeat.largestGapMs());
        if (QTest::currentTestFailed()) return;
        QVERIFY(waitingSeen > 0);
        QCOMPARE(model.index(last, 0).data().toString(), CardLine::text(numberedCard(kCards)));
        QCOMPARE(model.line(kCards / 2), CardLine::text(numberedCard(kCards / 2 + 1)));
    }

    // The card grid of the export screens the same way.
    void gridScrollingNeverWaitsForTheNetwork() {
        SurveyRows rows(overRelay());
        rows.reserve(kCards);
        for (qint32 n = 1; n <= kCards; ++n) rows.append(n);
        SurveyGridModel model(SurveyGridModel::editableColumns({colNote}));
        model.setRows(std::move(rows));
        QTableView grid;
        grid.resize(900, 500);
        grid.setModel(&model);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        grid.setFocus();
        const auto arrived = [&](int row) {
            return model.index(row, colCliente).data().toString() != ShownCards::waitingText();
        };

        const Heartbeat heartbeat;
        int waitingSeen = 0;
        for (int page = 0; page < 10; ++page) {
            QTest::keyClick(&grid, Qt::Key_PageDown);
            if (!arrived(grid.currentIndex().row())) ++waitingSeen;
            QTest::qWait(40);
        }
        QScrollBar* bar = grid.verticalScrollBar();
        for (int tenth = 1; tenth < 10; ++tenth) {
            bar->setValue(bar->maximum() / 10 * tenth);
            if (!arrived(grid.rowAt(10))) ++waitingSeen;
            QTest::qWait(40);
        }
        QTest::keyClick(&grid, Qt::Key_End, Qt::ControlModifier);
        const int last = grid.currentIndex().row();
        QCOMPARE(last, kCards - 1);
        if (!arrived(last)) ++waitingSeen;
        QTRY_VERIFY_WITH_TIMEOUT(arrived(last), 10000);
        requireAnswering(heartbeat.largestGapMs());
        if (QTest::currentTestFailed()) return;
        QVERIFY(waitingSeen > 0);
        QCOMPARE(model.index(last, colCliente).data().toString(),
                 GetField(numberedCard(kCards), Campo::Cliente));
    }

    // A find that reads every card over the slow link, cancelled by the user: it ends within a
    // second of the cancel and lists nothing.
    void cancelledFindEndsWithinASecond() {
        TestEnvironment environment;
        environment.useArchiveOnServer(overRelay());
        CancellingProgress progress(300);
        Environment withCancel = env();
        withCancel.progress = &progress;
        setEnv(withCancel);
        createScreens();
        auto screen = std::make_unique<TfrmTrovaChiamate>(screens().frmSondaggi());
        screen->setCallerTag(QStringLiteral("sondaggi"));
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));

        QTest::mouseClick(screen->btnCerca, Qt::LeftButton);
        const qint64 ended = progress.sinceStartMs();

        QCOMPARE(progress.started, 1);
        QVERIFY(progress.cancelledAtMs >= 300);
        QVERIFY2(ended - progress.cancelledAtMs < 1000,
                 qPrintable(QStringLiteral("the find ended %1 ms after the cancel")
                                .arg(ended - progress.cancelledAtMs)));
        QVERIFY(screen->panContainer->isHidden());
        QVERIFY(environment.messages.isEmpty());
        screen.reset();
        destroyScreens();
    }

    // A summary, an export, a quick find or a print that reads every card over the slow link:
    // the window's event loop never waits 100 ms meanwhile, and the task gives every card.
    void windowAnswersWhileATaskReadsEveryCard_data() { tasks(); }
    void windowAnswersWhileATaskReadsEveryCard() {
        QFETCH(QString, task);
        TestEnvironment environment;
        environment.useArchiveOnServer(overRelay());
        createScreens();

        qint64 largest = 0;
        TaskRun run;
        {
            const Heartbeat heartbeat;
            run = runTask(task, environment);
            // A turn of the loop after the task, so that a wait until its end is counted too.
            QTest::qWait(20);
            largest = heartbeat.largestGapMs();
        }
        if (run.list) {
            if (task == QLatin1String("print")) {
                QVERIFY(run.printed.has_value());
                QCOMPARE(run.printed->size(), kCards);
                QCOMPARE(run.printed->last(), CardLine::text(numberedCard(kCards)));
            } else {
                QCOMPARE(run.list->currentIndex().row(), kCards - 1);
            }
        } else if (run.summary) {
            QVERIFY(run.summary->isVisible());
            QCOMPARE(run.summary->lblTrovate->text(),
                     QStringLiteral("Totale voci in elenco: %1").arg(kCards));
            QCOMPARE(run.summary->lstRecords->lines()->rowCount(), kCards);
        } else {
            QCOMPARE(environment.lastMessage(), CardFileExport::kWritten.arg(kCards).arg(
                                                    QDir::toNativeSeparators(run.target)));
        }
        requireAnswering(largest);
        run.summary.reset();
        destroyScreens();
    }

    // The same task cancelled by the user: it ends within a second of the cancel; a summary
    // closes unshown, an export leaves the older file as it was and nothing else beside it, a
    // quick find changes nothing and a print prints nothing.
    void cancelledTaskEndsWithinASecond_data() {
        tasks();
        // Not in the table above: showing the ranking of 100,000 subjects once they have
        // arrived costs the window nearly 100 ms of its own, network or not.
        QTest::newRow("ranking") << "ranking";
    }
    void cancelledTaskEndsWithinASecond() {
        QFETCH(QString, task);
        TestEnvironment environment;
        environment.useArchiveOnServer(overRelay());
        CancellingProgress progress(300);
        Environment withCancel = env();
        withCancel.progress = &progress;
        setEnv(withCancel);
        createScreens();

        TaskRun run = runTask(task, environment);
        const qint64 ended = progress.sinceStartMs();
        qInfo("ended %lld ms after the cancel", ended - progress.cancelledAtMs);

        QCOMPARE(progress.started, 1);
        QVERIFY(progress.cancelledAtMs >= 300);
        QVERIFY2(ended - progress.cancelledAtMs < 1000,
                 qPrintable(QStringLiteral("the task ended %1 ms after the cancel")
                                .arg(ended - progress.cancelledAtMs)));
        if (run.list) {
            // Nothing printed, nothing selected, and the same text searched again starts anew.
            QVERIFY(!run.printed.has_value());
            QVERIFY(run.list->selectionModel()->selectedIndexes().isEmpty());
            QVERIFY(run.lastText.isEmpty());
            QVERIFY(environment.messages.isEmpty());
        } else if (run.summary) {
            QTRY_VERIFY(!run.summary->isVisible());
            QCOMPARE(run.summary->lstRecords->lines()->rowCount(), 0);
            QVERIFY(environment.messages.isEmpty());
        } else {
            QCOMPARE(environment.lastMessage(), CardFileExport::kCancelled);
            QFile older(run.target);
            QVERIFY(older.open(QIODevice::ReadOnly));
            QCOMPARE(older.readAll(), kOlderFile);
            const QStringList beside = QDir(environment.folderPath).entryList(QDir::Files);
            QVERIFY2(!beside.join(u' ').contains(QLatin1String(".tmp")),
                     qPrintable(beside.join(u' ')));
        }
        run.summary.reset();
        destroyScreens();
    }
};

QTEST_MAIN(TestSlowLink)
#include "tst_slowlink.moc"
