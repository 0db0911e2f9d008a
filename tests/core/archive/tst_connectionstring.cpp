// Connection strings in every form libpq reads, with their passwords left out for what is
// shown and a connect timeout and keepalives added for connecting: every other option kept as
// libpq reads it.
#include <QtTest>
#include <map>

#include "core/archive/SurveyArchive.h"
#include "core/archive/server/ConnectionString.h"

namespace {

using OptionSet = std::map<QByteArray, QByteArray>;

OptionSet setOf(const ConnectionString::Options& options) {
    return OptionSet(options.begin(), options.end());
}

OptionSet parsed(const QString& text) {
    const auto options = ConnectionString::parse(text);
    return options ? setOf(*options) : OptionSet{{"(libpq cannot read it)", text.toUtf8()}};
}

OptionSet setOf(const QStringList& pairs) {
    OptionSet out;
    for (const QString& pair : pairs) {
        const qsizetype at = pair.indexOf(u'=');
        out[pair.left(at).toUtf8()] = pair.mid(at + 1).toUtf8();
    }
    return out;
}

QString shown(const OptionSet& options) {
    QStringList out;
    for (const auto& [key, value] : options)
        out << QString::fromUtf8(key) + u'=' + QString::fromUtf8(value);
    return out.join(QStringLiteral(" | "));
}

}  // namespace

class TestConnectionString : public QObject {
    Q_OBJECT

private slots:
    // What the desk's environment says of the server is not in the rows that do not set it.
    void initTestCase() {
        for (const char* variable : {"PGHOST", "PGHOSTADDR", "PGSERVICE", "PGSSLMODE"})
            qunsetenv(variable);
    }

