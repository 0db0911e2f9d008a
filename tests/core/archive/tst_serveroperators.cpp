// Operators who sign in at the archive's server with their own name and password, and what the
// server's groups let each do: whatever the desk offers, the server refuses what a group lacks.
#include <QFile>
#include <QtTest>
#include <memory>

#include "core/archive/ArchiveOperator.h"
#include "core/archive/ArchiveTrash.h"
#include "core/archive/server/ServerArchive.h"
#include "support/MarkedCard.h"
#include "support/TestServer.h"

namespace {

// The operators of the test, one per group (and one in none); their passwords are the test's.
struct Operator {
    // Both texts are read through QLatin1String, so they must stay within Latin-1. The data rows
    // and some SQL below repeat them as literals and have to change with them.
    const char* name;
    const char* password;
    QStringList groups;
};

const Operator kOperator{"anna", "Anna-pass-1", {QStringLiteral("valutiva_operatori")}};
const Operator kManager{"bruno", "Bruno-pass-2", {QStringLiteral("valutiva_responsabili")}};
const Operator kPrivacy{"carla", "Carla-pass-3", {QStringLiteral("valutiva_privacy")}};
// In no group: this role can log in, but is refused even the saving of a card. The password test
// also borrows it and gives it its first password back.
const Operator kNobody{"dario", "Dario-pass-4", {}};

// Gives the data rows, which carry a name alone, the password to log in with. A name not in the
// list yields dario.
const Operator& operatorNamed(const QString& name) {
    for (const Operator* o : {&kOperator, &kManager, &kPrivacy, &kNobody}) {
        if (name == QLatin1String(o->name)) return *o;
    }
    return kNobody;
}

}  // namespace

// Lets OperatorRights travel through a test's data column and QFETCH; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(OperatorRights)

