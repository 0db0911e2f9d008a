// Backups: named by day and time, whole or absent, the day's first one made once, kept for the
// days the settings say, listed newest first; and the settings they are read from.
#include <QtTest>
#include <cerrno>

#include "core/NativeFile.h"
#include "core/safety/ArchiveCopy.h"
#include "core/safety/Backups.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetySettings.h"
#include "support/FileSizeLimit.h"
#include "support/SafetyFixture.h"

// Makes, rotates, lists and breaks backups in a temporary folder and compares the files left
// there. The fixture's context carries the clock and the settings into Maintenance, so a test
// moves to another day by passing another time; without one it is 15 December 2026. Backups gives
// the names, one per day or one per moment, and reads them back into a list. The failure tests cut
// a write short and look for leftovers, and the settings tests read small ini files on their own.
class TestBackups : public QObject {
    Q_OBJECT

private slots:
    void dayBackupBeforeTheFirstSaveOfEachDay();
    void backupsRotate_data();
    void backupsRotate();
    void listNewestFirst();
    void timedBackupsOfOneSecondAllKept();
    void failedBackupLeavesNoFile();
    void refusedWriteGivesTheSystemsReason_data();
    void refusedWriteGivesTheSystemsReason();
    void settings_data();
    void settings();
};

void TestBackups::dayBackupBeforeTheFirstSaveOfEachDay() {
    SafetyFixture f;
    // No archive yet: the first save creates it, there is nothing to back up.
    Maintenance::backupBeforeSave(f.context());
    QCOMPARE(f.backups(), QStringList());

    const QByteArray first = SafetyFixture::cards(2);
    QVERIFY(f.write(f.path, first));
    Maintenance::backupBeforeSave(f.context());
    QVERIFY(f.write(f.path, SafetyFixture::cards(3)));
    // The archive holds three cards by now, but the day's file exists and is kept as it is; made
    // again, it would hold three cards instead of the two of the morning.
    Maintenance::backupBeforeSave(f.context(QDateTime(QDate(2026, 12, 15), QTime(18, 0))));
    // The day's backup is the archive before the day's first change.
    QCOMPARE(f.backups(), QStringList{QStringLiteral("Registro_Sondaggi_2026-12-15.pro")});
    QCOMPARE(SafetyFixture::read(Backups::dailyPath(f.path, QDate(2026, 12, 15))), first);

    // A new day gets a file of its own, with the archive as the day before left it.
    Maintenance::backupBeforeSave(f.context(QDateTime(QDate(2026, 12, 16), QTime(9, 0))));
    QCOMPARE(SafetyFixture::read(Backups::dailyPath(f.path, QDate(2026, 12, 16))),
             SafetyFixture::cards(3));
}

// Days of backups already there, counted back from today; which remain after a backup now.
void TestBackups::backupsRotate_data() {
    QTest::addColumn<int>("days");
    QTest::addColumn<QList<int>>("ages");
    QTest::addColumn<QList<int>>("kept");
    // Today counts as the first of the days, so 30 days reach back to age 29, and age 30 is the
    // first to go.
    QTest::newRow("30 days") << 30 << QList<int>{1, 29, 30, 31, 400} << QList<int>{1, 29};
    // One day means today alone: even yesterday's backups go.
    QTest::newRow("1 day") << 1 << QList<int>{1, 2} << QList<int>{};
    QTest::newRow("7 days") << 7 << QList<int>{6, 7} << QList<int>{6};
}

