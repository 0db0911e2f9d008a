// valutiva-archive run as administrators and scheduled jobs run it: each command on an archive
// of three cards, what it prints, its exit status and the archive afterwards.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#ifdef Q_OS_LINUX
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#endif

#include "core/safety/Backups.h"
#include "core/safety/Maintenance.h"
#include "reliability/UnprivilegedUser.h"
#include "support/CsvRows.h"
#include "support/FindTestCards.h"
#include "support/RefusedBackups.h"
#include "support/SafetyFixture.h"
#include "support/ToolRun.h"

using namespace Qt::StringLiterals;

namespace {
constexpr qsizetype kSize = qsizetype(kRecordSize);

using Run = ToolRun;

Run runTool(const QStringList& args) {
    return runProgram(QStringLiteral(TOOL_PATH), args);
}

#ifdef Q_OS_LINUX
// A file system of its own, a few megabytes in memory, on `folder` while it lives.
class SmallDisk {
public:
    explicit SmallDisk(const QString& folder) : m_folder(QFile::encodeName(folder)) {
        if (::mount("tmpfs", m_folder.constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                    "size=4m,mode=0700") == 0)
            m_mounted = true;
        else
            m_error = QString::fromLocal8Bit(std::strerror(errno));
    }
    ~SmallDisk() {
        if (m_mounted) ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    QString error() const { return m_error; }
    qint64 free() const {
        struct statvfs s {};
        return ::statvfs(m_folder.constData(), &s) == 0 ? qint64(s.f_bavail) * qint64(s.f_frsize)
                                                        : -1;
    }
    // A file that leaves about `bytes` free.
    bool fillUpTo(const QString& file, qint64 bytes) const {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly)) return false;
        const QByteArray block(4096, 'x');
        while (free() - block.size() >= bytes) {
            if (f.write(block) != block.size() || !f.flush()) return false;
        }
        return true;
    }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    QString m_error;
};
#endif
}  // namespace

class TestArchiveTool : public QObject {
    Q_OBJECT

private slots:
    void command_data();
    void command();
    void backupAndRestore();
    void restoreAfterAnErasure();
    void restoreRefusesWhatIsNoArchive_data();
    void restoreRefusesWhatIsNoArchive();
    void readOnlyArchive_data();
    void readOnlyArchive();
    void exportCards_data();
    void exportCards();
    void exportGuardsFormulas_data();
    void exportGuardsFormulas();
    void exportOnAFullDisk_data();
    void exportOnAFullDisk();
};

