// A copy of the program that deletes a card, makes a customer's cards anonymous or restores a
// backup, stopped at every step of the change and killed at random moments, now and then
// while another copy appends cards: the next access, a read, finds the whole old archive or
// the whole new one, every appended card follows it in order, and no journal is left; the
// operations log names the change only when the archive holds it.
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <random>

#include "KeyedCard.h"
#include "WorkerRun.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/safety/Maintenance.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"

namespace {

constexpr int kCards = 140;
constexpr int kDeleted = 50;
constexpr int kAppends = 40;
const QString kCustomer = QStringLiteral("Cliente Comune");

// Every seventh card is of one customer, who is made anonymous.
QByteArray fixture() {
    QByteArray bytes;
    for (quint32 key = 1; key <= kCards; ++key) {
        TSchedaSondaggio card = keyedCard(key);
        if (key % 7 == 0) PutField(card.Cliente, kCustomer);
        bytes += bytesOf(card);
    }
    return bytes;
}

// A backup unlike the archive: other cards and a partial card at the end.
QByteArray backupBytes() {
    QByteArray bytes;
    for (quint32 key = 1001; key <= 1200; ++key) bytes += bytesOf(keyedCard(key));
    return bytes + QByteArray(100, 'x');
}

QByteArray changed(const QString& op, const QByteArray& old) {
    const qsizetype size = qsizetype(kRecordSize);
    if (op == u"delete") return old.left((kDeleted - 1) * size) + old.mid(kDeleted * size);
    if (op == u"restore") return backupBytes();
    QByteArray out;
    for (qsizetype at = 0; at < old.size(); at += size) {
        TSchedaSondaggio card;
        std::memcpy(&card, old.constData() + at, sizeof card);
        if (Maintenance::isCustomer(card, kCustomer)) card = Maintenance::anonymised(card, false);
        out += bytesOf(card);
    }
    return out;
}

QString argumentOf(const QString& op, const QString& backupPath) {
    if (op == u"delete") return QString::number(kDeleted);
    if (op == u"restore") return backupPath;
    return QStringLiteral("  cliente COMUNE ");
}

// The word of the log's line for the change.
QByteArray operationOf(const QString& op) {
    if (op == u"delete") return "\tEliminazione\t";
    if (op == u"restore") return "\tRipristino\t";
    return "\tAnonimizzazione cliente\t";
}

enum class Found { Old, New, Neither };

}  // namespace

class TestMaintenanceCrash : public QObject {
    Q_OBJECT

private slots:
    void stoppedAtEveryStep_data();
    void stoppedAtEveryStep();
    void killedAtRandomMoments_data();
    void killedAtRandomMoments();

private:
    using Run = WorkerRun;
    // Runs the worker once in a fresh archive; kills it `killAfterMicros` after "go" unless
    // negative. Appends `appends` cards meanwhile through another copy. What the next access
    // finds goes to `found`; whether the log names the change, to `m_logged`.
    void runOnce(const QString& op, int dieAt, qint64 killAfterMicros, int appends, Found& found,
                 Run* run);

    bool m_logged = false;
};