class TestServerOperators : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Made once and shared by the tests up to the last, which makes a database of its own. A test
    // that adds a card here removes it again, so the three cards of initTestCase stay.
    QString m_database;
    // The location as a desk would hold it. The role a connection works as depends on whether an
    // operator is signed in at the time.
    QString m_uri;

    // The cards' bytes and count, as the administrator reads them.
    QString contents() {
        // The cards are hashed in the order of their positions, since without ORDER BY the same
        // rows could give another digest. string_agg over no rows is NULL, which coalesce turns
        // into an empty text. The count and the digest come back as one text, for comparing before
        // and after a statement.
        return m_server->query(
            QStringLiteral("SELECT count(*), coalesce(md5(string_agg(scheda, ''::bytea ORDER BY "
                           "posizione)), '') FROM valutiva_schede"),
            m_database);
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        // A skip in initTestCase skips the whole class, so a machine without a server reports no
        // failures.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        m_database = m_server->freshArchiveDatabase();
        QVERIFY(!m_database.isEmpty());
        m_uri = m_server->uri(m_database);
        for (const Operator* o : {&kOperator, &kManager, &kPrivacy, &kNobody})
            QVERIFY2(m_server->addOperator(QLatin1String(o->name), QLatin1String(o->password),
                                           o->groups),
                     qPrintable(m_server->output()));
        // The rows with a wrong or missing password depend on this: a server that trusts its
        // connections would let anna in whatever password was given.
        QVERIFY(m_server->requirePasswords());
        ServerArchive archive(m_uri);
        archive.OpenOrCreate();
        // Nobody is signed in yet, so these three saves go into the audit trail under the
        // location's own role and stay out of the rows later looked up for anna.
        for (int i = 0; i < 3; ++i) archive.Append(markedCard(i));
        archive.Close();
    }
    // Qt Test runs this after each data row, failed ones included. The sign-in outlives the
    // archive objects, so without this the next row would work as the operator of the last one.
    void cleanup() { ArchiveOperator::signOut(); }

    void signInRefusesAWrongNameOrPassword_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        // A valid password, but bruno's: the server must check it against the name given.
        QTest::newRow("wrong password") << "anna"
                                        << "Bruno-pass-2";
        QTest::newRow("no password") << "anna"
                                     << "";
        QTest::newRow("unknown name") << "zeno"
                                      << "Anna-pass-1";
        // An empty name must be refused too, not quietly replaced by the location's own role.
        QTest::newRow("no name") << ""
                                 << "Anna-pass-1";
    }
    void signInRefusesAWrongNameOrPassword() {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QVERIFY_THROWS_EXCEPTION(ArchiveSignInRefused,
                                 ArchiveOperator::signIn(m_uri, name, password));
        QVERIFY(!ArchiveOperator::signedIn());
        // The desk's reads go on as the location's own role: nothing of the refused sign-in.
        ServerArchive archive(m_uri);
        archive.OpenOrCreate();
        QCOMPARE(archive.Count(), 3);
    }

    void anOperatorSignedInWorksAsThemselves() {
        ArchiveOperator::signIn(m_uri, QStringLiteral("anna"), QStringLiteral("Anna-pass-1"));
        QCOMPARE(ArchiveOperator::signedIn(), std::optional<QString>(QStringLiteral("anna")));
        ServerArchive archive(m_uri);
        archive.OpenOrCreate();
        // Append returns the card's number, counted from 1, while ReadAt, WriteAtIfUnchanged and
        // remove take an index from 0. With three cards there already, added is 4 and the card is
        // read at 3.
        const qint32 added = archive.Append(markedCard(7));
        QCOMPARE(markOf(archive.ReadAt(added - 1)), 7);
        // The second argument is the card expected at that place and the third the one to put
        // there. The stored card still carries mark 7, so the overwrite goes through and leaves
        // the second entry in the trail.
        archive.WriteAtIfUnchanged(added - 1, markedCard(7), markedCard(8));
        archive.Close();
        // Each save was the operator's, from this desk, and nobody else's.
        QCOMPARE(m_server->query(QStringLiteral("SELECT string_agg(operazione || ' ' || ruolo, ', '"
                                                " ORDER BY voce) FROM valutiva_registro"
                                                " WHERE ruolo = 'anna'"),
                                 m_database),
                 QStringLiteral("Salvataggio anna, Sovrascrittura anna"));
        // DISTINCT folds both entries into one line, so a second workstation name would make the
        // comparison fail.
        QCOMPARE(m_server->query(QStringLiteral("SELECT DISTINCT postazione FROM valutiva_registro"
                                                " WHERE ruolo = 'anna'"),
                                 m_database),
                 QSysInfo::machineHostName());
        ServerArchive admin(m_server->uri(m_database));
        // Signing out before the archive is opened makes the removal run under the location's own
        // role, as anna's group may not delete cards. It brings the archive back to three cards.
        ArchiveOperator::signOut();
        admin.OpenOrCreate();
        admin.ChangeMany([&](CardsChange& change) { change.remove(added - 1); });
    }

    void rightsFollowTheGroups_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<OperatorRights>("rights");
        // The flags are filled by position, in the order OperatorRights declares its fields, so a
        // change of that order shifts these rows. Each group here has all the rights of the one
        // before it and more.
        QTest::newRow("operatori") << "anna" << OperatorRights{true, false, false, false};
        QTest::newRow("responsabili") << "bruno" << OperatorRights{true, true, true, false};
        QTest::newRow("privacy") << "carla" << OperatorRights{true, true, true, true};
        QTest::newRow("no group") << "dario" << OperatorRights{};
    }
    void rightsFollowTheGroups() {
        QFETCH(QString, name);
        QFETCH(OperatorRights, rights);
        ArchiveOperator::signIn(m_uri, name, QLatin1String(operatorNamed(name).password));
        QCOMPARE(ArchiveOperator::rights(m_uri), rights);
    }

    void thePasswordChangesOnTheServerEncrypted() {
        const QString name = QStringLiteral("dario");
        const QString first = QLatin1String(kNobody.password);
        const QString second = QStringLiteral("Nuova-parola-9");
        // ALTER SYSTEM writes the setting to a file and the server takes it up at the reload, so
        // both come before the first password change, which has to appear in the log.
        QVERIFY(m_server->psql(QStringLiteral("ALTER SYSTEM SET log_statement = 'all'")));
        QVERIFY(m_server->reload());
        ArchiveOperator::signIn(m_uri, name, first);
        // The current password is still the first, so giving the second in its place must be
        // refused, although dario is already signed in.
        QVERIFY_THROWS_EXCEPTION(ArchiveSignInRefused,
                                 ArchiveOperator::changePassword(m_uri, second, second));
        ArchiveOperator::changePassword(m_uri, first, second);
        ArchiveOperator::signOut();
        QVERIFY_THROWS_EXCEPTION(ArchiveSignInRefused, ArchiveOperator::signIn(m_uri, name, first));
        ArchiveOperator::signIn(m_uri, name, second);
        // Back to the first password, because later rows log dario in with kNobody.password.
        ArchiveOperator::changePassword(m_uri, second, first);
        // Asks for the stored form of the password, not the password itself; "t" is how psql
        // prints a boolean true.
        QCOMPARE(m_server->query(QStringLiteral(
                     "SELECT rolpassword LIKE 'SCRAM-SHA-256$%' FROM pg_authid WHERE "
                     "rolname = 'dario'")),
                 QStringLiteral("t"));
        QVERIFY(m_server->psql(QStringLiteral("ALTER SYSTEM RESET log_statement")));
        QVERIFY(m_server->reload());
        // The server logged every statement: the ALTER ROLE came with the encrypted value alone.
        QFile log(m_server->logPath());
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        // This has to be found first: an empty log would pass the two checks that follow.
        QVERIFY(logged.contains("ALTER ROLE \"dario\" PASSWORD 'SCRAM-SHA-256$"));
        QVERIFY(!logged.contains(second.toUtf8()));
        // The whole log is searched, so no statement logged earlier may hold this password either.
        // The role was made in initTestCase, before every statement was logged.
        QVERIFY(!logged.contains(first.toUtf8()));
    }

    // Statements an operator might send the server directly, each refused for the groups named
    // and leaving the cards as they were.
    void theServerRefusesWhatAGroupLacks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        // Refused to all four operators, even carla with every right, because the tables are to be
        // changed through the server's functions alone. Setting scheda to itself would alter
        // nothing and is refused all the same: the permission counts, not the effect. Eleven
        // statements for four names make 44 rows.
        const QStringList direct = {
            QStringLiteral("DELETE FROM valutiva_schede"),
            QStringLiteral("UPDATE valutiva_schede SET posizione = posizione + 10"),
            QStringLiteral("UPDATE valutiva_schede SET scheda = scheda"),
            QStringLiteral("TRUNCATE valutiva_schede"),
            QStringLiteral("INSERT INTO valutiva_schede (posizione, scheda) SELECT 99, scheda FROM "
                           "valutiva_schede LIMIT 1"),
            QStringLiteral("SELECT * FROM valutiva_chiave"),
            QStringLiteral("SELECT * FROM valutiva_cestino"),
            QStringLiteral("DELETE FROM valutiva_registro"),
            QStringLiteral("SELECT valutiva_scrivi_registro('Eliminazione', NULL, 1, '', NULL, "
                           "false)"),
            QStringLiteral("SELECT valutiva_anonima(scheda, true) FROM valutiva_schede"),
            QStringLiteral("CREATE TABLE valutiva_altro (x int)"),
        };
        for (const char* name : {"anna", "bruno", "carla", "dario"}) {
            for (const QString& sql : direct)
                QTest::addRow("%s: %s", name, qPrintable(sql)) << QString::fromLatin1(name) << sql;
        }
        const QString deletion = QStringLiteral("SELECT valutiva_elimina(1)");
        const QString erasure = QStringLiteral(
            "SELECT valutiva_anonimizza('Anonimizzazione cliente', '{1,2,3}', true, NULL)");
        // Both statements go in one call, because a temporary table lives no longer than the
        // session that made it.
        const QString restore = QStringLiteral(
            "CREATE TEMP TABLE valutiva_ripristino (LIKE valutiva_schede); SELECT "
            "valutiva_ripristina('x')");
        const QString putBack = QStringLiteral("SELECT valutiva_rimetti(1)");
        const QString trash = QStringLiteral("SELECT * FROM valutiva_cestino_elenco()");
        const QString audit = QStringLiteral("SELECT * FROM valutiva_registro");
        // Used for dario alone, since anna's group may save cards.
        const QString save = QStringLiteral(
            "SELECT valutiva_sovrascrivi(1, NULL, scheda, cerca_datarit, cerca_meserit, "
            "cerca_prodotto, cerca_datapro, cerca_dipendente, cerca_operatore, cerca_cliente, "
            "cerca_telcel, cerca_feedback, cerca_note) FROM valutiva_schede WHERE posizione = 2");
        for (const QString& sql : {deletion, erasure, restore, putBack, trash, audit})
            QTest::addRow("anna: %s", qPrintable(sql)) << QStringLiteral("anna") << sql;
        // Deletion and the audit trail are left out here, as bruno's group has both. Carla has no
        // row of this kind: she appears among the direct statements only.
        for (const QString& sql : {erasure, restore, putBack, trash})
            QTest::addRow("bruno: %s", qPrintable(sql)) << QStringLiteral("bruno") << sql;
        for (const QString& sql : {save, deletion, erasure, restore, putBack, trash, audit})
            QTest::addRow("dario: %s", qPrintable(sql)) << QStringLiteral("dario") << sql;
    }
    void theServerRefusesWhatAGroupLacks() {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        const QString before = contents();
        // The trail is counted as well, so a refused statement that still left an entry would be
        // noticed.
        const QString trail =
            m_server->query(QStringLiteral("SELECT count(*) FROM valutiva_registro"), m_database);
        QVERIFY(
            !m_server->psqlAs(name, QLatin1String(operatorNamed(name).password), sql, m_database));
        // The statement must fail for want of a right; a mistyped name or a syntax error would
        // also make psql fail, but with none of these texts. The first and the last are
        // PostgreSQL's own wording.
        QVERIFY2(m_server->output().contains(QLatin1String("permission denied")) ||
                     m_server->output().contains(QLatin1String("is not in group")) ||
                     m_server->output().contains(QLatin1String("must be owner")),
                 qPrintable(m_server->output()));
        QCOMPARE(contents(), before);
        QCOMPARE(
            m_server->query(QStringLiteral("SELECT count(*) FROM valutiva_registro"), m_database),
            trail);
    }

    // The same statements pass for the groups that have the right (the cards then changed).
    void theServerLetsAGroupDoWhatItMay_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sql");
        QTest::newRow("operatori read") << "anna"
                                        << "SELECT count(*) FROM valutiva_schede";
        QTest::newRow("responsabili audit") << "bruno"
                                            << "SELECT count(*) FROM valutiva_registro";
        // Carla reads the trash through this function, while selecting from valutiva_cestino
        // directly is refused to her above.
        QTest::newRow("privacy trash") << "carla"
                                       << "SELECT * FROM valutiva_cestino_elenco()";
    }
    void theServerLetsAGroupDoWhatItMay() {
        QFETCH(QString, name);
        QFETCH(QString, sql);
        QVERIFY2(
            m_server->psqlAs(name, QLatin1String(operatorNamed(name).password), sql, m_database),
            qPrintable(m_server->output()));
    }

    // An archive made again (init run twice) keeps its audit trail, and nobody, not even its
    // owner, changes a row of it.
    void theAuditTrailStaysAsWritten_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("update") << "UPDATE valutiva_registro SET ruolo = 'x'";
        QTest::newRow("delete") << "DELETE FROM valutiva_registro";
        QTest::newRow("truncate") << "TRUNCATE valutiva_registro";
    }
    void theAuditTrailStaysAsWritten() {
        QFETCH(QString, sql);
        // The second init comes before the first reading of the trail, so the check for a count of
        // zero ("0|") is what shows that it did not empty the trail. The two readings then compare
        // the trail across the refused statement.
        ServerArchive(m_uri).Init();
        const QString before =
            m_server->query(QStringLiteral("SELECT count(*), md5(string_agg(ruolo || operazione, "
                                           "',' ORDER BY voce)) FROM valutiva_registro"),
                            m_database);
        QVERIFY(!before.startsWith(QLatin1String("0|")));
        // Run without an operator's name, so it is not a group's missing permission that stops it;
        // the message checked next is the trail's own refusal.
        QVERIFY(!m_server->psql(sql, m_database));
        QVERIFY2(m_server->output().contains(QLatin1String("never changed")),
                 qPrintable(m_server->output()));
        QCOMPARE(m_server->query(QStringLiteral("SELECT count(*), md5(string_agg(ruolo || "
                                                "operazione, ',' ORDER BY voce)) FROM "
                                                "valutiva_registro"),
                                 m_database),
                 before);
    }

    // The administrator of the set-up guide is no superuser: a role that may create roles and
    // owns the database. As that role, init makes the archive, every change of the privacy
    // group passes and is recorded as its own, and an operator it makes and puts in a group
    // saves cards and is refused the rest.
    void anAdministratorWhoIsNoSuperuserRunsTheArchive() {
        // The setting holds for the session, so it comes ahead of CREATE ROLE in the same call for
        // the password to be stored as SCRAM.
        QVERIFY2(
            m_server->psql(QStringLiteral("SET password_encryption = 'scram-sha-256'; CREATE "
                                          "ROLE capo LOGIN CREATEROLE PASSWORD 'Capo-pass-5'")),
            qPrintable(m_server->output()));
        // CREATE DATABASE cannot run inside a transaction block, so it stays in a call of its own.
        QVERIFY(m_server->psql(QStringLiteral("CREATE DATABASE capo OWNER capo")));
        const QString uri = m_server->uri(QStringLiteral("capo"));
        ArchiveOperator::signIn(uri, QStringLiteral("capo"), QStringLiteral("Capo-pass-5"));
        ServerArchive admin(uri);
        admin.Init();
        admin.OpenOrCreate();
        for (int i = 0; i < 4; ++i) admin.Append(markedCard(i));
        // The cards carry marks 0, 1, 2, 3. Removing index 1 sends mark 1, card number 2, to the
        // trash and moves the rest up to 0, 2, 3. Index 1 is then mark 2, which is why the
        // customer erased next is taken from markedCard(2).
        admin.ChangeMany([](CardsChange& change) { change.remove(1); });
        const QString customer = GetField(markedCard(2).Cliente);
        admin.ChangeMany([&](CardsChange& change) {
            // Names the purpose of the change, which the trail then records as "Anonimizzazione
            // cliente" and not as an overwrite.
            change.describe({ChangePurpose::Kind::CustomerErasure, customer, false, {}});
            TSchedaSondaggio erased = change.readAt(1);
            PutField(erased.Cliente, QStringLiteral("Anonimo"));
            change.writeAt(1, erased);
        });
        const QList<TrashedCard> trash = ArchiveTrash::list(uri);
        QCOMPARE(trash.size(), 1);
        QCOMPARE(trash.front().formerNumber, 2);
        // The card returns at the end, as number 4, not to its former place 2. The erased card
        // therefore stays at index 1, where it is read below.
        QCOMPARE(ArchiveTrash::putBack(uri, trash.front().id), 4);
        QCOMPARE(admin.Count(), 4);
        QCOMPARE(GetField(admin.ReadAt(1).Cliente), QStringLiteral("Anonimo"));
        admin.Close();
        // Seven entries, one for each act: four saves, the deletion, the erasure and the return
        // from the trash.
        QCOMPARE(m_server->query(QStringLiteral("SELECT string_agg(operazione || ' ' || ruolo, ', '"
                                                " ORDER BY voce) FROM valutiva_registro"),
                                 QStringLiteral("capo")),
                 QStringLiteral("Salvataggio capo, Salvataggio capo, Salvataggio capo, Salvataggio "
                                "capo, Eliminazione capo, Anonimizzazione cliente capo, "
                                "Ripristino dal cestino capo"));

        // Run as capo, so it shows that a role without superuser rights can both make an operator
        // and put it in a group.
        QVERIFY2(m_server->psqlAs(QStringLiteral("capo"), QStringLiteral("Capo-pass-5"),
                                  QStringLiteral("SET password_encryption = 'scram-sha-256'; "
                                                 "CREATE ROLE elena LOGIN PASSWORD 'Elena-pass-6' "
                                                 "IN ROLE valutiva_operatori"),
                                  QStringLiteral("capo")),
                 qPrintable(m_server->output()));
        // Takes over from capo without a sign-out between; the archive opened next works as elena.
        ArchiveOperator::signIn(uri, QStringLiteral("elena"), QStringLiteral("Elena-pass-6"));
        ServerArchive desk(uri);
        desk.OpenOrCreate();
        QCOMPARE(desk.Append(markedCard(5)), 5);
        desk.Close();
        for (const char* sql : {"DELETE FROM valutiva_schede", "SELECT valutiva_elimina(1)",
                                "SELECT * FROM valutiva_registro"}) {
            QVERIFY(!m_server->psqlAs(QStringLiteral("elena"), QStringLiteral("Elena-pass-6"),
                                      QLatin1String(sql), QStringLiteral("capo")));
        }
        // Four cards and elena's one: neither the DELETE nor valutiva_elimina took any away.
        QCOMPARE(m_server->query(QStringLiteral("SELECT count(*) FROM valutiva_schede"),
                                 QStringLiteral("capo")),
                 QStringLiteral("5"));
    }
};

QTEST_GUILESS_MAIN(TestServerOperators)
#include "tst_serveroperators.moc"