// "%A" stands for the archive, "%C" for the first card's customer. `cards`: the archive's
// cards afterwards (-1: no archive).
void TestArchiveTool::command_data() {
    // command() tests only for "damaged" and "none"; another text gives three intact cards.
    QTest::addColumn<QString>("archive");  // "3 cards", "damaged", "none"
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");  // on standard output, or on standard error if failed
    QTest::addColumn<int>("cards");

    const QString three = QStringLiteral("3 cards");
    // Splits at every space, so no argument written in the text can hold one. A customer's name is
    // therefore appended as an element of its own.
    const auto args = [](const char* text) { return QString::fromUtf8(text).split(u' '); };
    QTest::newRow("delete") << three << args("delete %A 2") << 0
                            << QStringLiteral(
                                   "Scheda 2 eliminata: ora l'archivio contiene 2 schede.\n")
                            << 2;
    QTest::newRow("delete beyond the last")
        << three << args("delete %A 4") << 1
        << QStringLiteral("Attenzione: la scheda 4 non esiste: l'archivio contiene 3 schede.\n")
        << 3;
    QTest::newRow("delete not a number")
        << three << args("delete %A due") << 1
        << QStringLiteral("Attenzione: due non è un numero di scheda.\n") << 3;
    // The blanks around %C reach the tool inside the argument, and one card must still be found,
    // so the name has to match without them. The inner parentheses make << append to the argument
    // list; without them it would fill the row's next column.
    QTest::newRow("anonymise") << three
                               << (args("anonymise %A --customer") << QStringLiteral(" %C ")) << 0
                               << QStringLiteral("1\n") << 3;
    QTest::newRow("anonymise with texts")
        << three << (args("anonymise %A --with-texts --customer") << QStringLiteral("%C")) << 0
        << QStringLiteral("1\n") << 3;
    // A customer without cards is not an error: the count is 0 and so is the exit status.
    QTest::newRow("anonymise nobody")
        << three << args("anonymise %A --customer Nessuno") << 0 << QStringLiteral("0\n") << 3;
    QTest::newRow("anonymise without customer")
        << three << args("anonymise %A") << 2
        << QStringLiteral("Attenzione: manca l'opzione --customer.\n") << 3;
    // The limit lies after the dates of all three cards, so all are counted; they stay in the
    // archive, which still holds 3.
    QTest::newRow("retain") << three << args("retain %A --before 01/01/2100 --with-texts") << 0
                            << QStringLiteral("3\n") << 3;
    // Well formed, but 2023 is not a leap year: the day has to be checked against the calendar,
    // not just its digits.
    QTest::newRow("retain not a real day")
        << three << args("retain %A --before 29/02/2023") << 1
        << QStringLiteral("Attenzione: la data 29/02/2023 non esiste.\n") << 3;
    QTest::newRow("retain not a date")
        << three << args("retain %A --before ieri") << 1
        << QStringLiteral("Attenzione: la data ieri non esiste.\n") << 3;
    QTest::newRow("verify") << three << args("verify %A") << 0
                            << QStringLiteral("Schede: 3\nSchede danneggiate: 0\n") << 3;
    // Damage gives exit status 1, yet the report is a result and goes to standard output. The five
    // stray bytes are reported apart and not counted as a fourth card.
    QTest::newRow("verify damaged")
        << QStringLiteral("damaged") << args("verify %A") << 1
        << QStringLiteral(
               "Schede: 3\nSchede danneggiate: 1\nScheda danneggiata: 2\n"
               "Byte di una scheda incompleta alla fine: 5\n")
        << 3;
    // A missing archive has to be reported in the same words by each of these commands, and none
    // may create it. In the last one the backup is missing too, and the archive is the one named.
    for (const char* command : {"backup %A", "delete %A 1", "anonymise %A --customer X",
                                "retain %A --before 01/01/2020", "verify %A", "restore %A %A"}) {
        // The command is passed as the argument for %s because its own %A would be read as a
        // conversion in a format string.
        QTest::addRow("%s, no archive", command)
            << QStringLiteral("none") << args(command) << 1
            << QStringLiteral("Attenzione: l'archivio %A non esiste.\n") << -1;
    }
    QTest::newRow("unknown command")
        << three << args("compact %A") << 2
        << QStringLiteral("Attenzione: comando sconosciuto: compact\n") << 3;
    QTest::newRow("export without a file")
        << three << args("export %A") << 2
        << QStringLiteral("Attenzione: indicare il file da scrivere (.xlsx o .csv).\n") << 3;
    QTest::newRow("export, no archive")
        << QStringLiteral("none") << args("export %A %A.csv") << 1
        << QStringLiteral("Attenzione: l'archivio %A non esiste.\n") << -1;
}

