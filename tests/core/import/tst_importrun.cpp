/*
 * Runs preview and importCards on small CSV files and checks the report, the archive's bytes, the
 * backups, the journal and the log. line(n) writes row n of a file and cardOf(n) builds the same
 * card through the register's saving rules, so the expected archive can be worked out from the row
 * numbers alone. Each test has its own fixture with a separate folder, and most preview the source
 * before importing it with that report. The tests of a changed file, a cancel and a broken file
 * require the archive to be left byte for byte as it was.
 */
#include <QFile>
#include <QtTest>

#include "core/Progress.h"
#include "core/archive/SurveyArchive.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/import/ImportRun.h"
#include "core/rules/CardSave.h"
#include "core/safety/MaintenanceError.h"
#include "support/SafetyFixture.h"

using namespace CardImport;

namespace {

// "Voto" and "Tel. cellulare" each appear twice, so the header text alone doesn't tell the fields
// apart: the first "Voto" is the product's and the second the employee's, while the first phone is
// the employee's and the second the customer's.
const QByteArray kHeader =
    "Data sondaggio;Ora sondaggio;Prodotto o servizio;Data fornitura;Voto;Dipendente fornitore "
    "del servizio;Tel. cellulare;Voto;Cognome e nome cliente;Tel. cellulare;E-mail;Feedback;Da "
    "ricontattare;Note;Operatore sondaggio\r\n";

// line(1) gives "02/01/2025;10:01;Prodotto 1;;7;Rossi;;8;Cliente 1;;;Bene;No;;Verdi". The day
// stays between 1 and 28 and the minute below 60, so any n from 0 up gives a valid date and time.
// These repeat for larger n, but the product and customer still carry n and keep the rows
// distinct.
QByteArray line(int n, const QByteArray& customer = {}) {
    const QByteArray day = QByteArray::number(n % 28 + 1).rightJustified(2, '0');
    return day + "/01/2025;10:" + QByteArray::number(n % 60).rightJustified(2, '0') + ";Prodotto " +
           QByteArray::number(n) + ";;7;Rossi;;8;" +
           (customer.isEmpty() ? "Cliente " + QByteArray::number(n) : customer) +
           ";;;Bene;No;;Verdi\r\n";
}

// The card a line makes, as the register would save it.
TSchedaSondaggio cardOf(int n) {
    // Must be kept in step with line(): a value changed in one and not in the other makes the byte
    // comparisons fail though the import is right. The month goes in by name, where the file has
    // "01".
    CardTexts texts;
    const auto put = [&](Campo c, const QString& t) { texts[std::size_t(c)] = t; };
    put(Campo::GiornoRit, QString::number(n % 28 + 1).rightJustified(2, u'0'));
    put(Campo::MeseRit, QStringLiteral("Gennaio"));
    put(Campo::AnnoRit, QStringLiteral("2025"));
    put(Campo::OreRit, QStringLiteral("10"));
    put(Campo::MinutiRit, QString::number(n % 60).rightJustified(2, u'0'));
    put(Campo::Prodotto, QStringLiteral("Prodotto %1").arg(n));
    put(Campo::GradPro, QStringLiteral("7"));
    put(Campo::Dipendente, QStringLiteral("Rossi"));
    put(Campo::GradDip, QStringLiteral("8"));
    put(Campo::Cliente, QStringLiteral("Cliente %1").arg(n));
    put(Campo::Feedback, QStringLiteral("Bene"));
    put(Campo::Ricontatta, QStringLiteral("No"));
    put(Campo::Operatore, QStringLiteral("Verdi"));
    return prepareCard(texts).record;
}

// The second argument is a count, not a last number: cardsOf(1, 3) gives cards 1, 2 and 3.
QByteArray cardsOf(int first, int count) {
    QByteArray bytes;
    for (int n = first; n < first + count; ++n) bytes += SafetyFixture::bytesOf(cardOf(n));
    return bytes;
}

class StopAfter : public Progress {
public:
    explicit StopAfter(int calls) : m_calls(calls) {}
    // Ignores the amounts and counts the calls. With 3, the first two calls leave 2 and 1 and
    // return true; the third leaves 0 and returns false, which asks for the stop.
    bool advance(qint64, qint64) override { return --m_calls > 0; }

private:
    int m_calls;
};

}  // namespace

class TestImportRun : public QObject {
    Q_OBJECT

private slots:
    void previewListsEveryRefusedRowAndWritesNothing();
    void importAppendsAfterTheCardsThereWithBackupAndLog();
    void presentCardsLeftOutUnlessAsked_data();
    void presentCardsLeftOutUnlessAsked();
    void aFileChangedSinceThePreviewAddsNothing();
    void aCancelAddsNothing();
    void aFailureAfterManyCardsAddsNothing();
    void requiredColumnsMissing();
};

