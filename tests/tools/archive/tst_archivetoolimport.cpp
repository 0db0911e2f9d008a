// valutiva-archive import: the report of --prova, which writes nothing, the import itself with
// its line in the log, columns chosen with --colonna, a command line that is not valid; and the
// same import into an archive on a server, whole or not at all.
#include <QDir>
#include <QProcess>
#include <QtTest>
#include <memory>

#include "core/archive/SurveyArchive.h"
#include "support/FileBytes.h"
#include "support/TestServer.h"
#include "support/ToolRun.h"

namespace {

using Run = ToolRun;

// Runs the tool in `folder`, where its backups, log and files go.
Run tool(const QStringList& args, const QString& folder) {
    return runProgram(QStringLiteral(TOOL_PATH), args, folder);
}

const QByteArray kFile =
    "Quando;Ora;Prodotto;Addetto;Persona;Voto\r\n"
    "07/03/2025;09:30;Caldaia;Rossi;Bianchi Anna;8\r\n"
    "31/04/2025;09:30;Caldaia;Rossi;Verdi;8\r\n"
    "08/03/2025;10:00;Stufa;Neri;;11\r\n"
    "09/03/2025;10:00;Stufa;Neri;O'Brien;11\r\n";

const QString kReport = QStringLiteral(
    "Riga 3, colonna «Quando»: la data 31/04/2025 non esiste. Per poter salvare la scheda è "
    "necessario indicare una data valida.\n"
    "Riga 4, colonna «Persona»: per salvare la scheda è necessario indicare cognome e nome del "
    "cliente.\n"
    "Righe lette: 4; da importare: 2; rifiutate: 2; già presenti: 0\n");

// Opens the archive afresh, so the count is what the tool's process really stored and not what it
// printed. forLocation takes a file path as well as a server's URI, so both import tests share
// this check.
qint32 countOf(const QString& location) {
    const auto archive = SurveyArchive::forLocation(location);
    archive->OpenForReading();
    const qint32 count = archive->Count();
    archive->Close();
    return count;
}

}  // namespace

// The slots share one folder, and with it the CSV file and the operations log, but each names an
// archive of its own. Qt Test runs them in the order declared, and the trial relies on that.
class TestArchiveToolImport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString file(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // The CSV file must stay at index 2, where importIntoAServer puts another in its place.
    // "cliente=persona" is in lower case on purpose: field and header have to be found whatever
    // their case.
    QStringList importArgs(const QString& archive) const {
        return {QStringLiteral("import"),
                archive,
                file("schede.csv"),
                QStringLiteral("--colonna"),
                QStringLiteral("DataRit=Quando"),
                QStringLiteral("--colonna"),
                QStringLiteral("cliente=persona")};
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(file("schede.csv"), kFile));
    }

    // Has to stay ahead of importIntoAFile, which writes the log in the same folder: after it, the
    // check that no log exists would fail.
    void trialWritesNothing() {
        const QString archive = file("prova.pro");
        const Run run = tool(importArgs(archive) << QStringLiteral("--prova"), m_dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(run.out, kReport);
        QVERIFY(!QFile::exists(archive));
        QVERIFY(!QFile::exists(file("Registro_Operazioni.log")));
    }

    void importIntoAFile() {
        const QString archive = file("archivio.pro");
        const Run run = tool(importArgs(archive), m_dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(
            run.out,
            kReport + QStringLiteral("Schede importate: 2; ora l'archivio contiene 2 schede.\n"));
        QCOMPARE(countOf(archive), 2);
        QVERIFY(
            readFile(file("Registro_Operazioni.log")).contains("\tImportazione\tfile schede.csv"));
        // Again: both are there already.
        const Run again = tool(importArgs(archive), m_dir.path());
        // The rows refused the first time are refused again and not counted as present: 4 read = 0
        // + 2 + 2.
        QVERIFY(
            again.out.contains(QStringLiteral("da importare: 0; rifiutate: 2; già presenti: 2")));
        QCOMPARE(countOf(archive), 2);
    }

    // `extra` goes after the valid arguments of importArgs, so each row adds one mistake to a
    // command line that otherwise works.
    void commandLinesNotValid_data() {
        QTest::addColumn<QStringList>("extra");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such field") << QStringList{"--colonna", "Nome=Persona"} << 2
                                       << "Attenzione: --colonna vuole CAMPO=INTESTAZIONE";
        QTest::newRow("no such header") << QStringList{"--colonna", "Cliente=Nessuno"} << 2
                                        << "Attenzione: il file non ha la colonna «Nessuno».";
        // Nothing after the equals sign leaves the field without a column, though the tool finds
        // one by itself when the option is absent. The exit status here is 1, where the other rows
        // expect 2.
        QTest::newRow("a required field left out")
            << QStringList{"--colonna", "Dipendente="} << 1
            << "Attenzione: nessuna colonna del file è stata scelta per Dipendente fornitore del "
               "servizio.";
        QTest::newRow("an unknown option")
            << QStringList{"--tutto"} << 2 << "Attenzione: argomento non previsto: --tutto";
    }
    void commandLinesNotValid() {
        QFETCH(QStringList, extra);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const QString archive = file("rifiutato.pro");
        const Run run = tool(importArgs(archive) + extra, m_dir.path());
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.startsWith(message), qPrintable(run.err));
        QVERIFY(!QFile::exists(archive));
    }

    void importIntoAServer() {
        TestServer server;
        if (!server.problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + server.problem()));
        const QString uri = server.uri();
        // The archive on the server has to be created by `init` before the import.
        QCOMPARE(tool({QStringLiteral("init"), uri}, m_dir.path()).exitCode, 0);
        const Run run = tool(importArgs(uri), m_dir.path());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(run.out.endsWith(
            QStringLiteral("Schede importate: 2; ora l'archivio contiene 2 schede.\n")));
        QCOMPARE(countOf(uri), 2);
        // A file that breaks off in its last row adds nothing, whatever came before it.
        QByteArray broken = kFile;
        // Adds 1990 valid rows, each with a different product so that none counts as already
        // present: if any were kept, the final count would exceed 2.
        for (int n = 10; n < 2000; ++n)
            broken += "10/03/2025;10:00;Stufa " + QByteArray::number(n) + ";Neri;A;5\r\n";
        // The opening quote is never closed, so the fault lies at the very end, after all the good
        // rows.
        broken += "\"10/03/2025;10:00\r\n";
        QVERIFY(writeFile(file("rotto.csv"), broken));
        QStringList args = importArgs(uri);
        args[2] = file("rotto.csv");
        const Run refused = tool(args, m_dir.path());
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("non è chiuso")), qPrintable(refused.err));
        QCOMPARE(countOf(uri), 2);
    }
};

QTEST_GUILESS_MAIN(TestArchiveToolImport)
#include "tst_archivetoolimport.moc"