void TestArchiveTool::command() {
    QFETCH(QString, archive);
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QFETCH(int, cards);
    SafetyFixture f;
    QByteArray bytes = SafetyFixture::cards(3);
    if (archive == u"damaged") {
        // Offset kSize + 192 is byte 192 of the second card, which is why the report names card 2.
        bytes[kSize + 192] = '\x40';  // a customer's length beyond the field
        bytes += "12345";
    }
    // With "none" the path stays without a file, and cards = -1 checks that afterwards.
    if (archive != u"none") QVERIFY(f.write(f.path, bytes));
    const QString customer = GetField(sampleCard(0).Cliente);
    // The placeholders are filled in after the split, so a path or a name with spaces remains one
    // argument.
    for (QString& a : args)
        a.replace(QStringLiteral("%A"), f.path).replace(QStringLiteral("%C"), customer);
    printed.replace(QStringLiteral("%A"), f.path);

    QProcess tool;
    tool.start(QStringLiteral(TOOL_PATH), args);
    // False when the tool could not be started as well as when it runs for over a minute.
    QVERIFY(tool.waitForFinished(60000));
    // Checked before the exit code, which means nothing after a crash.
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    // QVERIFY2 rather than QCOMPARE, so that a wrong status shows what the tool said.
    QVERIFY2(tool.exitCode() == exitCode, qPrintable(out + err));
    // The damaged archive is the one case with a non-zero status whose text is on standard output.
    // Other failures are compared by their start only, so more lines may follow the message.
    if (exitCode == 0 || archive == u"damaged") {
        QCOMPARE(out, printed);
    } else {
        QVERIFY2(err.startsWith(printed), qPrintable(err));
    }
    if (cards < 0) {
        QVERIFY(!QFile::exists(f.path));
        return;
    }
    // Whole division drops an incomplete card: three cards and 5 bytes give 3.
    QCOMPARE(f.archive().size() / kSize, cards);
    if (exitCode != 0) QCOMPARE(f.archive(), bytes);  // a refusal changes nothing
    // Output "1" picks the rows in which a card was changed; "Nessuno" prints 0 and is left out.
    if (args[0] == u"anonymise" && out == u"1\n") {
        TSchedaSondaggio first;
        // Copied into a real card, since the byte array promises no alignment for the structure.
        std::memcpy(&first, f.archive().constData(), sizeof first);
        QCOMPARE(GetField(first.Cliente), QStringLiteral("Anonimo"));
    }
}

void TestArchiveTool::backupAndRestore() {
    SafetyFixture f;
    // The backup keeps every byte, a partial card at the end too, and so does the restore.
    const QByteArray old = SafetyFixture::cards(3) + QByteArray(3, '\x01');
    QVERIFY(f.write(f.path, old));
    QProcess tool;
    tool.start(QStringLiteral(TOOL_PATH), {QStringLiteral("backup"), f.path});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    const QString backup = QString::fromUtf8(tool.readAllStandardOutput()).trimmed();
    QVERIFY2(backup.startsWith(QDir::toNativeSeparators(
                 f.dir.filePath(QStringLiteral("Backup/Registro_Sondaggi_")))),
             qPrintable(backup));
    QCOMPARE(SafetyFixture::read(backup), old);

    QVERIFY(f.write(f.path, SafetyFixture::cards(1, 40)));
    tool.start(QStringLiteral(TOOL_PATH), {QStringLiteral("restore"), f.path, backup});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 0);
    QCOMPARE(f.archive(), old);
    QVERIFY(tool.readAllStandardOutput().startsWith(
        "Archivio ripristinato: ora contiene 3 schede.\n"
        "La copia terminava con 3 byte di una scheda incompleta, ripristinati "));
    QVERIFY(f.log().contains(QStringLiteral("\tRipristino\t")));

    tool.start(QStringLiteral(TOOL_PATH),
               {QStringLiteral("restore"), f.path, f.dir.filePath(QStringLiteral("nessuna.pro"))});
    QVERIFY(tool.waitForFinished(60000));
    QCOMPARE(tool.exitCode(), 1);
    QVERIFY(tool.readAllStandardError().startsWith("Attenzione: la copia di sicurezza "));
    QCOMPARE(f.archive(), old);
}