void TestImportRun::previewListsEveryRefusedRowAndWritesNothing() {
    SafetyFixture f;
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    // Rows are numbered as in a spreadsheet, with the header as row 1, so this first card is row
    // 2.
    QByteArray bytes = kHeader + line(1);
    bytes += "31/02/2025;10:00;P;;7;Rossi;;8;C;;;;No;;\r\n";           // row 3
    bytes += line(2);                                                  // row 4
    // This row has two faults, a score that isn't a number and an empty customer, yet the report
    // is expected to name one problem for it.
    bytes += "01/01/2025;10:00;P;;x;Rossi;;8;\"\";;;;No;;\r\n";        // row 5: the score first
    // The line break inside quotes belongs to the field, so this is an accepted row and the next
    // one is row 7, not 8.
    bytes += "01/01/2025;10:00;P;;7;Rossi;;8;\"a\r\nb\";;;;No;;\r\n";  // row 6, over two lines
    bytes += "01/01/2025;;P;;7;Rossi;;8;C;;;;No;;\r\n";                // row 7
    QVERIFY(SafetyFixture::write(file, bytes));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};

    const Report report = preview(source, f.path);
    // The header isn't counted. Rows 2, 4 and 6 are accepted; 3, 5 and 7 are refused.
    QCOMPARE(report.rows, 6);
    QCOMPARE(report.accepted, 3);
    QCOMPARE(report.refused, 3);
    QCOMPARE(report.present, 0);
    QStringList lines;
    for (const RowProblem& p : report.problems) lines << problemLine(p);
    QCOMPARE(lines, (QStringList{
                        "Riga 3, colonna «Data sondaggio»: la data 31/02/2025 non esiste. Per "
                        "poter salvare la scheda è necessario indicare una data valida.",
                        "Riga 5, colonna «Voto»: «x» non è un voto da 0 a 10.",
                        "Riga 7, colonna «Ora sondaggio»: per salvare la scheda è necessario "
                        "indicare l'ora del sondaggio.",
                    }));
    // The fixture's archive was never written, so the preview has to cope with a missing archive
    // and must not create it.
    QVERIFY(!QFile::exists(f.path));
    QVERIFY(f.backups().isEmpty());
    QVERIFY(f.log().isEmpty());
}

void TestImportRun::importAppendsAfterTheCardsThereWithBackupAndLog() {
    SafetyFixture f;
    const QByteArray before = f.cards(3);
    QVERIFY(f.write(f.path, before));
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    // The row "bad" has a single field and is refused; the rows around it must still be imported.
    QVERIFY(SafetyFixture::write(file, kHeader + line(1) + "bad\r\n" + line(2) + line(3)));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};
    const Report seen = preview(source, f.path);

    const Imported imported = importCards(f.context(), source, &seen);
    QCOMPARE(imported.added, 3);
    QCOMPARE(imported.count, 6);
    // The import reads the file again, and its own report has to equal the one from the preview.
    QCOMPARE(imported.report, seen);
    // The old bytes come first and unchanged, and the new cards follow in the file's order,
    // without a gap for the refused row.
    QCOMPARE(f.archive(), before + cardsOf(1, 3));
    // No journal may remain once the import is complete.
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    QCOMPARE(f.backups().size(), 1);
    // The one backup holds the archive as it was before the import, not after it.
    QCOMPARE(SafetyFixture::read(f.dir.filePath(QStringLiteral("Backup/") + f.backups()[0])),
             before);
    QVERIFY2(f.log().contains(QStringLiteral("\tImportazione\tfile schede.csv: 3 schede importate, "
                                             "1 righe rifiutate, 0 già presenti; ora l'archivio "
                                             "contiene 6 schede")),
             qPrintable(f.log()));
}

void TestImportRun::presentCardsLeftOutUnlessAsked_data() {
    QTest::addColumn<bool>("importPresent");
    QTest::addColumn<int>("added");
    // The archive already has cards 1 and 2, so just card 3 is new; when present cards are asked
    // for, the file's three rows are added.
    QTest::newRow("left out") << false << 1;
    QTest::newRow("asked for") << true << 3;
}

