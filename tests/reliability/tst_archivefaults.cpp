// The archive when the system refuses: a write or a flush that fails, a card that cannot be
// taken back, a lock the file system cannot give, and the wait for a lock another copy holds.
#include <QtTest>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"
#include "support/ArchiveFaults.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/OtherOpen.h"

namespace {

constexpr int kSize = 881;

QByteArray markedCards(int first, int count) {
    QByteArray out;
    for (int i = first; i < first + count; ++i) out += bytesOf(markedCard(i));
    return out;
}

// What a save ended with: its card number, or which failure.
struct Outcome {
    qint32 cardNumber = 0;
    bool failed = false;
    qint32 unconfirmedCard = 0;  // set when the failure says the card may have been written
};

template <class Save>
Outcome attempt(Save save) {
    Outcome outcome;
    try {
        outcome.cardNumber = save();
    } catch (const ArchiveUnconfirmedSave& e) {
        outcome.failed = true;
        outcome.unconfirmedCard = e.cardNumber();
    } catch (const ArchiveError&) {
        outcome.failed = true;
    }
    return outcome;
}

// The archive file's own write or flush fails (a save's journal before it goes through), or
// the journal's.
enum class Fault {
    FlushFails,
    WriteFailsAtOnce,
    WriteFailsPartWay,
    JournalWriteFails,
    JournalFlushFails
};

void inject(ArchiveFaults& faults, Fault fault) {
    if (fault != Fault::JournalWriteFails && fault != Fault::JournalFlushFails)
        faults.spareJournal();
    switch (fault) {
        case Fault::JournalWriteFails:
            faults.failWritesAfter(500, ENOSPC);
            break;
        case Fault::JournalFlushFails:
        case Fault::FlushFails:
            faults.failFlushes(EIO);
            break;
        case Fault::WriteFailsAtOnce:
            faults.failWritesAfter(0, ENOSPC);
            break;
        case Fault::WriteFailsPartWay:
            faults.failWritesAfter(300, ENOSPC);
            break;
    }
}

}  // namespace

Q_DECLARE_METATYPE(Fault)

class TestArchiveFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void failedAppendLeavesNoCard_data();
    void failedAppendLeavesNoCard();
    void appendThatCannotBeTakenBack_data();
    void appendThatCannotBeTakenBack();
    void failedOverwrite_data();
    void failedOverwrite();

    void fileSystemWithoutLocks_data();
    void fileSystemWithoutLocks();
    void waitForAnotherCopysLockIsTold_data();
    void waitForAnotherCopysLockIsTold();

private:
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestArchiveFaults::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QString::fromLatin1(ArchiveSettings::kFileName));
}

void TestArchiveFaults::cleanup() {
    TArchivioSondaggi::setLockWaitHandler(nullptr);
}

void TestArchiveFaults::failedAppendLeavesNoCard_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("tail");  // bytes of a partial record after the last card
    QTest::newRow("flush fails") << Fault::FlushFails << 0;
    QTest::newRow("flush fails, partial record at the end") << Fault::FlushFails << 100;
    QTest::newRow("write fails at once") << Fault::WriteFailsAtOnce << 0;
    QTest::newRow("write fails part way") << Fault::WriteFailsPartWay << 0;
    QTest::newRow("write fails part way, partial record at the end")
        << Fault::WriteFailsPartWay << 500;
    // The archive is never written when its journal cannot be.
    QTest::newRow("journal write fails") << Fault::JournalWriteFails << 0;
    QTest::newRow("journal flush fails, partial record at the end")
        << Fault::JournalFlushFails << 100;
}