void TestMaintenanceCrash::runOnce(const QString& op, int dieAt, qint64 killAfterMicros,
                                   int appends, Found& found, Run* run) {
    found = Found::Neither;
    m_logged = false;
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    const QString backup = dir->filePath(QStringLiteral("copia.pro"));
    const QString go = dir->filePath(QStringLiteral("go"));
    const QByteArray old = fixture();
    QVERIFY(writeFile(path, old));
    QVERIFY(writeFile(backup, backupBytes()));

    QProcess appender;
    runWorker(path, go, {op, argumentOf(op, backup)}, dieAt, killAfterMicros, appends, appender,
              run);
    if (QTest::currentTestFailed()) return;

    QByteArray appended;
    if (appends > 0) {
        QCOMPARE(appender.readAllStandardOutput().trimmed().split('\n').size(), appends);
        for (int i = 0; i < appends; ++i) appended += bytesOf(keyedCard(7 * 100000 + quint32(i)));
    }

    // The next access is a read: it finds the change made or not made at all.
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    qint32 seen = 0;
    archive.ScanAll([&](const TSchedaSondaggio&, qint32) { return ++seen > 0; });
    archive.Close();
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(path)));
    const QByteArray now = readFile(path);
    const QByteArray fresh = changed(op, old);
    if (now == old + appended) found = Found::Old;
    if (now == fresh + appended) found = Found::New;
    QVERIFY2(found != Found::Neither, "the archive is neither the old one nor the new one");

    // A line for a change that the archive holds, or none; never one for a change it lacks. A
    // crash between the commit and the line leaves the new archive without its line.
    const QString logPath = dir->filePath(QStringLiteral("Registro_Operazioni.log"));
    const QByteArray log = QFile::exists(logPath) ? readFile(logPath) : QByteArray();
    m_logged = !log.isEmpty();
    if (found == Found::Old)
        QVERIFY2(log.isEmpty(),
                 QByteArray("the log names a change that the archive does not hold: " + log)
                     .constData());
    else if (m_logged) {
        // The change's line, and for an erasure the lines of its fingerprints: all or none.
        QList<QByteArray> lines = log.split('\n');
        QVERIFY2(log.endsWith('\n') && lines.takeLast().isEmpty(), log.constData());
        QVERIFY2(lines.takeFirst().contains(operationOf(op)), log.constData());
        QVERIFY2(op == u"anonymise" ? lines.size() == 1 : lines.isEmpty(), log.constData());
        for (const QByteArray& line : std::as_const(lines))
            QVERIFY2(line.contains("\tImpronte\tchiave "), log.constData());
    }
}

void TestMaintenanceCrash::stoppedAtEveryStep_data() {
    QTest::addColumn<QString>("op");
    QTest::newRow("delete") << QStringLiteral("delete");
    QTest::newRow("anonymise") << QStringLiteral("anonymise");
    QTest::newRow("restore") << QStringLiteral("restore");
}

// Stopped just before each of its writes, flushes and truncations: every moment at which the
// files can differ. Once a stop finds the new archive, every later one does too.
void TestMaintenanceCrash::stoppedAtEveryStep() {
    QFETCH(QString, op);
    Found found;
    Run run;
    runOnce(op, 0, -1, 0, found, &run);
    QCOMPARE(found, Found::New);
    QVERIFY(m_logged);
    QVERIFY(run.calls > 3);
    int olds = 0, news = 0, unlogged = 0;
    for (int step = 1; step <= run.calls; ++step) {
        runOnce(op, step, -1, 0, found, nullptr);
        if (QTest::currentTestFailed()) qWarning("stopped before step %d of %d", step, run.calls);
        QVERIFY(!QTest::currentTestFailed());
        if (found == Found::Old) {
            QVERIFY2(news == 0, "an earlier stop had found the change made");
            ++olds;
        } else {
            ++news;
            if (!m_logged) ++unlogged;
        }
    }
    QVERIFY(olds > 0);
    QVERIFY(news > 0);
    qInfo(
        "%s: stopped before each of its %d steps: %d found the old archive, %d the new one "
        "(%d of them without the log's line)",
        qPrintable(op), run.calls, olds, news, unlogged);
}

void TestMaintenanceCrash::killedAtRandomMoments_data() {
    QTest::addColumn<QString>("op");
    QTest::addColumn<int>("appends");
    QTest::newRow("delete") << QStringLiteral("delete") << kAppends;
    QTest::newRow("anonymise") << QStringLiteral("anonymise") << kAppends;
    // A restore puts back an older archive, so cards saved before it are meant to go.
    QTest::newRow("restore") << QStringLiteral("restore") << 0;
}

void TestMaintenanceCrash::killedAtRandomMoments() {
    QFETCH(QString, op);
    QFETCH(int, appends);
    Found found;
    Run run;
    runOnce(op, 0, -1, 0, found, &run);
    std::mt19937 random(20261215);
    std::uniform_int_distribution<qint64> moment(0, run.micros * 3 / 2);
    int olds = 0, news = 0;
    for (int round = 0; round < 25; ++round) {
        runOnce(op, 0, moment(random), round % 2 == 0 ? appends : 0, found, nullptr);
        QVERIFY(!QTest::currentTestFailed());
        (found == Found::Old ? olds : news)++;
    }
    qInfo("%s: %d kills found the old archive, %d the new one", qPrintable(op), olds, news);
}

QTEST_GUILESS_MAIN(TestMaintenanceCrash)
#include "tst_maintenancecrash.moc"
