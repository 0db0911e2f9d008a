// Four copies of the program append 2,500 cards each to one archive while a fifth reads cards,
// saves them back changed and scans the archive: exactly 10,000 new cards, each whole and
// readable, each at its own position, each where its append said.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>
#include <set>

#include "KeyedCard.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"

// Starts the helper processes, holds them on a go file, and turns the card numbers the appenders
// print into a map from card number to key. A final scan in this process is then compared with
// that map, so what each append reported is checked against what the archive holds. The stop file
// is made only after the last appender has exited, which keeps the overwriter at work for the
// whole time the archive grows.
class TestConcurrency : public QObject {
    Q_OBJECT

private slots:
    void fourAppendersAndAnOverwriter();
};

void TestConcurrency::fourAppendersAndAnOverwriter() {
    constexpr int kWriters = 4;
    constexpr int kPerWriter = 2500;
    constexpr int kTotal = kWriters * kPerWriter;
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    const QString go = dir->filePath(QStringLiteral("go"));
    const QString stop = dir->filePath(QStringLiteral("stop"));

    std::vector<std::unique_ptr<QProcess>> appenders;
    // Writers are numbered from 1, so the lowest key is 100000 and a writer number of 0 is free to
    // mean "none yet" in the scan.
    for (int w = 0; w < kWriters; ++w) {
        appenders.push_back(std::make_unique<QProcess>());
        appenders.back()->start(QStringLiteral(WRITER_PATH),
                                {QStringLiteral("append"), path, QString::number(w + 1),
                                 QString::number(kPerWriter), go});
    }
    QProcess overwriter;
    overwriter.start(QStringLiteral(WRITER_PATH), {QStringLiteral("overwrite"), path, go, stop});
    for (auto& p : appenders) QVERIFY2(p->waitForStarted(), qPrintable(p->errorString()));
    QVERIFY(overwriter.waitForStarted());
    {
        QFile signal(go);
        QVERIFY(signal.open(QIODevice::WriteOnly));  // all five start together
    }

    // Card number each append returned -> the writer's card.
    std::map<qint32, quint32> returned;
    for (int w = 0; w < kWriters; ++w) {
        QProcess& p = *appenders[std::size_t(w)];
        QVERIFY(p.waitForFinished(300000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        // Without trimmed() the newline after the last number would give split() an extra empty
        // entry, 2,501 instead of 2,500.
        const QList<QByteArray> lines = p.readAllStandardOutput().trimmed().split('\n');
        QCOMPARE(lines.size(), kPerWriter);
        for (int i = 0; i < kPerWriter; ++i) {
            // Rebuilds the key the helper computed: w = 1, i = 7 gives 200007. With 2,500 cards
            // each, the writers' key ranges cannot overlap.
            const quint32 key = quint32(w + 1) * 100000 + quint32(i);
            QVERIFY2(returned.emplace(lines[i].toInt(), key).second,
                     "two appends returned the same card number");
        }
    }
    {
        QFile signal(stop);
        QVERIFY(signal.open(QIODevice::WriteOnly));
    }
    QVERIFY(overwriter.waitForFinished(60000));
    QVERIFY2(overwriter.exitCode() == 0, overwriter.readAllStandardError().constData());
    // The closing line "overwrites N scans N damaged N" splits into six words, with the values at
    // 1, 3 and 5.
    const QList<QByteArray> counts = overwriter.readAllStandardOutput().trimmed().split(' ');
    QCOMPARE(counts.size(), 6);
    const int overwrites = counts[1].toInt(), scans = counts[3].toInt();
    QCOMPARE(counts[5].toInt(), 0);  // the overwriter never saw a card that was not whole

    QCOMPARE(QFileInfo(path).size(), qint64(kTotal) * kRecordSize);
    // 10,000 distinct numbers running from 1 to 10,000 leave no gap.
    QCOMPARE(int(returned.size()), kTotal);
    QCOMPARE(returned.begin()->first, 1);
    QCOMPARE(returned.rbegin()->first, kTotal);

    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), kTotal);
    std::set<quint32> seen;
    int damaged = 0, misplaced = 0, outOfOrder = 0, switches = 0, rewritten = 0;
    std::map<quint32, qint32> lastOfWriter;
    quint32 previousWriter = 0;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        const std::optional<CardKey> k = keyOf(card);
        if (!k || !isIntactKeyedCard(card)) {
            ++damaged;
            return true;
        }
        // May be lower than the overwrites reported, since one card can be rewritten several
        // times.
        if (k->variant > 0) ++rewritten;
        seen.insert(k->key);
        // An overwrite raises the variant but keeps the key, so rewritten cards still match. A
        // number no append returned reads as key 0 here and counts as misplaced.
        if (returned[number] != k->key) ++misplaced;
        const quint32 writer = k->key / 100000;
        auto last = lastOfWriter.find(writer);
        // An equal key passes this test; the size of seen catches duplicates.
        if (last != lastOfWriter.end() && last->second > qint32(k->key % 100000)) ++outOfOrder;
        lastOfWriter[writer] = qint32(k->key % 100000);
        // Four copies running one after another would give only 3 switches, below the minimum
        // required at the end.
        if (previousWriter != 0 && writer != previousWriter) ++switches;
        previousWriter = writer;
        return true;
    });
    archive.Close();

    qInfo(
        "%d cards appended by %d copies, %d overwrites (%d cards found rewritten), %d scans"
        " alongside, %d switches between copies",
        kTotal, kWriters, overwrites, rewritten, scans, switches);
    QCOMPARE(damaged, 0);
    QCOMPARE(misplaced, 0);
    QCOMPARE(int(seen.size()), kTotal);
    QCOMPARE(outOfOrder, 0);  // each copy's cards in the order it saved them
    // Otherwise the copies did not run side by side and the test proved nothing.
    QVERIFY(switches > kWriters);
    QVERIFY(overwrites > 0);
    QVERIFY(scans > 0);
}

QTEST_GUILESS_MAIN(TestConcurrency)
#include "tst_concurrency.moc"
