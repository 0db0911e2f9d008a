// Two copies of the program delete cards and make customers anonymous while two others
// append cards and a fifth reads cards and saves them back changed, as the register does:
// every appended card is there once, every card deleted is gone and no other, every save that
// returned is the card's last state, and every card is whole.
#include <QFile>
#include <QProcess>
#include <QtTest>
#include <map>
#include <set>

#include "KeyedCard.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/safety/Maintenance.h"
#include "core/settings/ArchiveSettings.h"

// Checks the final archive against what the separate processes printed about their own work. The
// test fills the archive, starts every process, releases them through a "go" file, and then
// replays their output into a set of expected keys and a map of last saved variants. Only after
// the last process has ended does it scan the archive and compare each card with those two
// records.
class TestMaintenanceConcurrency : public QObject {
    Q_OBJECT

private slots:
    void changesWhileOthersSave();
};

void TestMaintenanceConcurrency::changesWhileOthersSave() {
    constexpr quint32 kFixture = 400;
    constexpr int kAppenders = 2;
    constexpr int kPerAppender = 250;
    constexpr int kMaintainers = 2;
    constexpr int kChanges = 15;
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    const QString go = dir->filePath(QStringLiteral("go"));
    const QString stop = dir->filePath(QStringLiteral("stop"));
    {
        // The inner scope closes the file, and so flushes its buffered cards, before any process
        // opens the archive.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (quint32 key = 1; key <= kFixture; ++key) file.write(bytesOf(keyedCard(key)));
    }

    // QProcess can be neither copied nor moved, hence the pointers. Declared after the folder, the
    // processes are destroyed first, so a failed check that returns early kills those still
    // running before their folder is removed.
    std::vector<std::unique_ptr<QProcess>> appenders, maintainers;
    for (int w = 1; w <= kAppenders; ++w) {
        appenders.push_back(std::make_unique<QProcess>());
        appenders.back()->start(QStringLiteral(WRITER_PATH),
                                {QStringLiteral("append"), path, QString::number(w),
                                 QString::number(kPerAppender), go});
    }
    for (int m = 1; m <= kMaintainers; ++m) {
        maintainers.push_back(std::make_unique<QProcess>());
        maintainers.back()->start(QStringLiteral(WORKER_PATH),
                                  {QStringLiteral("maintain"), path, go, QString::number(kChanges),
                                   QString::number(m), QString::number(kFixture + 1)});
    }
    QProcess overwriter;
    overwriter.start(QStringLiteral(WORKER_PATH), {QStringLiteral("checked"), path, go, stop});
    for (auto& p : appenders) QVERIFY(p->waitForStarted());
    for (auto& p : maintainers) QVERIFY(p->waitForStarted());
    QVERIFY(overwriter.waitForStarted());
    {
        // Only the existence of this file matters; it stays empty. It is made once every process
        // has started, so that their work overlaps.
        QFile signal(go);
        QVERIFY(signal.open(QIODevice::WriteOnly));
    }

    std::set<quint32> expected;
    for (quint32 key = 1; key <= kFixture; ++key) expected.insert(key);
    for (auto& p : appenders) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        // One line is expected per appended card; without trimming, the final newline would count
        // as one more, 251 instead of 250.
        QCOMPARE(p->readAllStandardOutput().trimmed().split('\n').size(), kPerAppender);
    }
    for (int w = 1; w <= kAppenders; ++w) {
        // Writer 1 has keys 100000 to 100249 and writer 2 has 200000 to 200249, clear of the
        // fixture's 1 to 400. They go in before the deletions are replayed, as a deletion may name
        // an appended card.
        for (int i = 0; i < kPerAppender; ++i) expected.insert(quint32(w) * 100000 + quint32(i));
    }
    int deletions = 0, erased = 0, deletionsRefused = 0;
    for (auto& p : maintainers) {
        QVERIFY(p->waitForFinished(120000));
        QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
        for (const QByteArray& line : p->readAllStandardOutput().split('\n')) {
            if (line.startsWith("D ")) {
                // Erasing returns 0 for a key already removed or never expected, so either case
                // fails here.
                QVERIFY2(expected.erase(line.mid(2).toUInt()) == 1, "a card deleted twice");
                ++deletions;
            } else if (line.startsWith("E ")) {
                erased += line.mid(2).toInt();
            } else if (line == "R") {
                ++deletionsRefused;
            }
        }
    }
    {
        // The overwriter is told to stop only after the appenders and maintainers have finished,
        // so its checked saves run alongside theirs to the end.
        QFile signal(stop);
        QVERIFY(signal.open(QIODevice::WriteOnly));
    }
    QVERIFY(overwriter.waitForFinished(120000));
    QVERIFY2(overwriter.exitCode() == 0, overwriter.readAllStandardError().constData());
    std::map<quint32, quint32> lastSaved;
    int saves = 0;
    QByteArray refused;
    for (const QByteArray& line : overwriter.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        // Lines come in the order of the saves, so a later variant replaces an earlier one of the
        // same key; the comma keeps the count under the same condition.
        if (words.size() == 3 && words[0] == "K")
            lastSaved[words[1].toUInt()] = words[2].toUInt(), ++saves;
        if (words.size() == 2 && words[0] == "refused") refused = words[1];
    }
    qInfo(
        "%d deletions (%d refused: the card had changed), %d cards made anonymous, %d checked "
        "saves (%s refused)",
        deletions, deletionsRefused, erased, saves, refused.constData());
    // Without a deletion and an erasure the run would have shown nothing about them.
    QVERIFY(deletions > 0);
    QVERIFY(erased > 0);

    std::map<quint32, TSchedaSondaggio> found;
    int problems = 0;
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        const std::optional<CardKey> k = keyOf(card);
        if (!k) {
            qWarning("card %d is nobody's", number);
            ++problems;
            return true;
        }
        // The key and variant read from the card are enough to rebuild it, so a single differing
        // byte shows as damage. Two forms are valid, as written or made anonymous.
        const TSchedaSondaggio plain = keyedCard(k->key, k->variant);
        const TSchedaSondaggio anonymous = Maintenance::anonymised(plain, false);
        if (std::memcmp(&card, &plain, sizeof card) != 0 &&
            std::memcmp(&card, &anonymous, sizeof card) != 0)
            qWarning("card %d is damaged", number), ++problems;
        else if (!found.emplace(k->key, card).second)
            qWarning("card %d is there twice", number), ++problems;
        // The scan goes on after a problem, so that one run reports them all.
        return true;
    });
    archive.Close();
    QCOMPARE(problems, 0);
    // Equal sizes, with every found key expected, make the two sets equal: after 12 deletions, 400
    // + 500 - 12 = 888 cards.
    QCOMPARE(qsizetype(found.size()), qsizetype(expected.size()));
    for (const auto& [key, card] : found) {
        QVERIFY2(expected.count(key) == 1, qPrintable(QStringLiteral("card %1").arg(key)));
        // Cards never saved by the overwriter have no entry, and those deleted after a save are
        // not in the loop.
        const auto saved = lastSaved.find(key);
        if (saved != lastSaved.end())
            QCOMPARE(keyOf(card)->variant, saved->second);  // no save that returned was lost
    }
}

QTEST_GUILESS_MAIN(TestMaintenanceConcurrency)
#include "tst_maintenanceconcurrency.moc"
