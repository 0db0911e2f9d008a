// A restore of a backup made before an erasure or a retention makes those cards anonymous
// again, from the fingerprints the operations log keeps; the log and its key hold nothing of
// the customers; a missing or another key stops what it would let through.
#include <QtTest>

#include "core/safety/Backups.h"
#include "core/safety/ErasureFingerprints.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "support/SafetyFixture.h"

namespace {

using Kind = MaintenanceError::Kind;
constexpr qsizetype kSize = qsizetype(kRecordSize);

// Card `index`: every 7th one of "Mario Rossi" (spelt three ways), surveyed in 2024, the others
// of customers of their own, surveyed in 2026; each with contact details and texts.
TSchedaSondaggio card(quint64 index) {
    TSchedaSondaggio c = sampleCard(index);
    const bool mario = index % 7 == 3;
    const QStringList spellings = {QStringLiteral("Mario Rossi"), QStringLiteral("  mario rossi"),
                                   QStringLiteral("MARIO ROSSI ")};
    PutField(c.Cliente,
             mario ? spellings[qsizetype(index % 3)] : QStringLiteral("Cliente %1").arg(index));
    PutField(c.TelCel, QStringLiteral("333 77%1").arg(index, 5, 10, QLatin1Char('0')));
    PutField(c.Email, QStringLiteral("cliente%1@posta.example").arg(index));
    PutField(c.Feedback, QStringLiteral("Commento riservato numero %1").arg(index));
    PutField(c.Note, QStringLiteral("Nota riservata numero %1").arg(index));
    PutField(c.DataRit, mario ? QStringLiteral("10/05/2024") : QStringLiteral("10/05/2026"));
    return c;
}

QByteArray cards(int count) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes += SafetyFixture::bytesOf(card(quint64(i)));
    return bytes;
}

// One erasure: "customer" or "customer+texts" (Mario Rossi), "before" or "before+texts" (the
// cards surveyed before 2025).
void erase(const SafetyFixture& f, const QString& step) {
    const bool texts = step.endsWith(u"+texts");
    if (step.startsWith(u"customer"))
        Maintenance::anonymiseCustomer(f.context(), u"Mario Rossi", texts);
    else
        Maintenance::anonymiseBefore(f.context(), QDate(2025, 1, 1), texts);
}

Kind kindOf(const std::function<void()>& change) {
    try {
        change();
    } catch (const MaintenanceError& e) {
        return e.kind();
    }
    return Kind::Access;  // anything but the refusals the tests expect
}

QString keyFile(const SafetyFixture& f) {
    return ErasureFingerprints::keyPath(f.path);
}

}  // namespace

class TestErasureFingerprints : public QObject {
    Q_OBJECT

private slots:
    void restoreMakesThemAnonymousAgain_data();
    void restoreMakesThemAnonymousAgain();
    void aCardChangedAfterTheBackupIsLeftAlone();
    void theLogAndTheKeyHoldNothingOfTheCustomer();
    void aMissingOrAnotherKeyStopsTheChange_data();
    void aMissingOrAnotherKeyStopsTheChange();
    void noKeyIsNeededBeforeTheFirstErasure();
};

// The backup holds Mario Rossi's cards as they were; restored after the erasures, the archive is
// what the erasures left, byte for byte, and the count is told.
void TestErasureFingerprints::restoreMakesThemAnonymousAgain_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("tail");  // bytes of a partial card after the last whole one
    QTest::addColumn<QStringList>("steps");
    QTest::newRow("a customer") << 30 << 0 << QStringList{QStringLiteral("customer")};
    QTest::newRow("a customer, with the texts")
        << 30 << 0 << QStringList{QStringLiteral("customer+texts")};
    QTest::newRow("retention") << 30 << 0 << QStringList{QStringLiteral("before+texts")};
    QTest::newRow("retention, then the texts of the customer too")
        << 30 << 0 << QStringList{QStringLiteral("before"), QStringLiteral("customer+texts")};
    QTest::newRow("cards across the backup's blocks, a partial card at the end")
        << 2500 << 100 << QStringList{QStringLiteral("customer")};
}