// A backup made before `anonymise`, restored: the customer's cards are anonymous again, and
// the tool says how many.
void TestArchiveTool::restoreAfterAnErasure() {
    SafetyFixture f;
    QByteArray old;
    for (quint64 i = 0; i < 5; ++i) {
        TSchedaSondaggio card = sampleCard(i);
        if (i % 2 == 0) PutField(card.Cliente, QStringLiteral("Rossi Mario"));
        old += SafetyFixture::bytesOf(card);
    }
    QVERIFY(f.write(f.path, old));
    const auto run = [&](const QStringList& args) {
        QProcess tool;
        tool.start(QStringLiteral(TOOL_PATH), args);
        if (!tool.waitForFinished(60000) || tool.exitCode() != 0) return QString();
        return QString::fromUtf8(tool.readAllStandardOutput());
    };
    const QString backup = run({QStringLiteral("backup"), f.path}).trimmed();
    QVERIFY(!backup.isEmpty());
    QCOMPARE(run({QStringLiteral("anonymise"), f.path, QStringLiteral("--customer"),
                  QStringLiteral("rossi mario")}),
             QStringLiteral("3\n"));
    const QByteArray erased = f.archive();
    const QString said = run({QStringLiteral("restore"), f.path, backup});
    QVERIFY2(said.startsWith(QStringLiteral("Archivio ripristinato: ora contiene 5 schede.\n"
                                            "3 schede rese di nuovo anonime: ")),
             qPrintable(said));
    QCOMPARE(f.archive(), erased);
}

// A file that is no archive given to `restore`: the archive of 300 cards keeps every byte, no
// backup is made and no line is logged; the message says what is wrong with the file.
void TestArchiveTool::restoreRefusesWhatIsNoArchive_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    for (const RefusedBackup& refused : refusedBackups())
        QTest::newRow(refused.name) << refused.bytes << refused.message;
}

void TestArchiveTool::restoreRefusesWhatIsNoArchive() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SafetyFixture f;
    const QByteArray current = SafetyFixture::cards(300);
    QVERIFY(f.write(f.path, current));
    const QString given = f.dir.filePath(QStringLiteral("appunti.txt"));
    QVERIFY(f.write(given, bytes));
    QProcess tool;
    tool.start(QStringLiteral(TOOL_PATH), {QStringLiteral("restore"), f.path, given});
    QVERIFY(tool.waitForFinished(60000));
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == 1, qPrintable(err));
    QCOMPARE(err, message.arg(given) + u'\n');
    QCOMPARE(tool.readAllStandardOutput(), QByteArray());
    QCOMPARE(f.archive(), current);
    QVERIFY(f.backups().isEmpty());
    QVERIFY(!f.log().contains(QStringLiteral("Ripristino")));
}

// An auditor's copy that may be read but not written: the commands that only read it work,
// and it keeps every byte. `args` follow the command; "%A" stands for the archive, "%O" for a
// folder the auditor may write in.
void TestArchiveTool::readOnlyArchive_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("printed");  // "%O" as above; empty: a backup's path
    QTest::newRow("verify") << QStringList{u"verify"_s, u"%A"_s}
                            << u"Schede: 3\nSchede danneggiate: 0\n"_s;
    QTest::newRow("export") << QStringList{u"export"_s, u"%A"_s, u"%O/tutte.csv"_s} << u"3\n"_s;
    QTest::newRow("export, find filter")
        << QStringList{u"export"_s, u"%A"_s, u"%O/filtro.xlsx"_s, u"Cliente=rossi"_s} << u"2\n"_s;
    QTest::newRow("backup") << QStringList{u"backup"_s, u"%A"_s} << QString();
    QTest::newRow("copy") << QStringList{u"copy"_s, u"%A"_s, u"%O/copia.pro"_s}
                          << u"Schede copiate: 3\n"_s;
}

