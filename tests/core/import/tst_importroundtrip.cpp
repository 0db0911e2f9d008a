// The exports read back by the import: the CSV files and the workbook of an archive of awkward
// cards imported into an empty archive give the same cards (byte for byte from a CSV file, and
// from the workbook but where it keeps a score as its number); a workbook LibreOffice writes from
// a CSV file of its own headers imports through a choice of columns.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/export/CardExport.h"
#include "core/export/SurveyRows.h"
#include "core/import/ImportRun.h"
#include "core/rules/CardSave.h"
#include "support/FileBytes.h"

using namespace CardImport;

namespace {

// The texts of one card, in the order in which the fixtures below list them. The entries are
// filled by position and have the same type, so a swapped pair compiles without complaint and puts
// a text in the wrong field. Dates are written dd/mm/yyyy and times hh:mm, because registerCard
// cuts them at fixed places.
struct Entry {
    QString date, time, product, supplied, productScore, employee, employeePhone, employeeScore,
        customer, phone, email, feedback, recontact, note, operatorName;
};

// The card the register saves for these texts.
TSchedaSondaggio registerCard(const Entry& e) {
    CardTexts t;
    const auto put = [&t](Campo c, const QString& text) { t[std::size_t(c)] = text; };
    put(Campo::GiornoRit, e.date.left(2));
    // The register takes the month by name, so "29/02/2024" is cut into "29", the name for month
    // 2, and "2024". The supply date, in contrast, is passed on whole.
    put(Campo::MeseRit, MonthTable::nameFromNumber(e.date.mid(3, 2).toInt()));
    put(Campo::AnnoRit, e.date.mid(6));
    put(Campo::OreRit, e.time.left(2));
    put(Campo::MinutiRit, e.time.mid(3));
    put(Campo::Prodotto, e.product);
    put(Campo::DataPro, e.supplied);
    put(Campo::GradPro, e.productScore);
    put(Campo::Dipendente, e.employee);
    put(Campo::CelDip, e.employeePhone);
    put(Campo::GradDip, e.employeeScore);
    put(Campo::Cliente, e.customer);
    put(Campo::TelCel, e.phone);
    put(Campo::Email, e.email);
    put(Campo::Feedback, e.feedback);
    put(Campo::Ricontatta, e.recontact);
    put(Campo::Note, e.note);
    put(Campo::Operatore, e.operatorName);
    const PreparedCard prepared = prepareCard(t);
    // A fixture that the saving rules refuse would make the comparisons meaningless, so the run
    // ends here with the rule's message.
    if (prepared.problem) qFatal("fixture card refused: %s", qPrintable(prepared.problem->message));
    return prepared.record;
}

// Texts that are easily damaged on the way through a file: separators, quotes, line breaks and a
// tab inside fields, accented letters, leading zeros in phone numbers, texts starting with =, +, -
// or @, and "_x0041_", which looks like a workbook's escape for a character. The dates reach from
// year 1 to year 9999 and include a leap day. The order counts: workbookExport adjusts the card at
// position 1.
QList<TSchedaSondaggio> awkwardCards() {
    return {
        registerCard({"29/02/2024", "00:00", "Caffè € 1,50; \"doppio\"", "01/03/1900", "10",
                      "Rossi; Bianchi", "0039 0331 123", "0", "Çà è ì ò ù — «Ñ»", "+39 333 1234567",
                      "=cmd|' /C calc'!A0", "riga uno\nriga due; \"citata\"", "Sì",
                      "_x0041_ resta così", "-meno"}),
        registerCard({"28/02/1900", "23:59", "@chi", "", "05", "Verdi", "", "10", "Neri Ada", "",
                      "", "", "No", "", ""}),
        registerCard({"31/12/9999", "12:30", "+ più", "29/02/2024", "0", "D'Amico", "007", "7",
                      "O'Brien \"Bob\"", "0331-123", "a@b.it", "\tcon tab dentro", "No",
                      "nota; con \"virgolette\"\nsu due righe", "Operatore 1"}),
        registerCard({"01/01/0001", "07:05", "Prodotto", "31/12/1899", "8", "E", "", "9", "C", "",
                      "", "", "Sì", "", ""}),
    };
}

// Records placed one after another, with nothing between them. initTestCase writes these bytes as
// the source archive, and the tests compare them with the archive the import produces.
QByteArray bytesOfAll(const QList<TSchedaSondaggio>& cards) {
    QByteArray bytes;
    for (const TSchedaSondaggio& card : cards) bytes += bytesOf(card);
    return bytes;
}

}  // namespace

class TestImportRoundTrip : public QObject {
    Q_OBJECT

private:
    // Shared by the tests of this class: it holds the source archive written by initTestCase and
    // the files each test exports, and is deleted with the object.
    QTemporaryDir m_dir;
    QString source() const { return m_dir.filePath(QStringLiteral("origine.pro")); }