void TestBackups::backupsRotate() {
    QFETCH(int, days);
    QFETCH(QList<int>, ages);
    QFETCH(QList<int>, kept);
    SafetyFixture f;
    QVERIFY(f.write(f.path, SafetyFixture::cards(1)));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Backup")));
    const QDate today(2026, 12, 15);
    for (int age : ages) {
        QVERIFY(f.write(Backups::dailyPath(f.path, today.addDays(-age)), "x"));
        // At 23:00, while the rotation runs at noon: a timed backup of age 30 is then 29 days and
        // 13 hours old and must still go. Ages are counted in calendar days, not in hours.
        QVERIFY(
            f.write(Backups::timedPath(f.path, QDateTime(today.addDays(-age), QTime(23, 0))), "x"));
    }
    const QString foreign = f.dir.filePath(QStringLiteral("Backup/appunti.txt"));
    QVERIFY(f.write(foreign, "x"));
    SafetySettings settings;
    settings.backupDays = days;
    const QString made =
        Maintenance::backupNow(f.context(QDateTime(today, QTime(12, 0)), settings));

    // The first backup of the day makes the day's file as well as the timed one, so two names of
    // today are expected.
    QStringList expected = {QFileInfo(made).fileName(),
                            QFileInfo(Backups::dailyPath(f.path, today)).fileName()};
    for (int age : kept) {
        expected += QFileInfo(Backups::dailyPath(f.path, today.addDays(-age))).fileName();
        expected +=
            QFileInfo(Backups::timedPath(f.path, QDateTime(today.addDays(-age), QTime(23, 0))))
                .fileName();
    }
    // Names were added age by age, and comparing lists depends on their order.
    expected.sort();
    QStringList left = f.backups();
    QVERIFY(left.removeOne(QStringLiteral("appunti.txt")));  // not a backup: never removed
    QCOMPARE(left, expected);
}

void TestBackups::listNewestFirst() {
    SafetyFixture f;
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Backup")));
    QVERIFY(f.write(Backups::dailyPath(f.path, QDate(2026, 12, 14)), "12345"));
    QVERIFY(
        f.write(Backups::timedPath(f.path, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5))), "1"));
    // The name has the right shape but there is no 30 February, so the file is not listed; nor is
    // the next one, which belongs to an archive of another name.
    QVERIFY(
        f.write(f.dir.filePath(QStringLiteral("Backup/Registro_Sondaggi_2026-02-30.pro")), "1"));
    QVERIFY(f.write(f.dir.filePath(QStringLiteral("Backup/Altro_2026-12-14.pro")), "1"));
    const QList<Backups::Entry> list = Backups::list(f.path);
    QCOMPARE(list.size(), 2);
    // The day's backup counts as made at midnight, so the timed one of 09:30:05 on the same date
    // is newer and comes first.
    QCOMPARE(list[0].fileName, QStringLiteral("Registro_Sondaggi_2026-12-14_09-30-05.pro"));
    QCOMPARE(list[0].made, QDateTime(QDate(2026, 12, 14), QTime(9, 30, 5)));
    QVERIFY(!list[0].daily);
    QCOMPARE(list[1].bytes, 5);
    QVERIFY(list[1].daily);
    QCOMPARE(list[1].made, QDateTime(QDate(2026, 12, 14), QTime(0, 0)));
}

void TestBackups::timedBackupsOfOneSecondAllKept() {
    SafetyFixture f;
    QVERIFY(f.write(f.path, SafetyFixture::cards(1)));
    const QString a = Maintenance::backupNow(f.context());
    // Different contents show whether the second backup of the same second took the place of the
    // first.
    QVERIFY(f.write(f.path, SafetyFixture::cards(2)));
    const QString b = Maintenance::backupNow(f.context());
    QVERIFY(a != b);
    QCOMPARE(SafetyFixture::read(a), SafetyFixture::cards(1));
    QCOMPARE(SafetyFixture::read(b), SafetyFixture::cards(2));
    // The two timed backups and the day's one, which the first call made; the log below has no
    // line for the day's one.
    QCOMPARE(Backups::list(f.path).size(), 3);
    QCOMPARE(f.log().count(QStringLiteral("\tCopia di sicurezza\t")), 2);
}

void TestBackups::failedBackupLeavesNoFile() {
    SafetyFixture f;
    const QString path = f.dir.filePath(QStringLiteral("Backup/copia.pro"));
    // Half the content is delivered before the source fails: write has to let the exception
    // through and remove what it had begun.
    QVERIFY_THROWS_EXCEPTION(MaintenanceError, Backups::write(path, [](const auto& sink) {
                                 sink(QByteArrayView("metà"));
                                 throw MaintenanceError(MaintenanceError::Kind::Access, QString(),
                                                        "read failed");
                             }));
    QVERIFY(!QFile::exists(path));
    // Looks at every file in the folder, so that a partial one left under a temporary name would
    // show as well.
    QCOMPARE(QDir(f.dir.filePath(QStringLiteral("Backup"))).entryList(QDir::Files), QStringList());
}