void TestArchiveTool::readOnlyArchive() {
    QFETCH(QStringList, args);
    QFETCH(QString, printed);
    SafetyFixture f;
    writeArchive(f.path, {registerCard(u"Rossi Mario"_s, u"Stufa"_s),
                          registerCard(u"Bianchi Anna"_s, u"Caldaia"_s),
                          registerCard(u"Rossi Paola"_s, u"Caldaia"_s)});
    const QByteArray archive = f.archive();
    // Where the auditor may write: a folder of its own, the backups' folder and the log.
    const QString outFolder = f.dir.filePath(u"uscita"_s);
    const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    for (const QString& folder : {outFolder, f.dir.filePath(u"Backup"_s)}) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, everyone));
    }
    const QString log = f.dir.filePath(u"Registro_Operazioni.log"_s);
    QVERIFY(f.write(log, QByteArray()));
    QVERIFY(QFile::setPermissions(log, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::WriteGroup | QFile::ReadOther |
                                           QFile::WriteOther));
    for (QString& a : args)
        a.replace(QStringLiteral("%A"), f.path).replace(QStringLiteral("%O"), outFolder);

    // The auditor runs a copy of the tool of its own: the build's folder may be closed to
    // other users (a checkout in a folder of mode 0700).
    QTemporaryDir toolDir;
    QVERIFY(toolDir.isValid());
    // The user keeps the test's groups: the group's bits count for it too.
    const auto runnable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(toolDir.path(), runnable));
    const QString toolCopy = toolDir.filePath(u"valutiva-archive"_s);
    QVERIFY(QFile::copy(QStringLiteral(TOOL_PATH), toolCopy));
    QVERIFY(QFile::setPermissions(toolCopy, runnable));

    QProcess tool;
    tool.setWorkingDirectory(f.dir.path());
    {
        ReadOnlyFile readOnly(f.path, f.dir.path());
        if (!readOnly.usable()) QSKIP("cannot act as an unprivileged user");
        tool.setChildProcessModifier(&ReadOnlyFile::childAsTheUser);
        tool.start(toolCopy, args);
        QVERIFY(tool.waitForFinished(60000));
    }
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == 0, qPrintable(out + err));
    QCOMPARE(f.archive(), archive);
    if (args[0] == u"backup") {
        QCOMPARE(SafetyFixture::read(out.trimmed()), archive);
    } else {
        QCOMPARE(out, printed);
    }
    if (args[0] == u"export" && args[2].endsWith(u".csv"))
        QCOMPARE(csvCustomers(args[2]),
                 (QStringList{u"Rossi Mario"_s, u"Bianchi Anna"_s, u"Rossi Paola"_s}));
    if (args[0] == u"copy") QCOMPARE(SafetyFixture::read(args[2]), archive);
}

// Starts a QCoreApplication only, so no display is needed.
QTEST_GUILESS_MAIN(TestArchiveTool)
#include "tst_archivetool.moc"

// The export on an archive of four cards: three surveyed (two of them Rossi), one never
// surveyed. `args` follow "export ARCHIVE"; "%D" stands for the archive's folder. `customers`:
// the cards in the written CSV file, in order; for a workbook only the count printed is read.
void TestArchiveTool::exportCards_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");  // on standard output, or the start of the error
    QTest::addColumn<QStringList>("customers");

    const auto args = [](const char* text) { return QString::fromUtf8(text).split(u' '); };
    // Without a filter the card that was never surveyed, Rossini Carlo, is left out.
    QTest::newRow("every surveyed card")
        << args("%D/tutte.csv") << 0 << QStringLiteral("3\n")
        << QStringList{u"Rossi Mario"_s, u"Bianchi Anna"_s, u"Rossi Paola"_s};
    // With a filter that card is included. The text matches regardless of capitals and anywhere in
    // the field, so ROSSI also finds Rossini, and the ending .CSV is accepted in capitals.
    QTest::newRow("find filter, surveyed or not")
        << args("%D/rossi.CSV Cliente=ROSSI") << 0 << QStringLiteral("3\n")
        << QStringList{u"Rossi Mario"_s, u"Rossi Paola"_s, u"Rossini Carlo"_s};
    // Both filters must hold: Rossi Mario has a Stufa and Bianchi Anna is no Rossi, which leaves
    // one card.
    QTest::newRow("two filters") << args("%D/due.csv Cliente=rossi Prodotto=caldaia") << 0
                                 << QStringLiteral("1\n") << QStringList{u"Rossi Paola"_s};
    QTest::newRow("filter matching nothing")
        << args("%D/nessuna.csv Note=assente") << 0 << QStringLiteral("0\n") << QStringList{};
    QTest::newRow("workbook") << args("%D/tutte.xlsx") << 0 << QStringLiteral("3\n")
                              << QStringList{};
    QTest::newRow("other ending")
        << args("%D/tutte.xls") << 2
        << QStringLiteral("Attenzione: il file %D/tutte.xls non termina con .xlsx o .csv.")
        << QStringList{};
    QTest::newRow("not a filter field")
        << args("%D/x.csv Nome=rossi") << 2
        << QStringLiteral("Attenzione: \"Nome\" non è un campo di ricerca.") << QStringList{};
    // Only the opening word is compared, so the reason given for the failed writing is left open.
    QTest::newRow("folder missing")
        << args("%D/manca/x.csv") << 1 << QStringLiteral("Attenzione: ") << QStringList{};
}