    // The file imported, with its columns as proposed, into a new empty archive; its bytes.
    QByteArray imported(const QString& file, const ColumnChoice* columns = nullptr) {
        // A new folder for each call, so the target archive doesn't exist beforehand and no
        // earlier import can add to the result.
        QTemporaryDir target;
        const QString path = target.filePath(QStringLiteral("archivio.pro"));
        const SafetyContext context{
            path, {}, QDateTime::currentDateTime(), QStringLiteral("prova"), {}};
        // Without a choice of columns the proposal made from the file's own headers is used. The
        // closing false asks for cards already in the archive to be left out.
        const Source from{file, {}, columns ? *columns : proposeColumns(readHeaders(file)), false};
        const Report seen = preview(from, path);
        // Refused rows are printed here, since the caller sees nothing but differing bytes.
        for (const RowProblem& p : seen.problems) qWarning("%s", qPrintable(problemLine(p)));
        const Imported done = importCards(context, from, &seen);
        // Even one refused row gives an empty result, which can't equal the expected cards.
        if (done.report.refused != 0) return {};
        // The bytes have to be read before returning, because the folder and the archive in it go
        // away with target.
        return readFile(path);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeFile(source(), bytesOfAll(awkwardCards())));
    }

    void csvExports_data() {
        QTest::addColumn<int>("values");
        QTest::newRow("guarded") << int(FileExport::CsvValues::Guarded);
        QTest::newRow("exact") << int(FileExport::CsvValues::Exact);
    }
    void csvExports() {
        QFETCH(int, values);
        const QString file = m_dir.filePath(QStringLiteral("schede%1.csv").arg(values));
        const FileExport::Result written =
            FileExport::writeCards(file, FileExport::Format::Csv, QString(),
                                   ArchiveCards(source(), chooseWhere(hasSurveyDate)), nullptr,
                                   FileExport::CsvValues(values));
        QCOMPARE(written.outcome, FileExport::Outcome::Written);
        QVERIFY(areExportHeaders(readHeaders(file)));
        // Both ways of writing values are held to the same bytes, so whatever a mode changes in
        // the file, the import has to undo.
        QCOMPARE(imported(file), bytesOfAll(awkwardCards()));
    }

    void workbookExport() {
        const QString file = m_dir.filePath(QStringLiteral("schede.xlsx"));
        const FileExport::Result written = FileExport::writeCards(
            file, FileExport::Format::Xlsx, QStringLiteral("Registro Sondaggi"),
            ArchiveCards(source(), chooseWhere(hasSurveyDate)));
        QCOMPARE(written.outcome, FileExport::Outcome::Written);
        QList<TSchedaSondaggio> expected = awkwardCards();
        // The workbook holds a score as its number: "05" comes back as 5.
        PutField(expected[1].GradPro, QStringLiteral("5"));
        QCOMPARE(imported(file), bytesOfAll(expected));
    }

    // A workbook written by LibreOffice from a CSV file of its own headers: its dates and times
    // become cells of LibreOffice's own number formats, its texts shared strings. The headers
    // "Quando" and "Persona" match no field: the user chooses them.
    void workbookByLibreOffice() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: scripts/deps.sh test installs it");
        const QString csv = m_dir.filePath(QStringLiteral("vecchio.csv"));
        QVERIFY(writeFile(csv,
                          "Quando;Ora;Prodotto;Addetto;Persona;Voto;Cellulare;Note\n"
                          "2025-03-07;09:30;Caldaia à €;Rossi;Bianchi Anna;8;+39 333 1;\"a;b\"\n"
                          "2024-02-29;18:05;Stufa;Neri;O'Brien;10;;\n"));
        const QString out = m_dir.filePath(QStringLiteral("lo"));
        QProcess convert;
        convert.setProgram(soffice);
        // The profile is placed in the test's own folder, so the conversion neither uses nor
        // changes the settings of the user who runs the tests.
        convert.setArguments(
            {QStringLiteral("--headless"), QStringLiteral("--norestore"),
             QStringLiteral("-env:UserInstallation=") +
                 QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(),
             QStringLiteral("--infilter=CSV:59,34,76,1"), QStringLiteral("--convert-to"),
             QStringLiteral("xlsx"), QStringLiteral("--outdir"), out, csv});
        // Merged, so that the readAll() below can also show what the program wrote to its error
        // output.
        convert.setProcessChannelMode(QProcess::MergedChannels);
        convert.start();
        // Waits up to 300000 ms, five minutes. The result is also false if the program couldn't be
        // started.
        QVERIFY(convert.waitForFinished(300000));
        const QString book = out + QStringLiteral("/vecchio.xlsx");
        // The workbook itself is the proof of success; if it is missing, the converter's output
        // becomes the failure message.
        QVERIFY2(QFile::exists(book), convert.readAll().constData());

        const QStringList headers = readHeaders(book);
        QCOMPARE(headers, (QStringList{"Quando", "Ora", "Prodotto", "Addetto", "Persona", "Voto",
                                       "Cellulare", "Note"}));
        ColumnChoice columns = proposeColumns(headers);
        // The other required columns, such as "Ora" and "Addetto", were found by the proposal,
        // which leaves these two for the choice below.
        QCOMPARE(missingRequired(columns),
                 (QStringList{"Data sondaggio", "Cognome e nome cliente"}));
        // Columns count from 0 in the header row: "Quando" is column 0 and "Persona" column 4.
        columns.column[std::size_t(*fieldOfKey(u"DataRit"))] = 0;
        columns.column[std::size_t(*fieldOfKey(u"Cliente"))] = 4;
        // The file's "2025-03-07" has to arrive as 07/03/2025. The single "Voto" column fills the
        // product score, and "Cellulare" the customer's phone. Fields without a column come out as
        // the register would save them here: "0" for the employee's score and "No" for the call
        // back.
        QCOMPARE(
            imported(book, &columns),
            bytesOfAll({registerCard({"07/03/2025", "09:30", "Caldaia à €", "", "8", "Rossi", "",
                                      "0", "Bianchi Anna", "+39 333 1", "", "", "No", "a;b", ""}),
                        registerCard({"29/02/2024", "18:05", "Stufa", "", "10", "Neri", "", "0",
                                      "O'Brien", "", "", "", "No", "", ""})}));
    }
};

QTEST_GUILESS_MAIN(TestImportRoundTrip)
#include "tst_importroundtrip.moc"
