// A copy of the program killed with SIGKILL at random moments while it saves cards, many times
// over one archive: every card whose save had returned is there and whole, only the last
// record may be partial, and the next new card is written over that partial tail.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QThread>
#include <QtTest>

#include "KeyedCard.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"

namespace {

constexpr qint64 kRecord = kRecordSize;

// What the helper reported before it died.
struct Report {
    struct Save {
        bool append;
        qint32 index;  // overwrites only
        quint32 key;
        qint32 returnedNumber = 0;  // 0: under way when the kill came
    };
    QList<Save> saves;
    bool ready = false;
};

Report parse(const QByteArray& output) {
    Report report;
    for (const QByteArray& line : output.split('\n')) {
        const QList<QByteArray> w = line.split(' ');
        if (line == "ready") {
            report.ready = true;
        } else if (w.size() == 3 && w[0] == "S" && w[1] == "A") {
            report.saves.append({true, -1, w[2].toUInt()});
        } else if (w.size() == 4 && w[0] == "S" && w[1] == "W") {
            report.saves.append({false, w[2].toInt(), w[3].toUInt()});
        } else if (w.size() == 2 && w[0] == "R" && !report.saves.isEmpty()) {
            report.saves.last().returnedNumber = w[1].toInt();
        }
    }
    return report;
}

}  // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT

private slots:
    void savesThatReturnedSurviveAKill();
};

void TestCrashSafety::savesThatReturnedSurviveAKill() {
    const int kRounds = 150;
    const std::unique_ptr<QTemporaryDir> dir = fastTemporaryDir();
    QVERIFY(dir->isValid());
    const QString path = dir->filePath(QLatin1String(ArchiveSettings::kFileName));
    QRandomGenerator random(20250303);

    QList<QByteArray> expected;  // what each whole record must hold now
    int cardsChecked = 0, returnedSaves = 0, unreportedDone = 0;
    int tailsFromKills = 0, tailsOverwritten = 0, injectedTails = 0;

    for (int round = 0; round < kRounds; ++round) {
        // A partial tail from an earlier crash, now and then made on purpose, since a kill
        // inside an append's write is rare.
        if (QFileInfo(path).size() % kRecord == 0 && random.bounded(4) == 0) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::Append));
            QByteArray junk(qsizetype(random.bounded(1, int(kRecord))), '\xA5');
            QCOMPARE(f.write(junk), junk.size());
            ++injectedTails;
        }
        const bool tailBefore = QFileInfo(path).size() % kRecord != 0;

        QProcess writer;
        writer.start(QStringLiteral(WRITER_PATH),
                     {QStringLiteral("crash"), path, QString::number(round * 100000 + 1),
                      QString::number(random.generate())});
        QVERIFY2(writer.waitForStarted(), qPrintable(writer.errorString()));
        QByteArray output;
        while (!output.contains("ready\n")) {
            QVERIFY2(writer.waitForReadyRead(30000), "the writer did not start");
            output += writer.readAllStandardOutput();
        }
        QThread::usleep(random.bounded(20000u));
        writer.kill();
        QVERIFY(writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        output += writer.readAllStandardOutput();
        const QByteArray errors = writer.readAllStandardError();
        QVERIFY2(errors.isEmpty(), errors.constData());

        const Report report = parse(output);
        QVERIFY(report.ready);
        std::optional<Report::Save> underWay;
        for (const Report::Save& save : report.saves) {
            if (save.returnedNumber == 0) {
                QVERIFY2(&save == &report.saves.last(), "a save without its return");
                underWay = save;
                break;
            }
            ++returnedSaves;
            if (save.append) {
                QCOMPARE(save.returnedNumber, expected.size() + 1);
                expected.append(bytesOf(keyedCard(save.key)));
            } else {
                QCOMPARE(save.returnedNumber, save.index + 1);
                QVERIFY(save.index < expected.size());
                expected[save.index] = bytesOf(keyedCard(save.key));
            }
        }

        // The next access finishes the journal of a save that the kill cut short, or throws
        // it away, before anyone reads the cards.
        {
            TArchivioSondaggi next(path);
            next.OpenOrCreate();
            next.Count();
        }
        QVERIFY(!QFileInfo::exists(TArchivioSondaggi::journalPath(path)));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray archive = f.readAll();
        const qint64 whole = archive.size() / kRecord;

        // The save under way may have been completed, cut short, or not started at all.
        if (underWay && underWay->append) {
            const QByteArray card = bytesOf(keyedCard(underWay->key));
            QVERIFY2(whole == expected.size() || whole == expected.size() + 1,
                     qPrintable(QStringLiteral("%1 whole records, %2 expected")
                                    .arg(whole)
                                    .arg(expected.size())));
            if (whole == expected.size() + 1) {
                QCOMPARE(archive.sliced(whole * kRecord - kRecord, kRecord), card);
                expected.append(card);
                ++unreportedDone;
            }
        } else {
            QCOMPARE(whole, qint64(expected.size()));
            // Only an append cut short leaves a partial tail, or one that was there already
            // when no new card came after it.
            const bool appended =
                std::any_of(report.saves.cbegin(), report.saves.cend(),
                            [](const Report::Save& s) { return s.append && s.returnedNumber > 0; });
            if (archive.size() % kRecord != 0) QVERIFY(tailBefore && !appended);
        }
        if (underWay && !underWay->append) {
            QVERIFY(underWay->index < expected.size());
            const qint64 offset = underWay->index * kRecord;
            const QByteArray actual = archive.sliced(offset, kRecord);
            const QByteArray card = bytesOf(keyedCard(underWay->key));
            // Whole, old or new: a write cut short is made again from the journal.
            QVERIFY2(actual == card || actual == expected[underWay->index],
                     qPrintable(QStringLiteral("card %1 is damaged").arg(underWay->index + 1)));
            if (actual == card) ++unreportedDone;
            expected[underWay->index] = actual;
        }

        for (qint64 i = 0; i < whole; ++i) {
            QVERIFY2(archive.sliced(i * kRecord, kRecord) == expected[i],
                     qPrintable(QStringLiteral("round %1: card %2 is not the one saved")
                                    .arg(round)
                                    .arg(i + 1)));
        }
        cardsChecked += int(whole);
        if (!tailBefore && archive.size() % kRecord != 0) ++tailsFromKills;
        if (tailBefore && archive.size() % kRecord == 0) ++tailsOverwritten;
    }

    // The program that starts after the last crash writes its first card over any tail.
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    const qint32 count = archive.Count();
    QCOMPARE(count, expected.size());
    QCOMPARE(archive.Append(keyedCard(999999)), count + 1);
    archive.Close();
    QCOMPARE(QFileInfo(path).size(), (qint64(count) + 1) * kRecord);

    qInfo(
        "%d rounds, %d returned saves, %d saves done but not reported, %d cards checked,"
        " partial tails: %d left by kills, %d made on purpose, %d written over by the next card",
        kRounds, returnedSaves, unreportedDone, cardsChecked, tailsFromKills, injectedTails,
        tailsOverwritten);
    QVERIFY(returnedSaves > kRounds);
    QVERIFY(tailsOverwritten > 0);
}

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crashsafety.moc"