void TestArchiveTool::exportCards() {
    QFETCH(QStringList, args);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QFETCH(QStringList, customers);
    SafetyFixture f;
    TSchedaSondaggio never = registerCard(u"Rossini Carlo"_s, u"Stufa"_s);
    // An empty DataRit is what makes a card count as never surveyed.
    PutField(never, Campo::DataRit, QString());
    writeArchive(f.path, {registerCard(u"Rossi Mario"_s, u"Stufa"_s),
                          registerCard(u"Bianchi Anna"_s, u"Caldaia"_s),
                          registerCard(u"Rossi Paola"_s, u"Caldaia"_s), never});
    // Kept to show that an export, successful or not, leaves the archive unchanged.
    const QByteArray archive = f.archive();
    const QString folder = f.dir.path();
    for (QString& a : args) a.replace(QStringLiteral("%D"), folder);
    printed.replace(QStringLiteral("%D"), folder);

    QProcess tool;
    // The fixed part goes in front here, so args[0] remains the file to write in the checks below.
    tool.start(QStringLiteral(TOOL_PATH), QStringList{u"export"_s, f.path} + args);
    QVERIFY(tool.waitForFinished(60000));
    const QString out = QString::fromUtf8(tool.readAllStandardOutput());
    const QString err = QString::fromUtf8(tool.readAllStandardError());
    QVERIFY2(tool.exitCode() == exitCode, qPrintable(out + err));
    QCOMPARE(f.archive(), archive);
    if (exitCode != 0) {
        QVERIFY2(err.startsWith(printed), qPrintable(err));
        // A refused or failed export must not leave a file behind.
        QVERIFY(!QFile::exists(args[0]));
        return;
    }
    QCOMPARE(out, printed);
    if (args[0].endsWith(u".xlsx")) {
        // A workbook is a ZIP package, and these are the first two bytes of one; its cells are not
        // read.
        QCOMPARE(SafetyFixture::read(args[0]).left(2), QByteArray("PK"));
    } else {
        QCOMPARE(csvCustomers(args[0]), customers);
    }
}

// A CSV value that a spreadsheet would run as a formula is written after a single quote, as
// the screens write it; --exact, wherever it comes after the file, writes it as stored. A
// workbook holds text cells and takes --exact without a change.
void TestArchiveTool::exportGuardsFormulas_data() {
    QTest::addColumn<QStringList>("args");  // after "export ARCHIVE"; %D: the folder
    QTest::addColumn<QByteArray>("cells");  // Cliente and TelCel, in the CSV file
    QTest::newRow("guarded") << QStringList{u"%D/x.csv"_s}
                             << QByteArray(
                                    ";\"'=HYPERLINK(\"\"http://x.it\"\")\";'+39 333 1234567;");
    QTest::newRow("exact") << QStringList{u"%D/x.csv"_s, u"--exact"_s}
                           << QByteArray(";\"=HYPERLINK(\"\"http://x.it\"\")\";+39 333 1234567;");
    QTest::newRow("exact, after a filter")
        << QStringList{u"%D/x.csv"_s, u"Prodotto=stufa"_s, u"--exact"_s}
        << QByteArray(";\"=HYPERLINK(\"\"http://x.it\"\")\";+39 333 1234567;");
    QTest::newRow("workbook, exact") << QStringList{u"%D/x.xlsx"_s, u"--exact"_s} << QByteArray();
}