// The disk takes part of a block and then refuses the rest, as a full one does: the failure
// names the system's reason, for the administrator, and leaves no file.
void TestBackups::refusedWriteGivesTheSystemsReason_data() {
    QTest::addColumn<QString>("copy");
    QTest::newRow("backup") << QStringLiteral("backup");
    QTest::newRow("copy of the archive into a file") << QStringLiteral("copy");
}

void TestBackups::refusedWriteGivesTheSystemsReason() {
    QFETCH(QString, copy);
    SafetyFixture f;
    QVERIFY(f.write(f.path, SafetyFixture::cards(200)));
    const QString target = f.dir.filePath(QStringLiteral("Copia/Registro_Sondaggi.pro"));
    QVERIFY(QDir(f.dir.path()).mkdir(QStringLiteral("Copia")));
    QString cause;
    {
        // Set after the source archive is written, since 200 cards are well over 64 KiB, and
        // confined to this block so that the checks below run without it.
        FileSizeLimit limit(64 * 1024);
        if (!limit.active()) QSKIP("this system cannot limit the size of files");
        try {
            if (copy == u"backup")
                Maintenance::backupNow(f.context());
            else
                ArchiveCopy::copy(f.path, target);
            QFAIL("the copy did not fail");
        } catch (const MaintenanceError& e) {
            QCOMPARE(int(e.kind()), int(MaintenanceError::Kind::BackupFailed));
            cause = QString::fromLocal8Bit(e.what());
        }
    }
    // EFBIG is the system's error for a file grown past its limit. The cause must carry that text,
    // so the error number has to survive the clean-up that follows the failed write.
    QVERIFY2(cause.contains(NativeFile::describeError(EFBIG)), qPrintable(cause));
    QVERIFY2(!cause.contains(u"Unknown error"), qPrintable(cause));
    QCOMPARE(f.backups(), QStringList());
    QCOMPARE(QDir(f.dir.filePath(QStringLiteral("Copia"))).entryList(QDir::Files), QStringList());
}

void TestBackups::settings_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("months");
    // An empty text means that no file is written at all: the defaults are 30 days and 0 months.
    QTest::newRow("no file") << QByteArray() << 30 << 0;
    QTest::newRow("both") << QByteArray(
                                 "[Backup]\r\nGiorni=10\r\n[Privacy]\r\nMesiConservazione=24\r\n")
                          << 10 << 24;
    QTest::newRow("names in any case, blanks")
        << QByteArray("[backup]\n giorni = 7 \n[PRIVACY]\nmesiconservazione=3\n") << 7 << 3;
    // Each value falls back to its own default: the text to 30 days, the negative number to 0
    // months.
    QTest::newRow("not numbers") << QByteArray(
                                        "[Backup]\nGiorni=molti\n[Privacy]\nMesiConservazione=-2\n")
                                 << 30 << 0;
    // Zero days would keep no backup at all, so it counts as no valid value and gives 30.
    QTest::newRow("zero days") << QByteArray("[Backup]\nGiorni=0\n") << 30 << 0;
    QTest::newRow("other section") << QByteArray("[Accesso]\nGiorni=5\n") << 30 << 0;
}

void TestBackups::settings() {
    QFETCH(QByteArray, ini);
    QFETCH(int, days);
    QFETCH(int, months);
    QTemporaryDir dir;
    const QString path = dir.filePath(SafetySettings::fileName());
    if (!ini.isEmpty()) QVERIFY(SafetyFixture::write(path, ini));
    const SafetySettings s = SafetySettings::read(path);
    QCOMPARE(s.backupDays, days);
    QCOMPARE(s.retentionMonths, months);
}

QTEST_GUILESS_MAIN(TestBackups)
#include "tst_backups.moc"