    // The forms of PostgreSQL's documentation ("Connection Strings"). `options`: what libpq reads
    // in each but the passwords; `passwords`: the passwords it holds (password, sslpassword).
    void everyForm_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QStringList>("passwords");
        // The sslmode added for connecting: verify-full where a host lies elsewhere and the
        // string names no mode; none ("") otherwise.
        QTest::addColumn<QByteArray>("addedMode");
        QTest::newRow("key=value")
            << "host=localhost port=5432 dbname=mydb connect_timeout=3"
            << QStringList{"host=localhost", "port=5432", "dbname=mydb", "connect_timeout=3"}
            << QStringList{} << QByteArray("");
        QTest::newRow("key=value, quoted values")
            << R"(host=localhost dbname='my db' user='o\'brien' password='p\\w d')"
            << QStringList{"host=localhost", "dbname=my db", "user=o'brien"}
            << QStringList{R"(p\w d)"} << QByteArray("");
        QTest::newRow("key=value, several hosts")
            << "host=localhost,host2 port=5432,5433 password=x sslpassword='chiave 2'"
            << QStringList{"host=localhost,host2", "port=5432,5433"} << QStringList{"x", "chiave 2"}
            << QByteArray("verify-full");
        QTest::newRow("service") << "service=valutiva" << QStringList{"service=valutiva"}
                                 << QStringList{} << QByteArray("verify-full");
        QTest::newRow("service with a password")
            << "service=valutiva password=segreta" << QStringList{"service=valutiva"}
            << QStringList{"segreta"} << QByteArray("verify-full");
        QTest::newRow("URI, nothing")
            << "postgresql://" << QStringList{} << QStringList{} << QByteArray("");
        QTest::newRow("URI, host and port")
            << "postgresql://localhost:5433" << QStringList{"host=localhost", "port=5433"}
            << QStringList{} << QByteArray("");
        QTest::newRow("URI, user and password")
            << "postgresql://user:secret@localhost/mydb"
            << QStringList{"user=user", "host=localhost", "dbname=mydb"} << QStringList{"secret"}
            << QByteArray("");
        QTest::newRow("URI, query parameters")
            << "postgresql://other@localhost/otherdb?connect_timeout=3&application_name=myapp"
            << QStringList{"user=other", "host=localhost", "dbname=otherdb", "connect_timeout=3",
                           "application_name=myapp"}
            << QStringList{} << QByteArray("");
        QTest::newRow("URI, several hosts")
            << "postgresql://host1:123,host2:456/somedb?target_session_attrs=any"
               "&application_name=myapp"
            << QStringList{"host=host1,host2", "port=123,456", "dbname=somedb",
                           "target_session_attrs=any", "application_name=myapp"}
            << QStringList{} << QByteArray("verify-full");
        QTest::newRow("URI, IPv6 host") << "postgresql://[2001:db8::1234]/database"
                                        << QStringList{"host=2001:db8::1234", "dbname=database"}
                                        << QStringList{} << QByteArray("verify-full");
        QTest::newRow("URI, socket folder as a parameter")
            << "postgresql:///dbname?host=/var/lib/postgresql"
            << QStringList{"dbname=dbname", "host=/var/lib/postgresql"} << QStringList{}
            << QByteArray("");
        QTest::newRow("URI, socket folder percent-encoded")
            << "postgresql://%2Fvar%2Flib%2Fpostgresql/dbname"
            << QStringList{"host=/var/lib/postgresql", "dbname=dbname"} << QStringList{}
            << QByteArray("");
        QTest::newRow("URI, socket folder and password percent-encoded")
            << "postgresql://valutiva:s%40g%2Freta@%2Ftmp%2Fpg%20x/valutiva?sslmode=disable"
            << QStringList{"user=valutiva", "host=/tmp/pg x", "dbname=valutiva", "sslmode=disable"}
            << QStringList{"s@g/reta"} << QByteArray("");
        QTest::newRow("URI, password as a parameter, keepalives off")
            << "postgres://u@h/db?password=secret&keepalives=0"
            << QStringList{"user=u", "host=h", "dbname=db", "keepalives=0"} << QStringList{"secret"}
            << QByteArray("verify-full");
    }
    void everyForm() {
        QFETCH(QString, text);
        QFETCH(QStringList, options);
        QFETCH(QStringList, passwords);
        QFETCH(QByteArray, addedMode);
        const OptionSet expected = setOf(options);
        QVERIFY(SurveyArchive::isServerLocation(text));

        OptionSet read = parsed(text);
        QStringList readPasswords;
        for (const char* key : {"password", "sslpassword"}) {
            if (read.count(key)) readPasswords << QString::fromUtf8(read[key]);
            read.erase(key);
        }
        QCOMPARE(shown(read), shown(expected));
        QCOMPARE(readPasswords, passwords);

        const QString without = ConnectionString::withoutPassword(text);
        QCOMPARE(shown(parsed(without)), shown(expected));
        for (const QString& password : passwords)
            QVERIFY2(!without.contains(password), qPrintable(without));
        if (passwords.isEmpty()) QCOMPARE(without, text);
        QVERIFY(SurveyArchive::isServerLocation(without));

        // Connecting keeps every option, passwords included, and adds only the defaults that
        // the string does not set.
        const std::optional<QString> connecting = ConnectionString::forConnecting(text);
        QVERIFY(connecting);
        OptionSet withDefaults = parsed(text);
        if (!addedMode.isEmpty()) withDefaults.emplace("sslmode", addedMode);
        for (const auto& [key, value] : ConnectionString::kDefaults)
            withDefaults.emplace(key, value);
        QCOMPARE(shown(parsed(*connecting)), shown(withDefaults));
    }

    // Where each string goes and which sslmode it connects with: verify-full for a host
    // elsewhere unless the string names a mode, whatever PGSSLMODE says; what libpq takes from
    // the environment counts where the string leaves it unset.
    void tlsByDefault_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<bool>("thisMachine");
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<bool>("unverified");
        const QStringList none;
        QTest::newRow("no host: the socket")
            << "postgresql:///valutiva" << none << true << QByteArray() << false;
        QTest::newRow("socket folder")
            << "postgresql:///v?host=/var/run/postgresql" << none << true << QByteArray() << false;
        QTest::newRow("abstract socket")
            << "host=@pg dbname=v" << none << true << QByteArray() << false;
        QTest::newRow("localhost") << "host=LocalHost" << none << true << QByteArray() << false;
        QTest::newRow("127.0.0.1")
            << "postgresql://127.0.0.1:5433/v" << none << true << QByteArray() << false;
        QTest::newRow("127.200.3.4") << "host=127.200.3.4" << none << true << QByteArray() << false;
        QTest::newRow("::1") << "postgresql://[::1]/v" << none << true << QByteArray() << false;
        QTest::newRow("IPv4 loopback as IPv6")
            << "hostaddr=::ffff:127.0.0.1" << none << true << QByteArray() << false;
        QTest::newRow("this machine, mode named")
            << "host=localhost sslmode=disable" << none << true << QByteArray("disable") << false;
        QTest::newRow("host name") << "postgresql://db.example.com/v" << none << false
                                   << QByteArray("verify-full") << false;
        QTest::newRow("address on the network")
            << "host=192.168.1.10" << none << false << QByteArray("verify-full") << false;
        QTest::newRow("128.0.0.1")
            << "host=128.0.0.1" << none << false << QByteArray("verify-full") << false;
        QTest::newRow("a name that starts as loopback")
            << "host=127.0.0.1.example.com" << none << false << QByteArray("verify-full") << false;
        QTest::newRow("::2") << "host=::2" << none << false << QByteArray("verify-full") << false;
        QTest::newRow("verify-ca named") << "postgresql://db/v?sslmode=verify-ca" << none << false
                                         << QByteArray("verify-ca") << false;
        for (const char* weak : {"disable", "allow", "prefer", "require", "verificato"}) {
            QTest::addRow("%s named", weak)
                << QStringLiteral("host=db sslmode=") + QLatin1String(weak) << none << false
                << QByteArray(weak) << true;
        }
        QTest::newRow("several hosts, one elsewhere")
            << "host=localhost,db.example.com" << none << false << QByteArray("verify-full")
            << false;
        QTest::newRow("several hosts, all here")
            << "host=/tmp,localhost,127.0.0.1" << none << true << QByteArray() << false;
        QTest::newRow("URI, several hosts, prefer")
            << "postgresql://localhost:5432,db.example.com:5432/v?sslmode=prefer" << none << false
            << QByteArray("prefer") << true;
        QTest::newRow("name elsewhere, address here (a tunnel)")
            << "host=db.example.com hostaddr=127.0.0.1" << none << true << QByteArray() << false;
        QTest::newRow("name here, address elsewhere")
            << "host=localhost hostaddr=10.0.0.5 sslmode=require" << none << false
            << QByteArray("require") << true;
        QTest::newRow("address alone")
            << "hostaddr=10.0.0.5" << none << false << QByteArray("verify-full") << false;
        QTest::newRow("lists of different lengths")
            << "host=localhost,localhost hostaddr=127.0.0.1" << none << false
            << QByteArray("verify-full") << false;
        QTest::newRow("an empty entry: the socket")
            << "host=/tmp, hostaddr=," << none << true << QByteArray() << false;
        QTest::newRow("service") << "service=valutiva" << none << false << QByteArray("verify-full")
                                 << false;
        QTest::newRow("service, address here")
            << "service=valutiva hostaddr=127.0.0.1" << none << true << QByteArray() << false;
        QTest::newRow("PGHOST elsewhere") << "dbname=v" << QStringList{"PGHOST=db.example.com"}
                                          << false << QByteArray("verify-full") << false;
        QTest::newRow("PGHOST ignored when the string names a host")
            << "host=/tmp" << QStringList{"PGHOST=db.example.com"} << true << QByteArray() << false;
        QTest::newRow("PGHOSTADDR elsewhere")
            << "host=localhost" << QStringList{"PGHOSTADDR=10.1.1.1"} << false
            << QByteArray("verify-full") << false;
        QTest::newRow("PGSERVICE") << "dbname=v" << QStringList{"PGSERVICE=valutiva"} << false
                                   << QByteArray("verify-full") << false;
        QTest::newRow("PGSSLMODE does not weaken")
            << "host=db.example.com" << QStringList{"PGSSLMODE=disable"} << false
            << QByteArray("verify-full") << false;
    }
    void tlsByDefault() {
        QFETCH(QString, text);
        QFETCH(QStringList, environment);
        QFETCH(bool, thisMachine);
        QFETCH(QByteArray, mode);
        QFETCH(bool, unverified);
        const auto restore = qScopeGuard([&] {
            for (const QString& pair : environment) qunsetenv(qPrintable(pair.section(u'=', 0, 0)));
        });
        for (const QString& pair : environment)
            qputenv(qPrintable(pair.section(u'=', 0, 0)), pair.section(u'=', 1).toUtf8());
        const std::optional<ConnectionString::Options> options = ConnectionString::parse(text);
        QVERIFY(options);
        QCOMPARE(ConnectionString::onlyThisMachine(*options), thisMachine);
        QCOMPARE(ConnectionString::sslMode(*options), mode);
        QCOMPARE(ConnectionString::unverified(*options), unverified);
        // The mode reaches libpq in the string itself, above what the environment says.
        const std::optional<QString> connecting = ConnectionString::forConnecting(text);
        QVERIFY(connecting);
        const OptionSet handed = parsed(*connecting);
        const auto it = handed.find("sslmode");
        QCOMPARE(it == handed.end() ? QByteArray() : it->second, mode);
    }

    // Any value, written back as key=value pairs, reads back the same.
    void anyValueReadsBack_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("spaces") << QByteArray(" a  b ");
        QTest::newRow("quotes and backslashes") << QByteArray(R"(it's \' \\ '')");
        QTest::newRow("signs of the syntax") << QByteArray("a=b c='d' ?&#%2F,");
        QTest::newRow("accented") << QByteArray("città perché");
    }
    void anyValueReadsBack() {
        QFETCH(QByteArray, value);
        const ConnectionString::Options options = {
            {"host", "/tmp/a b"}, {"dbname", value}, {"application_name", value}};
        const QString text = ConnectionString::build(options);
        QVERIFY(ConnectionString::isKeyValue(text));
        QCOMPARE(shown(parsed(text)), shown(setOf(options)));
    }

    // A string libpq cannot read is shown as one it cannot read either, without any of it:
    // the program never connects to libpq's defaults in its place.
    void unreadable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("secret");
        QTest::newRow("bad percent-encoding") << "postgresql://u:se%zzcret@h/db"
                                              << "cret";
        QTest::newRow("unterminated quote") << "host=h password='segreta"
                                            << "segreta";
        QTest::newRow("unknown keyword") << "host=h parola=segreta"
                                         << "segreta";
        QTest::newRow("unknown parameter") << "postgresql://h/db?parola=segreta"
                                           << "segreta";
    }
    void unreadable() {
        QFETCH(QString, text);
        QFETCH(QString, secret);
        QVERIFY(!ConnectionString::parse(text));
        QVERIFY(!ConnectionString::forConnecting(text));
        const QString without = ConnectionString::withoutPassword(text);
        QVERIFY2(!without.contains(secret), qPrintable(without));
        QVERIFY2(!ConnectionString::parse(without), qPrintable(without));
        QVERIFY(SurveyArchive::isServerLocation(without));
    }

    // Only a string libpq reads as key=value pairs names a server; a file's path does not.
    void keyValueOrPath_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("server");
        QTest::newRow("pairs") << "host=server dbname=valutiva" << true;
        QTest::newRow("file") << "Registro_Sondaggi.pro" << false;
        QTest::newRow("path with =") << "/dati/a=b/Registro_Sondaggi.pro" << false;
        QTest::newRow("Windows path") << R"(C:\Valutiva\Registro_Sondaggi.pro)" << false;
        QTest::newRow("empty") << "" << false;
    }
    void keyValueOrPath() {
        QFETCH(QString, text);
        QFETCH(bool, server);
        QCOMPARE(SurveyArchive::isServerLocation(text), server);
    }
};

QTEST_GUILESS_MAIN(TestConnectionString)
#include "tst_connectionstring.moc"
