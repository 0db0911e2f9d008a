/*
 * Checks the file-backed archive against real files in a temporary folder, mostly by comparing the
 * bytes on disk with cards that markedCard() builds from a number. The expected layout is plain:
 * whole 881-byte records one after another, with no header, where a shorter remainder at the end
 * counts as no card. An archive must be opened before it is used, and an operation that fails also
 * ends the access, so the tests reopen it before going on. Locking is tested from outside, first
 * with a second open of the same file that holds or tries a lock, then with two appender processes
 * writing to one archive.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QtTest>
#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <thread>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"
#include "reliability/UnprivilegedUser.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/OtherOpen.h"

namespace {

// Length of one card in the file. The offsets written out in the tests follow from it: card 1
// starts at 881, card 2 at 1762 and card 3 at 2643.
constexpr int kSize = 881;

// The operations as test data, so that one test body can be run for each of them through run().
enum class Op { Count, ReadAt, WriteAt, Append, ScanAll };

// Builds the exact content expected of a file holding cards first to first+count-1, since records
// follow each other without header or separator. A count of 0 gives no bytes, and markedCards(7,
// 1) is card 7 alone.
QByteArray markedCards(int first, int count) {
    QByteArray out;
    out.reserve(qsizetype(count) * kSize);
    for (int i = first; i < first + count; ++i) out += bytesOf(markedCard(i));
    return out;
}

// Performs one operation with fixed arguments and drops its result; callers look at exceptions,
// the file or the locks instead. ReadAt and WriteAt use index 0, so the file must hold at least
// one card, or they would fail for the index and not for the reason under test.
void run(TArchivioSondaggi& archive, Op op) {
    switch (op) {
        case Op::Count:
            archive.Count();
            break;
        case Op::ReadAt:
            archive.ReadAt(0);
            break;
        case Op::WriteAt:
            archive.WriteAt(0, markedCard(900));
            break;
        case Op::Append:
            archive.Append(markedCard(901));
            break;
        case Op::ScanAll:
            archive.ScanAll([](const TSchedaSondaggio&, qint32) { return true; });
            break;
    }
}

// Counts this process's open descriptors through /proc, so it works on Linux only. QDir::System
// lets entries that are not regular files be listed too. Only the difference between two calls
// means anything, because the process has other descriptors open as well.
int openDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

}  // namespace

// QTest keeps column values by their meta-type, so Op needs this for addColumn and QFETCH. The
// macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Op)

class TestArchiveFile : public QObject {
    Q_OBJECT

private slots:
    void init();

    void missingFileIsCreatedEmpty();
    void appendReadWriteAndCount();
    void partialRecordAtEndIsOverwritten();
    void writeAtRewritesOnlyItsRecord();
    void indexOutsideTheFile_data();
    void indexOutsideTheFile();
    void operationsNeedAnOpenArchive_data();
    void operationsNeedAnOpenArchive();
    void unusablePathIsRefused_data();
    void unusablePathIsRefused();
    void readOnlyFileIsRefused();
    void readOnlyFolderIsRefused();
    void readOnlyFileIsReadForReading();
    void readingCreatesNothing();
    void closingReleasesTheFile();

    void scanAllVisitsEveryCardInOrder();
    void scanAllStopsWhenVisitorSaysSo_data();
    void scanAllStopsWhenVisitorSaysSo();
    void scanAllOnEmptyArchive();

    void busyLockFailsAfterTimeout_data();
    void busyLockFailsAfterTimeout();
    void waitsWhileAnotherCopyHoldsTheLock();
    void locksAreReleasedAfterEachOperation_data();
    void locksAreReleasedAfterEachOperation();
    void visitorRunsWithoutTheLock();

    void twoProcessesAppendConcurrently();

private:
    // Kept out of the private slots, because QtTest would otherwise run it as a test of its own.
    void addOps();
    QString m_path;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest calls this before each test function and again before each data row. Assigning a new
// QTemporaryDir removes the previous one with its content, so no test sees another's file. m_path
// is only a name at this point: tests that need an existing archive write it themselves.
void TestArchiveFile::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_path = m_dir->filePath(QString::fromLatin1(ArchiveSettings::kFileName));
}

// One row per operation, shared by the tests that must hold for all of them. An operation added to
// Op needs a row here as well as a case in run().
void TestArchiveFile::addOps() {
    QTest::addColumn<Op>("op");
    QTest::newRow("Count") << Op::Count;
    QTest::newRow("ReadAt") << Op::ReadAt;
    QTest::newRow("WriteAt") << Op::WriteAt;
    QTest::newRow("Append") << Op::Append;
    QTest::newRow("ScanAll") << Op::ScanAll;
}

void TestArchiveFile::missingFileIsCreatedEmpty() {
    QVERIFY(!QFile::exists(m_path));
    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    QVERIFY(archive.isOpen());
    QVERIFY(QFile::exists(m_path));
    // A new archive is zero bytes long, so nothing such as a header may be written on creation.
    QCOMPARE(QFileInfo(m_path).size(), 0);
    QCOMPARE(archive.Count(), 0);
    archive.Close();
    QVERIFY(!archive.isOpen());
    QVERIFY(QFile::exists(m_path));
}

void TestArchiveFile::appendReadWriteAndCount() {
    {
        TArchivioSondaggi archive(m_path);
        archive.OpenOrCreate();
        // Append returns the card's number, counted from 1, while ReadAt and WriteAt take an index
        // counted from 0. The third card gets number 3 and is read back with index 2.
        QCOMPARE(archive.Append(markedCard(0)), 1);
        QCOMPARE(archive.Append(markedCard(1)), 2);
        QCOMPARE(archive.Append(markedCard(2)), 3);
        QCOMPARE(archive.Count(), 3);
        QCOMPARE(bytesOf(archive.ReadAt(1)), bytesOf(markedCard(1)));
        archive.WriteAt(1, markedCard(7));
        QCOMPARE(archive.Count(), 3);
        QCOMPARE(bytesOf(archive.ReadAt(1)), bytesOf(markedCard(7)));
        archive.Close();
    }
    // Index 1 was overwritten with card 7, so the file must hold cards 0, 7 and 2 in that order.
    QCOMPARE(readFile(m_path), markedCards(0, 1) + markedCards(7, 1) + markedCards(2, 1));

    // A later access, by another archive object, sees what the first one saved.
    TArchivioSondaggi again(m_path);
    again.OpenOrCreate();
    QCOMPARE(again.Count(), 3);
    QCOMPARE(bytesOf(again.ReadAt(2)), bytesOf(markedCard(2)));
    QCOMPARE(again.Append(markedCard(3)), 4);
}

void TestArchiveFile::partialRecordAtEndIsOverwritten() {
    const QByteArray three = markedCards(0, 3);
    // The file is 3 * 881 + 100 = 2743 bytes long, which makes three whole cards and a remainder
    // that must not be counted.
    QVERIFY(writeFile(m_path, three + QByteArray(100, '\xAB')));

    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), 3);
    QCOMPARE(QFileInfo(m_path).size(), 881 * 3 + 100);  // opening replaced nothing

    // The new card has to start at 3 * 881 = 2643, on top of the remainder. Added at the end of
    // the file instead, it would start at 2743 and every later record would be out of step; the
    // size check of 3524 bytes below would show it.
    QCOMPARE(archive.Append(markedCard(3)), 4);
    QCOMPARE(archive.Count(), 4);
    archive.Close();

    const QByteArray after = readFile(m_path);
    QCOMPARE(after.size(), 881 * 4);
    QCOMPARE(after.left(2643), three);
    QCOMPARE(after.mid(2643), bytesOf(markedCard(3)));
}

void TestArchiveFile::writeAtRewritesOnlyItsRecord() {
    const QByteArray before = markedCards(0, 5);
    QVERIFY(writeFile(m_path, before));

    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    // Index 1 covers bytes 881 to 1761, so the bytes before 881 and from 1762 on must stay as they
    // were.
    archive.WriteAt(1, markedCard(42));
    QCOMPARE(archive.Count(), 5);
    archive.Close();

    const QByteArray after = readFile(m_path);
    QCOMPARE(after.size(), before.size());
    QCOMPARE(after.left(881), before.left(881));
    QCOMPARE(after.mid(881, 881), bytesOf(markedCard(42)));
    QCOMPARE(after.mid(1762), before.mid(1762));
}

void TestArchiveFile::indexOutsideTheFile_data() {
    QTest::addColumn<int>("cards");
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("index");
    QTest::newRow("read -1") << 3 << false << -1;
    // With three cards the valid indexes are 0 to 2, so 3 is the first one outside.
    QTest::newRow("read count") << 3 << false << 3;
    QTest::newRow("read far") << 3 << false << 1000000;
    QTest::newRow("read empty archive") << 0 << false << 0;
    QTest::newRow("write -1") << 3 << true << -1;
    QTest::newRow("write count") << 3 << true << 3;
    QTest::newRow("write empty archive") << 0 << true << 0;
}

void TestArchiveFile::indexOutsideTheFile() {
    QFETCH(int, cards);
    QFETCH(bool, write);
    QFETCH(int, index);
    // A partial record after the last card is not a card either.
    const QByteArray before = markedCards(0, cards) + QByteArray(500, 'p');
    // The 500 extra bytes are there in the rows with 0 cards too. Index 0 then points at bytes
    // that exist but do not make a whole record, and must still be refused.
    QVERIFY(writeFile(m_path, before));

    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    if (write)
        QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.WriteAt(index, markedCard(9)));
    else
        QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.ReadAt(index));
    QVERIFY(!archive.isOpen());  // a failure ends the access
    QCOMPARE(readFile(m_path), before);
}

void TestArchiveFile::operationsNeedAnOpenArchive_data() {
    addOps();
}

void TestArchiveFile::operationsNeedAnOpenArchive() {
    QFETCH(Op, op);
    QVERIFY(writeFile(m_path, markedCards(0, 2)));
    TArchivioSondaggi archive(m_path);
    // The first round uses an archive never opened, the second one that was opened and closed
    // again. Both must throw, and the last check shows that WriteAt and Append changed nothing on
    // the way.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, run(archive, op));
    archive.OpenOrCreate();
    archive.Close();
    archive.Close();  // closing twice is harmless
    QVERIFY_THROWS_EXCEPTION(ArchiveError, run(archive, op));
    QCOMPARE(readFile(m_path), markedCards(0, 2));
}

// Refusals that hold for any user, root included.
void TestArchiveFile::unusablePathIsRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("path is a folder") << "folder";
    QTest::newRow("folder does not exist") << "no parent";
    QTest::newRow("path is a pipe") << "fifo";
}

void TestArchiveFile::unusablePathIsRefused() {
    QFETCH(QString, kind);
    QString path = m_path;
    if (kind == u"folder") {
        QVERIFY(QDir().mkdir(path));
    } else if (kind == u"no parent") {
        path = m_dir->filePath(QStringLiteral("missing/") + ArchiveSettings::kFileName);
    } else {
        // Nobody opens the other end of this pipe, so the refusal has to come without waiting for
        // one.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    }
    // Listed before the attempt so that a refused open can be shown to leave nothing behind, such
    // as a newly made "missing" folder.
    const QStringList before =
        QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);

    TArchivioSondaggi archive(path);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.OpenOrCreate());
    QVERIFY(!archive.isOpen());
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.Count());

    QCOMPARE(QDir(m_dir->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
    if (kind == u"folder") QVERIFY(QFileInfo(path).isDir());
}

void TestArchiveFile::readOnlyFileIsRefused() {
    if (::geteuid() == 0) QSKIP("permission bits do not stop root");
    const QByteArray before = markedCards(0, 2);
    QVERIFY(writeFile(m_path, before));
    QVERIFY(QFile::setPermissions(m_path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    TArchivioSondaggi archive(m_path);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.OpenOrCreate());
    QVERIFY(!archive.isOpen());
    QCOMPARE(readFile(m_path), before);
    QFile::setPermissions(m_path, QFile::ReadOwner | QFile::WriteOwner);
}

void TestArchiveFile::readOnlyFolderIsRefused() {
    if (::geteuid() == 0) QSKIP("permission bits do not stop root");
    const QString folder = m_dir->path();
    // Without write permission no file can be created in the folder, while the execute bit still
    // allows names in it to be looked up. The refusal therefore comes from creating the archive,
    // not from reaching the folder.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    TArchivioSondaggi archive(m_path);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.OpenOrCreate());
    QVERIFY(!archive.isOpen());
    QVERIFY(!QFile::exists(m_path));
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// A file the user may read but not write: opened for reading, every read works and every
// write is refused before it reaches the file.
void TestArchiveFile::readOnlyFileIsReadForReading() {
    // The 7 extra bytes tell two kinds of reading apart: Count and ScanAll must see 600 cards,
    // while CopyOut must hand over every byte, remainder included.
    const QByteArray before = markedCards(0, 600) + QByteArray(7, 'x');
    QVERIFY(writeFile(m_path, before));
    ReadOnlyFile readOnly(m_path, m_dir->path());
    if (!readOnly.usable()) QSKIP("cannot act as an unprivileged user");

    TArchivioSondaggi archive(m_path);
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.OpenOrCreate());
    archive.OpenForReading();
    QCOMPARE(archive.Count(), 600);
    QCOMPARE(bytesOf(archive.ReadAt(599)), bytesOf(markedCard(599)));
    qint32 seen = 0;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        if (bytesOf(card) == bytesOf(markedCard(number - 1))) ++seen;
        return true;
    });
    QCOMPARE(seen, 600);
    QByteArray copied;
    archive.CopyOut([&](QByteArrayView bytes) { copied += bytes; });
    QCOMPARE(copied, before);

    // Opens the archive afresh for each write, because the refusal before it closed the access.
    // Without that, the second write would throw merely for lack of an open archive and prove
    // nothing about read-only access.
    const auto refused = [&](const std::function<void()>& write) {
        archive.OpenForReading();
        QVERIFY_THROWS_EXCEPTION(ArchiveError, write());
        QVERIFY(!archive.isOpen());
    };
    refused([&] { archive.WriteAt(0, markedCard(900)); });
    refused([&] { archive.WriteAtIfUnchanged(0, markedCard(0), markedCard(900)); });
    refused([&] { archive.Append(markedCard(901)); });
    refused([&] { archive.ChangeMany([](CardsChange& change) { change.remove(0); }); });
    QCOMPARE(readFile(m_path), before);
    // The refused ChangeMany must not leave a journal beside the untouched archive either.
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(m_path)));
}

void TestArchiveFile::readingCreatesNothing() {
    TArchivioSondaggi archive(m_path);
    // Unlike OpenOrCreate, opening for reading must fail on a missing file and not create it.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, archive.OpenForReading());
    QVERIFY(!archive.isOpen());
    QVERIFY(!QFile::exists(m_path));
}

void TestArchiveFile::closingReleasesTheFile() {
    const int before = openDescriptors();
    {
        TArchivioSondaggi archive(m_path);
        archive.OpenOrCreate();
        archive.Append(markedCard(0));
        QCOMPARE(openDescriptors(), before + 1);
        archive.OpenOrCreate();  // a fresh access replaces the old one
        QCOMPARE(openDescriptors(), before + 1);
    }
    // Close was never called in the block above, so it is the destructor that has to release the
    // descriptor.
    QCOMPARE(openDescriptors(), before);

    TArchivioSondaggi failing(m_path);
    failing.OpenOrCreate();
    // The file holds one card, so index 5 fails, and that failure alone must release the
    // descriptor while the object still exists.
    QVERIFY_THROWS_EXCEPTION(ArchiveError, failing.ReadAt(5));
    QCOMPARE(openDescriptors(), before);
}

void TestArchiveFile::scanAllVisitsEveryCardInOrder() {
    // More cards than one read block holds, and a partial record at the end.
    const int cards = 5000;
    QVERIFY(writeFile(m_path, markedCards(0, cards) + QByteArray(500, 'p')));

    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    qint32 expected = 1;
    bool intact = true;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        // Card number n carries mark n - 1. The result is kept in a flag because QVERIFY leaves
        // the function with a plain return, which does not fit a visitor that returns bool.
        if (number != expected || bytesOf(card) != bytesOf(markedCard(number - 1))) intact = false;
        ++expected;
        return true;
    });
    QVERIFY(intact);
    QCOMPARE(expected - 1, cards);
    QVERIFY(archive.isOpen());
    QCOMPARE(archive.Count(), cards);
}

void TestArchiveFile::scanAllStopsWhenVisitorSaysSo_data() {
    QTest::addColumn<int>("stopAt");
    QTest::newRow("first card") << 1;
    QTest::newRow("inside the first block") << 1000;
    // This row and the next stop on either side of the block boundary, where a scan could most
    // easily stop one card early or go on into another block.
    QTest::newRow("last card of a block") << 4096;
    QTest::newRow("first card of the next block") << 4097;
    QTest::newRow("last card") << 5000;
}

void TestArchiveFile::scanAllStopsWhenVisitorSaysSo() {
    QFETCH(int, stopAt);
    QVERIFY(writeFile(m_path, markedCards(0, 5000)));
    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    int visits = 0;
    int wrongCards = 0;
    qint32 last = 0;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        ++visits;
        last = number;
        if (markOf(card) != number - 1) ++wrongCards;
        // Returning false ends the scan after the current card, which still counts as visited:
        // with stopAt 1 the visitor runs exactly once.
        return number < stopAt;
    });
    QCOMPARE(visits, stopAt);
    QCOMPARE(last, stopAt);
    QCOMPARE(wrongCards, 0);
}

void TestArchiveFile::scanAllOnEmptyArchive() {
    // One byte short of a record, the longest file that still holds no card.
    QVERIFY(writeFile(m_path, QByteArray(880, 'p')));
    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    int visits = 0;
    archive.ScanAll([&](const TSchedaSondaggio&, qint32) {
        ++visits;
        return true;
    });
    QCOMPARE(visits, 0);
    QCOMPARE(archive.Count(), 0);
}

// Each row names the lock held elsewhere, the operation tried against it and whether that
// operation must fail. Shared locks go together, so a reader elsewhere stops only WriteAt and
// Append.
void TestArchiveFile::busyLockFailsAfterTimeout_data() {
    QTest::addColumn<bool>("exclusive");
    QTest::addColumn<Op>("op");
    QTest::addColumn<bool>("blocked");
    // A save elsewhere (exclusive) holds up everything; a read elsewhere (shared) only saves.
    QTest::newRow("exclusive, Count") << true << Op::Count << true;
    QTest::newRow("exclusive, ReadAt") << true << Op::ReadAt << true;
    QTest::newRow("exclusive, ScanAll") << true << Op::ScanAll << true;
    QTest::newRow("exclusive, WriteAt") << true << Op::WriteAt << true;
    QTest::newRow("exclusive, Append") << true << Op::Append << true;
    QTest::newRow("shared, Count") << false << Op::Count << false;
    QTest::newRow("shared, ReadAt") << false << Op::ReadAt << false;
    QTest::newRow("shared, ScanAll") << false << Op::ScanAll << false;
    QTest::newRow("shared, WriteAt") << false << Op::WriteAt << true;
    QTest::newRow("shared, Append") << false << Op::Append << true;
}

void TestArchiveFile::busyLockFailsAfterTimeout() {
    QFETCH(bool, exclusive);
    QFETCH(Op, op);
    QFETCH(bool, blocked);
    const QByteArray before = markedCards(0, 2);
    QVERIFY(writeFile(m_path, before));

    OtherOpen other(m_path);
    QVERIFY(other.isOpen());
    QVERIFY(other.tryLock(exclusive ? F_WRLCK : F_RDLCK));

    TArchivioSondaggi archive(m_path);
    archive.setLockTimeoutMs(150);
    // Opening succeeds even while the other lock is held; the lock matters only once an operation
    // runs.
    archive.OpenOrCreate();
    if (blocked) {
        QElapsedTimer clock;
        clock.start();
        QVERIFY_THROWS_EXCEPTION(ArchiveError, run(archive, op));
        QVERIFY(clock.elapsed() >= 150);  // it waited for the lock before giving up
        QVERIFY(!archive.isOpen());
        QCOMPARE(readFile(m_path), before);
    } else {
        run(archive, op);
        QVERIFY(archive.isOpen());
    }

    other.unlock();
    // In the blocked rows the timeout ended the access, so the archive is opened again before
    // showing that the same operation works once the lock is gone.
    archive.OpenOrCreate();
    run(archive, op);
}

void TestArchiveFile::waitsWhileAnotherCopyHoldsTheLock() {
    QVERIFY(writeFile(m_path, markedCards(0, 2)));
    OtherOpen other(m_path);
    QVERIFY(other.tryLock(F_WRLCK));

    TArchivioSondaggi archive(m_path);
    // Far longer than the 200 ms for which the lock is held, so a slow machine does not turn the
    // wait into a timeout.
    archive.setLockTimeoutMs(20000);
    archive.OpenOrCreate();
    QElapsedTimer clock;
    clock.start();
    std::thread releaser([&other] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        other.unlock();
    });
    qint32 number = 0;
    // An exception must not leave the function before releaser is joined, since destroying a
    // joinable std::thread ends the program. If Append fails, number stays 0 and the comparison
    // after the join reports it.
    try {
        number = archive.Append(markedCard(2));
    } catch (const ArchiveError&) {
    }
    // Taken before join(), so that it measures Append and not the end of the thread. The clock
    // started before the thread did, so a save that really waited shows at least 200 ms.
    const qint64 waited = clock.elapsed();
    releaser.join();
    QCOMPARE(number, 3);
    QVERIFY2(waited >= 200, qPrintable(QStringLiteral("waited %1 ms").arg(waited)));
    QCOMPARE(readFile(m_path), markedCards(0, 3));
}

void TestArchiveFile::locksAreReleasedAfterEachOperation_data() {
    addOps();
}

void TestArchiveFile::locksAreReleasedAfterEachOperation() {
    QFETCH(Op, op);
    QVERIFY(writeFile(m_path, markedCards(0, 2)));
    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    run(archive, op);
    QVERIFY(archive.isOpen());

    OtherOpen other(m_path);
    // The archive is still open here, so success shows that a lock lasts for one operation and not
    // for the whole access.
    QVERIFY(other.tryLock(F_WRLCK));
    other.unlock();
}

// A slow visitor (a list being filled) must not hold up a save of another copy.
void TestArchiveFile::visitorRunsWithoutTheLock() {
    QVERIFY(writeFile(m_path, markedCards(0, 3)));
    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    OtherOpen other(m_path);
    int lockedInside = 0;
    archive.ScanAll([&](const TSchedaSondaggio&, qint32) {
        // An exclusive lock can be had only if the scan holds none, not even a shared one, while
        // the visitor runs. It is given back at once so that it cannot hold up the rest of the
        // scan or the next try.
        if (other.tryLock(F_WRLCK)) {
            ++lockedInside;
            other.unlock();
        }
        return true;
    });
    QCOMPARE(lockedInside, 3);
}

void TestArchiveFile::twoProcessesAppendConcurrently() {
    const int perProcess = 500;
    const QString go = m_path + QStringLiteral(".go");
    QProcess first, second;
    // The first appender saves cards 0 to 499 and the second 500 to 999, so a card's mark tells
    // which process wrote it. Without --retry, a single failed save ends the appender with exit
    // code 1 and fails the test.
    first.start(QStringLiteral(APPENDER_PATH),
                {m_path, QStringLiteral("0"), QString::number(perProcess), go});
    second.start(QStringLiteral(APPENDER_PATH),
                 {m_path, QString::number(perProcess), QString::number(perProcess), go});
    QVERIFY(first.waitForStarted());
    QVERIFY(second.waitForStarted());
    // The appenders only look whether this file exists, so it can be empty. It is written after
    // both processes have started, or the first could be done before the second begins.
    QVERIFY(writeFile(go, QByteArray()));  // both start appending together
    QVERIFY(first.waitForFinished(300000));
    QVERIFY(second.waitForFinished(300000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY2(first.exitCode() == 0, first.readAllStandardError().constData());
    QVERIFY2(second.exitCode() == 0, second.readAllStandardError().constData());

    TArchivioSondaggi archive(m_path);
    archive.OpenOrCreate();
    QCOMPARE(archive.Count(), 2 * perProcess);
    QCOMPARE(QFileInfo(m_path).size(), qint64(2 * perProcess) * 881);

    std::set<int> seen;
    int damaged = 0, repeated = 0, outOfOrder = 0, switches = 0;
    int lastOfProcess[2] = {-1, -1};
    int previousProcess = -1;
    archive.ScanAll([&](const TSchedaSondaggio& card, qint32) {
        const int index = markOf(card);
        // Sorts out marks outside 0 to 999 before the mark is used below to pick an element of
        // lastOfProcess.
        if (index < 0 || index >= 2 * perProcess || bytesOf(card) != bytesOf(markedCard(index))) {
            ++damaged;
            return true;
        }
        if (!seen.insert(index).second) ++repeated;
        // Integer division gives the writer: 499 / 500 is 0 and 500 / 500 is 1.
        const int process = index / perProcess;
        if (index < lastOfProcess[process]) ++outOfOrder;
        lastOfProcess[process] = index;
        // Counts the places where neighbouring cards come from different processes. Cards 0, 1,
        // 500, 2 make two switches; one process finishing before the other began would make just
        // one.
        if (previousProcess != -1 && process != previousProcess) ++switches;
        previousProcess = process;
        return true;
    });
    QCOMPARE(damaged, 0);
    QCOMPARE(repeated, 0);
    QCOMPARE(int(seen.size()), 2 * perProcess);
    QCOMPARE(outOfOrder, 0);  // each copy's cards keep the order in which it saved them
    // Otherwise the two copies did not actually run side by side and the test proved nothing.
    QVERIFY2(switches > 0, "the two appenders did not interleave");
}

// No application object is needed, because the waitFor calls of QProcess block without an event
// loop.
QTEST_APPLESS_MAIN(TestArchiveFile)
#include "tst_archivefile.moc"
