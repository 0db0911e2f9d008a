// The register when the archive misbehaves: a save whose write or flush fails, and a lock that
// another copy of the program holds while the register reads.
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/record/SampleCards.h"
#include "core/settings/ArchiveSettings.h"
#include "support/ArchiveFaults.h"
#include "support/OtherOpen.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

constexpr int kRecord = 881;
const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kCustomer = QStringLiteral("Cliente Unico");

QByteArray sampleArchive(int cards) {
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) {
        const TSchedaSondaggio card = sampleCard(quint64(i));
        bytes += QByteArray(reinterpret_cast<const char*>(&card), kRecord);
    }
    return bytes;
}

// The card numbers of the cards of `customer` in the archive.
QList<int> cardsOf(const QByteArray& archive, const QString& customer) {
    QList<int> numbers;
    for (qsizetype at = 0; at + kRecord <= archive.size(); at += kRecord) {
        TSchedaSondaggio card;
        std::memcpy(&card, archive.constData() + at, kRecord);
        if (GetField(card.Cliente) == customer) numbers << int(at / kRecord) + 1;
    }
    return numbers;
}

}  // namespace

class TestRegisterArchive : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    QString archivePath() const {
        return m_env->file(QString::fromLatin1(ArchiveSettings::kFileName));
    }
    QByteArray archiveBytes() const {
        QFile file(archivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeArchive(const QByteArray& bytes) {
        QFile file(archivePath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmSondaggi()));
    }
    void cleanup() {
        TArchivioSondaggi::setLockWaitHandler(nullptr);
        while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
        destroyScreens();
        m_env.reset();
    }

    void failedSave_data() {
        QTest::addColumn<int>("shown");           // the card on the screen; 0 for a new card
        QTest::addColumn<QString>("fault");       // "flush", "write at once" or "write part way"
        QTest::addColumn<bool>("cutFails");       // the file cannot be cut back either
        QTest::addColumn<QString>("message");     // what the failed save shows
        QTest::addColumn<QString>("position");    // the number shown after it
        QTest::addColumn<QList<int>>("written");  // the cards holding the new card after it

        const QString access = Messages::kArchiveAccess;
        const QString unconfirmed = Messages::kSaveUnconfirmed;
        // A new card that failed is not in the archive: the message is true, and saving again
        // adds it once.
        QTest::newRow("new card, flush fails")
            << 0 << "flush" << false << access << "" << QList<int>{};
        QTest::newRow("new card, write fails part way")
            << 0 << "write part way" << false << access << "" << QList<int>{};
        // Unless it cannot be taken out: then it is shown under its number, so that saving
        // again rewrites it.
        QTest::newRow("new card, flush fails, file cannot be cut")
            << 0 << "flush" << true << unconfirmed << "4" << QList<int>{4};
        QTest::newRow("shown card, flush fails")
            << 2 << "flush" << false << unconfirmed << "2" << QList<int>{2};
        QTest::newRow("shown card, write fails at once")
            << 2 << "write at once" << false << access << "2" << QList<int>{};
    }
    void failedSave() {
        QFETCH(int, shown);
        QFETCH(QString, fault);
        QFETCH(bool, cutFails);
        QFETCH(QString, message);
        QFETCH(QString, position);
        QFETCH(QList<int>, written);
        auto* f = screens().frmSondaggi();
        writeArchive(sampleArchive(3));
        if (shown > 0) f->VisualizzaScheda(sampleCard(quint64(shown - 1)), shown);
        f->txtProdotto->setText(QStringLiteral("Consulenza fiscale"));
        f->txtDipendente->setText(QStringLiteral("Bianchi"));
        f->txtCliente->setText(kCustomer);
        {
            ArchiveFaults faults;
            faults.spareJournal();
            if (fault == u"flush")
                faults.failFlushes(EIO);
            else
                faults.failWritesAfter(fault == u"write at once" ? 0 : 300, ENOSPC);
            if (cutFails) faults.failTruncates(EIO);
            click(f->cmdSalva);
        }
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), message);
        QCOMPARE(f->lblPosizione->text(), position);
        QByteArray archive = archiveBytes();
        QCOMPARE(archive.size() / kRecord, qsizetype(written.contains(4) ? 4 : 3));
        QCOMPARE(cardsOf(archive, kCustomer), written);

        // Saving again once the disk answers keeps one copy of the card.
        m_env->messages.clear();
        click(f->cmdSalva);
        const bool rewrites = !position.isEmpty();
        QCOMPARE(m_env->lastMessage(), rewrites ? kChangesSaved : kCardSaved);
        const int number = rewrites ? position.toInt() : 4;
        QCOMPARE(f->lblPosizione->text(), QString::number(number));
        archive = archiveBytes();
        QCOMPARE(archive.size() / kRecord, qsizetype(shown > 0 ? 3 : 4));
        QCOMPARE(cardsOf(archive, kCustomer), QList<int>{number});
    }

    // Browsing while another copy saves for a long time: the wait cursor shows until the lock
    // is free, then the card.
    void waitCursorWhileAnotherCopyHoldsTheLock() {
        writeArchive(sampleArchive(3));
        installArchiveWaitCursor();
        const TArchivioSondaggi::LockWaitHandler shown = TArchivioSondaggi::lockWaitHandler();
        QVERIFY(shown);
        QStringList cursors;
        TArchivioSondaggi::setLockWaitHandler([&](bool waiting) {
            shown(waiting);
            const QCursor* cursor = QGuiApplication::overrideCursor();
            cursors << QStringLiteral("%1: %2").arg(waiting ? "waiting" : "ended",
                                                    !cursor ? "normal"
                                                    : cursor->shape() == Qt::WaitCursor
                                                        ? "wait cursor"
                                                        : "other cursor");
        });

        OtherOpen other(archivePath());
        QVERIFY(other.tryLock(F_WRLCK));
        std::thread releaser([&other] {
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            other.unlock();
        });
        click(screens().frmSondaggi()->cmdUltimo);
        releaser.join();

        QCOMPARE(cursors, QStringList({"waiting: wait cursor", "ended: normal"}));
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QStringLiteral("3"));

        // A part of a scan waiting on a thread of its own leaves the cursor alone.
        std::thread part([&shown] { shown(true); });
        part.join();
        QVERIFY(!QGuiApplication::overrideCursor());
    }
};

QTEST_MAIN(TestRegisterArchive)
#include "tst_registerarchive.moc"