void TestErasureFingerprints::restoreMakesThemAnonymousAgain() {
    QFETCH(int, count);
    QFETCH(int, tail);
    QFETCH(QStringList, steps);
    SafetyFixture f;
    const QByteArray old = cards(count) + QByteArray(tail, '\x5a');
    QVERIFY(f.write(f.path, old));
    const QString before = Maintenance::backupNow(f.context());
    for (const QString& step : std::as_const(steps)) erase(f, step);
    const QByteArray erased = f.archive();
    QVERIFY(erased != old);

    const Maintenance::Outcome outcome = Maintenance::restore(f.context(), before);
    QCOMPARE(f.archive(), erased);
    const int mario = (count + 3) / 7;  // the cards 4, 11, 18...
    QCOMPARE(outcome.erasedAgain, mario);
    QCOMPARE(outcome.count, count);
    QCOMPARE(outcome.partialBytes, qint64(tail));
    QVERIFY2(f.log().contains(QStringLiteral("; %1 schede rese di nuovo anonime\n").arg(mario)),
             qPrintable(f.log()));
    // The archive as it was before the restore is already anonymous: nothing to make again.
    QCOMPARE(Maintenance::restore(f.context(), outcome.backupPath).erasedAgain, 0);
    QCOMPARE(f.archive(), erased);
}

// Mario Rossi's card 4 was saved again after the backup (another telephone number) and then
// erased: the fingerprint is of the bytes it had then, so the backup's older card 4 is not
// touched. His card 11, unchanged since the backup, is made anonymous again.
void TestErasureFingerprints::aCardChangedAfterTheBackupIsLeftAlone() {
    SafetyFixture f;
    const QByteArray old = cards(14);
    QVERIFY(f.write(f.path, old));
    const QString before = Maintenance::backupNow(f.context());
    TSchedaSondaggio changed = SafetyFixture::cardAt(old, 3);
    PutField(changed.TelCel, QStringLiteral("333 0000000"));
    {
        TArchivioSondaggi archive(f.path);
        archive.OpenOrCreate();
        archive.WriteAt(3, changed);
    }
    QCOMPARE(Maintenance::anonymiseCustomer(f.context(), u"mario rossi", false).cards,
             (QList<qint32>{4, 11}));
    const QByteArray erased = f.archive();

    const Maintenance::Outcome outcome = Maintenance::restore(f.context(), before);
    QCOMPARE(outcome.erasedAgain, 1);
    const QByteArray restored = f.archive();
    QCOMPARE(restored.mid(3 * kSize, kSize), old.mid(3 * kSize, kSize));
    QCOMPARE(restored.mid(10 * kSize, kSize), erased.mid(10 * kSize, kSize));
    QCOMPARE(restored.left(3 * kSize), old.left(3 * kSize));
    QVERIFY(f.log().contains(QStringLiteral("; 1 scheda resa di nuovo anonima\n")));
}

// Neither the log nor the key holds any text of the customers made anonymous, as stored, in
// UTF-8 or in hexadecimal; the key lies beside the archive, readable by its owner alone, and
// is in no backup.
void TestErasureFingerprints::theLogAndTheKeyHoldNothingOfTheCustomer() {
    SafetyFixture f;
    const QByteArray old = cards(30);
    QVERIFY(f.write(f.path, old));
    Maintenance::anonymiseCustomer(f.context(), u"Mario Rossi", true);
    Maintenance::anonymiseBefore(f.context(), QDate(2026, 6, 1), true);
    const QByteArray log =
        SafetyFixture::read(f.dir.filePath(QStringLiteral("Registro_Operazioni.log")));
    QVERIFY(log.contains("\tImpronte\tchiave "));
    const QByteArray key = SafetyFixture::read(keyFile(f));
    QCOMPARE(key.size(), 32);
    for (qsizetype i = 0; i < 30; ++i) {
        const TSchedaSondaggio c = SafetyFixture::cardAt(old, i);
        for (const QString& text : {GetField(c.Cliente).trimmed(), GetField(c.TelCel),
                                    GetField(c.Email), GetField(c.Feedback), GetField(c.Note)}) {
            for (const QByteArray& form : {text.toUtf8(), text.toUtf8().toHex(), text.toLatin1()}) {
                QVERIFY2(!log.contains(form), form.constData());
                QVERIFY2(!key.contains(form), form.constData());
            }
        }
        QVERIFY(!log.contains(old.mid(i * kSize, kSize).toHex()));
    }
    QVERIFY(!log.contains(key.toHex()));
    QCOMPARE(QFileInfo(keyFile(f)).absolutePath(), QFileInfo(f.path).absolutePath());
#ifndef _WIN32
    QCOMPARE(QFile::permissions(keyFile(f)) & ~(QFile::ReadUser | QFile::WriteUser),
             QFile::ReadOwner | QFile::WriteOwner);
#endif
    for (const Backups::Entry& backup : Backups::list(f.path))
        QVERIFY(!SafetyFixture::read(backup.path).contains(key));
}