// A failed append is reported as "not saved", so its card must not be in the file: a second
// save would add it again.
void TestArchiveFaults::failedAppendLeavesNoCard() {
    QFETCH(Fault, fault);
    QFETCH(int, tail);
    const QByteArray cards = markedCards(0, 3);
    QVERIFY(writeFile(m_path, cards + QByteArray(tail, 'p')));

    TArchivioSondaggi archive(m_path);
    {
        ArchiveFaults faults;
        inject(faults, fault);
        archive.OpenOrCreate();
        const Outcome outcome = attempt([&] { return archive.Append(markedCard(3)); });
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.unconfirmedCard, 0);
        QVERIFY(!archive.isOpen());
    }
    const QByteArray after = readFile(m_path);
    QCOMPARE(after.size(), cards.size() + tail);  // cut back to its length before the append
    QCOMPARE(after.left(cards.size()), cards);

    // The save repeated once the disk answers again adds the card once.
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), 3);
    QCOMPARE(archive.Append(markedCard(3)), 4);
    archive.Close();
    QCOMPARE(readFile(m_path), markedCards(0, 4));
}

void TestArchiveFaults::appendThatCannotBeTakenBack_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("unconfirmedCard");
    QTest::addColumn<int>("cardsAfter");
    // The whole card was written: it stays in the file, and the failure says which card it is.
    QTest::newRow("flush fails") << Fault::FlushFails << 4 << 4;
    // Part of a card is no card: the next append writes over it.
    QTest::newRow("write fails part way") << Fault::WriteFailsPartWay << 0 << 3;
}

void TestArchiveFaults::appendThatCannotBeTakenBack() {
    QFETCH(Fault, fault);
    QFETCH(int, unconfirmedCard);
    QFETCH(int, cardsAfter);
    QVERIFY(writeFile(m_path, markedCards(0, 3)));

    TArchivioSondaggi archive(m_path);
    {
        ArchiveFaults faults;
        inject(faults, fault);
        faults.failTruncates(EIO);
        archive.OpenOrCreate();
        const Outcome outcome = attempt([&] { return archive.Append(markedCard(3)); });
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.unconfirmedCard, unconfirmedCard);
    }
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), cardsAfter);
    if (unconfirmedCard > 0)
        QCOMPARE(bytesOf(archive.ReadAt(unconfirmedCard - 1)), bytesOf(markedCard(3)));
    QCOMPARE(archive.Append(markedCard(7)), cardsAfter + 1);
}

void TestArchiveFaults::failedOverwrite_data() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<bool>("unconfirmed");
    QTest::newRow("flush fails") << Fault::FlushFails << true;
    QTest::newRow("write fails part way") << Fault::WriteFailsPartWay << true;
    // Nothing was written: the card is as it was, and the failure says so.
    QTest::newRow("write fails at once") << Fault::WriteFailsAtOnce << false;
    QTest::newRow("journal write fails") << Fault::JournalWriteFails << false;
    QTest::newRow("journal flush fails") << Fault::JournalFlushFails << false;
}

void TestArchiveFaults::failedOverwrite() {
    QFETCH(Fault, fault);
    QFETCH(bool, unconfirmed);
    const QByteArray before = markedCards(0, 3);
    QVERIFY(writeFile(m_path, before));

    TArchivioSondaggi archive(m_path);
    {
        ArchiveFaults faults;
        inject(faults, fault);
        archive.OpenOrCreate();
        const Outcome outcome = attempt([&] {
            archive.WriteAt(1, markedCard(42));
            return 2;
        });
        QVERIFY(outcome.failed);
        QCOMPARE(outcome.unconfirmedCard, unconfirmed ? 2 : 0);
        QVERIFY(!archive.isOpen());
    }
    const QByteArray after = readFile(m_path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(kSize), before.left(kSize));
    QCOMPARE(after.mid(2 * kSize), before.mid(2 * kSize));
    if (fault == Fault::FlushFails) QCOMPARE(after.mid(kSize, kSize), bytesOf(markedCard(42)));
    if (!unconfirmed) QCOMPARE(after, before);

    // The next access finds the card whole: the new one when the save may have been made.
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), 3);
    archive.Close();
    const QByteArray next = readFile(m_path);
    QCOMPARE(next.mid(kSize, kSize),
             unconfirmed ? bytesOf(markedCard(42)) : before.mid(kSize, kSize));
    QCOMPARE(next.size(), before.size());
}

