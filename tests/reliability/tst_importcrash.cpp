// A copy of the program that imports a CSV file of cards, stopped at every step of the import
// and killed at random moments, now and then while another copy appends cards: the next access
// finds the old archive or the old one with every imported card after it, the appended cards
// in order around them, and no journal; the operations log names the import only when the
// archive holds it.
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <random>

#include "KeyedCard.h"
#include "WorkerRun.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/import/ImportRun.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"

namespace {

constexpr int kCards = 140;
constexpr int kRows = 6000;
constexpr int kAppends = 40;
constexpr quint32 kAppendedKeys = 7 * 100000;

QByteArray fixture() {
    QByteArray bytes;
    for (quint32 key = 1; key <= kCards; ++key) bytes += bytesOf(keyedCard(key));
    return bytes;
}

QByteArray csvFile() {
    QByteArray bytes = "Data;Ora;Prodotto;Addetto;Cliente;Voto;Commento\r\n";
    for (int n = 0; n < kRows; ++n) {
        bytes += QByteArray::number(n % 28 + 1) + "/02/2024;" + QByteArray::number(n % 24) +
                 ":30;Prodotto " + QByteArray::number(n) + ";Rossi;\"Cliente " +
                 QByteArray::number(n) + "; à €\";" + QByteArray::number(n % 11) +
                 ";\"riga\r\ndue\"\r\n";
    }
    return bytes;
}

enum class Found { Old, New, Neither };

}  // namespace

class TestImportCrash : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void stoppedAtEveryStep();
    void killedAtRandomMoments();

private:
    using Run = WorkerRun;
    void runOnce(int dieAt, qint64 killAfterMicros, int appends, Found& found, Run* run);

    QByteArray m_imported;  // the cards the file makes, as an import into an empty archive
    bool m_logged = false;
};

void TestImportCrash::initTestCase() {
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    const QString file = dir->filePath(QStringLiteral("schede.csv"));
    QVERIFY(writeFile(file, csvFile()));
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    const SafetyContext context{
        path, {}, QDateTime::currentDateTime(), QStringLiteral("prova"), {}};
    const auto imported = CardImport::importCards(
        context, {file, {}, CardImport::proposeColumns(CardImport::readHeaders(file)), false});
    QCOMPARE(imported.added, kRows);
    m_imported = readFile(path);
}

void TestImportCrash::runOnce(int dieAt, qint64 killAfterMicros, int appends, Found& found,
                              Run* run) {
    found = Found::Neither;
    m_logged = false;
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    const QString file = dir->filePath(QStringLiteral("schede.csv"));
    const QString go = dir->filePath(QStringLiteral("go"));
    const QByteArray old = fixture();
    QVERIFY(writeFile(path, old));
    QVERIFY(writeFile(file, csvFile()));

    QProcess appender;
    runWorker(path, go, {QStringLiteral("import"), file}, dieAt, killAfterMicros, appends, appender,
              run);
    if (QTest::currentTestFailed()) return;

    // The next access is a read.
    TArchivioSondaggi archive(path);
    archive.OpenForReading();
    QByteArray others, appended;
    quint32 nextAppended = kAppendedKeys;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32) {
        const std::optional<CardKey> k = keyOf(card);
        if (k && k->key >= kAppendedKeys) {
            // Every appended card is there once, in the order of its save.
            if (k->key != nextAppended++) return false;
            appended += bytesOf(card);
        } else {
            others += bytesOf(card);
        }
        return true;
    });
    archive.Close();
    QCOMPARE(int(nextAppended - kAppendedKeys), appends);
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(path)));
    if (others == old) found = Found::Old;
    if (others == old + m_imported) found = Found::New;
    QVERIFY2(found != Found::Neither,
             "the archive is neither the old one nor the old one with "
             "every imported card");

    const QString logPath = dir->filePath(QStringLiteral("Registro_Operazioni.log"));
    const QByteArray log = QFile::exists(logPath) ? readFile(logPath) : QByteArray();
    m_logged = !log.isEmpty();
    if (found == Found::Old)
        QVERIFY2(log.isEmpty(), log.constData());
    else if (m_logged)
        QVERIFY2(log.count('\n') == 1 && log.contains("\tImportazione\t"), log.constData());
}

// Stopped just before each of its writes, flushes and truncations of the archive and its
// journal. Once a stop finds the cards imported, every later one does too.
void TestImportCrash::stoppedAtEveryStep() {
    Found found;
    Run run;
    runOnce(0, -1, 0, found, &run);
    QCOMPARE(found, Found::New);
    QVERIFY(m_logged);
    QVERIFY(run.calls > 5);
    int olds = 0, news = 0;
    for (int step = 1; step <= run.calls; ++step) {
        runOnce(step, -1, 0, found, nullptr);
        if (QTest::currentTestFailed()) qWarning("stopped before step %d of %d", step, run.calls);
        QVERIFY(!QTest::currentTestFailed());
        if (found == Found::Old) {
            QVERIFY2(news == 0, "an earlier stop had found the cards imported");
            ++olds;
        } else {
            ++news;
        }
    }
    QVERIFY(olds > 0);
    qInfo("import: stopped before each of its %d steps: %d found the old archive, %d the new one",
          run.calls, olds, news);
}

void TestImportCrash::killedAtRandomMoments() {
    Found found;
    Run run;
    runOnce(0, -1, 0, found, &run);
    std::mt19937 random(20270101);
    std::uniform_int_distribution<qint64> moment(0, run.micros * 3 / 2);
    int olds = 0, news = 0;
    for (int round = 0; round < 25; ++round) {
        runOnce(0, moment(random), round % 2 == 0 ? kAppends : 0, found, nullptr);
        QVERIFY(!QTest::currentTestFailed());
        (found == Found::Old ? olds : news)++;
    }
    qInfo("import: %d kills found the old archive, %d the new one", olds, news);
}

QTEST_GUILESS_MAIN(TestImportCrash)
#include "tst_importcrash.moc"