// Once the log holds fingerprints, a key that is missing, damaged or another one stops an
// erasure and a restore alike: nothing changed, no backup, no line; the message names the
// file. A new key would let an erased customer come back unseen.
void TestErasureFingerprints::aMissingOrAnotherKeyStopsTheChange_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QString() << QStringLiteral("manca il file della chiave");
    QTest::newRow("damaged") << QStringLiteral("corta")
                             << QStringLiteral("è danneggiato o non si può leggere");
    QTest::newRow("another key") << QStringLiteral("other")
                                 << QStringLiteral("non è quello con cui");
}

void TestErasureFingerprints::aMissingOrAnotherKeyStopsTheChange() {
    QFETCH(QString, key);
    QFETCH(QString, reason);
    SafetyFixture f;
    QVERIFY(f.write(f.path, cards(30)));
    const QString before = Maintenance::backupNow(f.context());
    Maintenance::anonymiseCustomer(f.context(), u"Mario Rossi", false);
    QVERIFY(QFile::remove(keyFile(f)));
    if (key == u"corta") QVERIFY(f.write(keyFile(f), QByteArray(5, 'k')));
    if (key == u"other") QVERIFY(f.write(keyFile(f), QByteArray(32, 'k')));
    const QByteArray archive = f.archive();
    const QString log = f.log();
    const QStringList backups = f.backups();

    QString message;
    try {
        Maintenance::restore(f.context(), before);
    } catch (const MaintenanceError& e) {
        QCOMPARE(e.kind(), Kind::FingerprintKey);
        message = e.message();
    }
    QVERIFY2(message.contains(reason), qPrintable(message));
    QVERIFY(message.contains(QDir::toNativeSeparators(keyFile(f))));
    QVERIFY(message.endsWith(u"l'archivio non è stato modificato."));
    QCOMPARE(f.archive(), archive);
    QCOMPARE(kindOf([&] { Maintenance::anonymiseBefore(f.context(), QDate(2027, 1, 1), false); }),
             Kind::FingerprintKey);
    QCOMPARE(f.archive(), archive);
    QCOMPARE(f.log(), log);
    QCOMPARE(f.backups(), backups);
}

// An archive never erased needs no key: a restore goes on without one and makes none; an
// erasure that changes nothing makes none either; the first one that changes a card does.
void TestErasureFingerprints::noKeyIsNeededBeforeTheFirstErasure() {
    SafetyFixture f;
    QVERIFY(f.write(f.path, cards(10)));
    const QString before = Maintenance::backupNow(f.context());
    QCOMPARE(Maintenance::restore(f.context(), before).erasedAgain, 0);
    QCOMPARE(Maintenance::anonymiseCustomer(f.context(), u"Nessuno", true).cards.size(), 0);
    QVERIFY(!QFileInfo::exists(keyFile(f)));
    QVERIFY(!f.log().contains(QStringLiteral("Impronte")));
    QCOMPARE(Maintenance::anonymiseCustomer(f.context(), u"Mario Rossi", true).cards.size(), 1);
    QVERIFY(QFileInfo::exists(keyFile(f)));
    // Every line keeps the log's four fields.
    const QStringList lines = f.log().split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) QCOMPARE(line.count(u'\t'), 3);
    QVERIFY(lines.last().startsWith(QStringLiteral("15/12/2026 10:00:00\tprova\tImpronte\t")));
}

QTEST_GUILESS_MAIN(TestErasureFingerprints)
#include "tst_erasurefingerprints.moc"