void TestArchiveFaults::fileSystemWithoutLocks_data() {
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("usable");
    // What file systems that cannot lock answer: the archive is used unlocked.
    QTest::newRow("ENOLCK") << ENOLCK << true;
    QTest::newRow("EOPNOTSUPP") << EOPNOTSUPP << true;
    QTest::newRow("EINVAL") << EINVAL << true;
    QTest::newRow("ENOSYS") << ENOSYS << true;
    // Anything else is a failure of the archive.
    QTest::newRow("EIO") << EIO << false;
    QTest::newRow("EBADF") << EBADF << false;
}

void TestArchiveFaults::fileSystemWithoutLocks() {
    QFETCH(int, error);
    QFETCH(bool, usable);
    QVERIFY(writeFile(m_path, markedCards(0, 2)));
    ArchiveFaults faults;
    faults.failLocks(error);

    TArchivioSondaggi archive(m_path);
    archive.setLockTimeoutMs(0);
    archive.OpenOrCreate();
    const Outcome counted = attempt([&] { return archive.Count(); });
    QCOMPARE(counted.failed, !usable);
    if (!usable) {
        QVERIFY(!archive.isOpen());
        QCOMPARE(readFile(m_path), markedCards(0, 2));
        return;
    }
    QCOMPARE(counted.cardNumber, 2);
    QCOMPARE(archive.Append(markedCard(2)), 3);
    archive.WriteAt(0, markedCard(9));
    QCOMPARE(bytesOf(archive.ReadAt(0)), bytesOf(markedCard(9)));
    int scanned = 0;
    archive.ScanAll([&](const TSchedaSondaggio&, qint32) { return ++scanned > 0; });
    QCOMPARE(scanned, 3);
    archive.Close();
    QCOMPARE(readFile(m_path), markedCards(9, 1) + markedCards(1, 2));
}

void TestArchiveFaults::waitForAnotherCopysLockIsTold_data() {
    QTest::addColumn<int>("heldForMs");  // -1: held throughout; 0: not held at all
    QTest::addColumn<bool>("toldWaiting");
    QTest::newRow("lock released after 200 ms") << 200 << true;
    QTest::newRow("lock held past the timeout") << -1 << true;
    QTest::newRow("lock free") << 0 << false;
}

void TestArchiveFaults::waitForAnotherCopysLockIsTold() {
    QFETCH(int, heldForMs);
    QFETCH(bool, toldWaiting);
    QVERIFY(writeFile(m_path, markedCards(0, 2)));
    OtherOpen other(m_path);
    QVERIFY(other.isOpen());
    if (heldForMs != 0) QVERIFY(other.tryLock(F_WRLCK));

    std::atomic<bool> released{false};
    QStringList told;
    TArchivioSondaggi::setLockWaitHandler([&](bool waiting) {
        told << QString::fromLatin1(waiting ? "waiting" : "ended") +
                    QString::fromLatin1(released ? " after the release" : " while held");
    });

    TArchivioSondaggi archive(m_path);
    archive.setLockTimeoutMs(heldForMs < 0 ? 300 : 20000);
    archive.OpenOrCreate();
    std::thread releaser([&] {
        if (heldForMs <= 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(heldForMs));
        released = true;
        other.unlock();
    });
    const Outcome outcome = attempt([&] { return archive.Append(markedCard(2)); });
    releaser.join();

    QCOMPARE(outcome.failed, heldForMs < 0);
    if (!toldWaiting) {
        QCOMPARE(told, QStringList());
    } else if (heldForMs < 0) {
        QCOMPARE(told, QStringList({"waiting while held", "ended while held"}));
    } else {
        QCOMPARE(told, QStringList({"waiting while held", "ended after the release"}));
    }
    QCOMPARE(readFile(m_path), markedCards(0, outcome.failed ? 2 : 3));
}

QTEST_APPLESS_MAIN(TestArchiveFaults)
#include "tst_archivefaults.moc"