void TestArchiveTool::exportGuardsFormulas() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, cells);
    SafetyFixture f;
    TSchedaSondaggio card = registerCard(u"=HYPERLINK(\"http://x.it\")"_s, u"Stufa"_s);
    PutField(card, Campo::TelCel, u"+39 333 1234567"_s);
    writeArchive(f.path, {card});
    for (QString& a : args) a.replace(QStringLiteral("%D"), f.dir.path());
    const Run run = runTool(QStringList{u"export"_s, f.path} + args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(run.out, u"1\n"_s);
    const QByteArray file = SafetyFixture::read(args[0]);
    if (cells.isEmpty()) {
        QCOMPARE(file.left(2), QByteArray("PK"));
        return;
    }
    QVERIFY2(file.contains(cells), file.constData());
}

// On a real file system that fills up part-way (the archive elsewhere), with less room than
// each file needs: the export fails, says so in Italian and why, prints none of
// libxlsxwriter's own lines, and leaves the older file as it was and nothing of its own. With
// the room back, the same export is written whole. Needs the right to mount a file system
// (root, as CI runs): skipped otherwise.
void TestArchiveTool::exportOnAFullDisk_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("percent");  // the room left, of the size of the whole file
    for (const char* file : {"schede.xlsx", "schede.csv"}) {
        for (int percent : {0, 5, 25, 50, 75, 95})
            QTest::addRow("%s, %d%% of its size free", file, percent)
                << QString::fromLatin1(file) << percent;
    }
}

void TestArchiveTool::exportOnAFullDisk() {
#ifndef Q_OS_LINUX
    QSKIP("a small file system is mounted here on Linux only");
#else
    QFETCH(QString, file);
    QFETCH(int, percent);
    SafetyFixture f;
    QVERIFY(SafetyFixture::write(f.path, SafetyFixture::cards(1000)));
    QTemporaryDir folder;
    SmallDisk disk(folder.path());
    if (!disk.mounted()) QSKIP(qPrintable(u"cannot mount a small file system: "_s + disk.error()));
    const QString target = folder.filePath(file);
    const QString filler = folder.filePath(u"riempimento"_s);
    const QStringList exportArgs{u"export"_s, f.path, target};

    const Run whole = runTool(exportArgs);
    QVERIFY2(whole.exitCode == 0, qPrintable(whole.err));
    QCOMPARE(whole.out, u"1000\n"_s);
    const qint64 size = QFileInfo(target).size();
    const QByteArray older = "il file di prima";
    QVERIFY(SafetyFixture::write(target, older));
    QVERIFY(disk.fillUpTo(filler, size * percent / 100));

    const Run full = runTool(exportArgs);
    QCOMPARE(full.exitCode, 1);
    QCOMPARE(full.out, QString());
    QCOMPARE(
        full.err,
        u"Attenzione: non è stato possibile scrivere il file %1: lo spazio sul disco "
        "è esaurito. Un file che c'era già con questo nome è rimasto com'era.\n"_s.arg(target));
    QCOMPARE(SafetyFixture::read(target), older);
    QStringList left =
        QDir(folder.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDir::Name);
    QCOMPARE(left, (QStringList{u"riempimento"_s, file}));

    QVERIFY(QFile::remove(filler));
    const Run again = runTool(exportArgs);
    QVERIFY2(again.exitCode == 0, qPrintable(again.err));
    QCOMPARE(again.out, u"1000\n"_s);
    // A workbook's size varies by a byte or two with the time it names as its making.
    QVERIFY(qAbs(QFileInfo(target).size() - size) <= 16);
#endif
}