void TestImportRun::presentCardsLeftOutUnlessAsked() {
    QFETCH(bool, importPresent);
    QFETCH(int, added);
    SafetyFixture f;
    QVERIFY(f.write(f.path, cardsOf(1, 2)));
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    // Card 1 as it is; card 2's date, time, customer and product with another feedback.
    QByteArray other = line(2);
    // A different feedback must not make card 2 count as new: the report below still expects two
    // cards present.
    other.replace(";Bene;", ";Male;");
    QVERIFY(SafetyFixture::write(file, kHeader + line(1) + other + line(3)));
    const Source source{file, {}, proposeColumns(readHeaders(file)), importPresent};
    const Report report = preview(source, f.path);
    // The number present is the same in both rows of data; the option changes how many are
    // accepted, not how many are recognised.
    QCOMPARE(report.present, 2);
    QCOMPARE(report.accepted, added);
    QCOMPARE(importCards(f.context(), source, &report).added, added);
    QCOMPARE(f.archive().size(), (2 + added) * kRecordSize);
    // Card 3 is last in the file and new to the archive, so it ends the archive whether or not the
    // other two were added.
    QCOMPARE(f.archive().right(kRecordSize), SafetyFixture::bytesOf(cardOf(3)));
}

void TestImportRun::aFileChangedSinceThePreviewAddsNothing() {
    SafetyFixture f;
    QVERIFY(f.write(f.path, f.cards(2)));
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    QVERIFY(SafetyFixture::write(file, kHeader + line(1) + line(2)));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};
    const Report seen = preview(source, f.path);
    // Rewritten between the preview and the import with one valid row more, so what differs is the
    // file itself and not a fault in it.
    QVERIFY(SafetyFixture::write(file, kHeader + line(1) + line(2) + line(3)));
    // Passing the earlier report is what lets the import notice the change; the refusal must come
    // as a ReadError, before the archive, the journal or the log shows a trace of the import.
    QVERIFY_THROWS_EXCEPTION(ReadError, importCards(f.context(), source, &seen));
    QCOMPARE(f.archive(), f.cards(2));
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    QVERIFY(!f.log().contains(QStringLiteral("Importazione")));
}

void TestImportRun::aCancelAddsNothing() {
    SafetyFixture f;
    QVERIFY(f.write(f.path, f.cards(2)));
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    QByteArray bytes = kHeader;
    for (int n = 0; n < 5000; ++n) bytes += line(n);
    QVERIFY(SafetyFixture::write(file, bytes));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};
    StopAfter stop(3);  // after some 2000 rows, a block or more of cards written
    // No report is passed, so nothing is compared with a preview, and the cancel comes while the
    // import is under way.
    QVERIFY_THROWS_EXCEPTION(Cancelled, importCards(f.context(), source, nullptr, &stop));
    QCOMPARE(f.archive(), f.cards(2));
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
    // The archive is whole and in use afterwards.
    const auto archive = SurveyArchive::forLocation(f.path);
    // Opening the archive again shows that the cancelled import left it usable, with its two
    // cards.
    archive->OpenOrCreate();
    QCOMPARE(archive->Count(), 2);
    archive->Close();
}

void TestImportRun::aFailureAfterManyCardsAddsNothing() {
    SafetyFixture f;
    // A partial card after the last whole one stays as it was too.
    const QByteArray before = f.cards(2) + QByteArray(100, 'x');
    QVERIFY(f.write(f.path, before));
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    QByteArray bytes = kHeader;
    for (int n = 0; n < 3000; ++n) bytes += line(n);
    // The quote is never closed, so the fault is met only after 3000 good rows, when there may
    // already be cards to take back.
    bytes += "\"not closed;\r\n";
    QVERIFY(SafetyFixture::write(file, bytes));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};
    QVERIFY_THROWS_EXCEPTION(ReadError, importCards(f.context(), source));
    QCOMPARE(f.archive(), before);
    QVERIFY(!QFile::exists(TArchivioSondaggi::journalPath(f.path)));
}

void TestImportRun::requiredColumnsMissing() {
    SafetyFixture f;
    const QString file = f.dir.filePath(QStringLiteral("schede.csv"));
    // "Data", "Ora" and "Cliente" differ from the export's headers, but the message expected below
    // doesn't name their fields, so the proposal must have matched them.
    QVERIFY(SafetyFixture::write(file, "Data;Ora;Cliente\r\n01/01/2025;10:00;A\r\n"));
    const Source source{file, {}, proposeColumns(readHeaders(file)), false};
    try {
        preview(source, f.path);
        // Reached only if preview didn't throw. QFAIL records the failure and returns, so the
        // handler below doesn't catch it.
        QFAIL("a file without the product and the employee was read");
    } catch (const ReadError& e) {
        // The missing fields are named together in one message, so the user learns of both at
        // once.
        QCOMPARE(e.message(), QStringLiteral("Attenzione: nessuna colonna del file è stata scelta "
                                             "per Prodotto o servizio, Dipendente fornitore del "
                                             "servizio."));
    }
}

QTEST_GUILESS_MAIN(TestImportRun)
#include "tst_importrun.moc"
