// The spreadsheet file of the export screens, byte for byte: head, header row, text-marked
// cells with trimmed, escaped Windows-1252 values, and what happens when it cannot be written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/export/SpreadsheetWriter.h"
#include "core/export/SurveyRows.h"
#include "core/record/SampleCards.h"
#include "core/record/Windows1252.h"

namespace {

// The file as it must be, written out by hand.
// clang-format off
#define HEAD(sheet)                                                                          \
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "                             \
    "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "                                    \
    "xmlns=\"http://www.w3.org/TR/REC-html40\">"                                             \
    "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"   \
    "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"         \
    "<x:Name>" sheet "</x:Name>"                                                             \
    "<x:WorksheetOptions><x:Selected/><x:Panes><x:Pane>"                                     \
    "<x:Number>1</x:Number><x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"                  \
    "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>" \
    "<x:ProtectScenarios>False</x:ProtectScenarios></x:WorksheetOptions></x:ExcelWorksheet>" \
    "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head><body><table x:str>"

// Width and caption must be string literals, because the pieces join into one literal at compile
// time. Header cells carry neither the text mark nor the sdnum attribute that TD puts on the data
// cells.
#define TH(width, caption) \
    "<td style=\"text-align: left; font-weight: bold;\" width=" width ">" caption "</td>"

// The order here fixes the column order of the data rows. Two captions stand twice: the first
// "Voto" heads GradPro and the second GradDip, the first "Tel. cellulare" heads CelDip and the
// second TelCel.
#define HEADER_ROW                                   \
    "<tr>"                                           \
    TH("150", "Data sondaggio")                      \
    TH("150", "Ora sondaggio")                       \
    TH("280", "Prodotto o servizio")                 \
    TH("150", "Data fornitura")                      \
    TH("140", "Voto")                                \
    TH("280", "Dipendente fornitore del servizio")   \
    TH("200", "Tel. cellulare")                      \
    TH("140", "Voto")                                \
    TH("280", "Cognome e nome cliente")              \
    TH("250", "Tel. cellulare")                      \
    TH("250", "E-mail")                              \
    TH("400", "Feedback")                            \
    TH("180", "Da ricontattare")                     \
    TH("400", "Note")                                \
    TH("250", "Operatore sondaggio")                 \
    "</tr>"

// The value goes in as it must stand in the file, already escaped and in Windows-1252. The number
// format '\@' marks the cell as text, so a spreadsheet shows "05" or "1e5" as written instead of
// turning it into a number.
#define TD(value) \
    "<td style=\"text-align: left; mso-number-format:'\\@';\" sdnum=\"1040;0;@\">" value "</td>"
// clang-format on

#define TAIL "</table></body></html>"

// Puts the bytes into the field without PutField, so blanks and control characters are stored
// exactly as given. The bytes must fit the 50 of the field, since the count is not clamped here.
void setRaw(ShortString<50>& field, const QByteArray& bytes) {
    field.len = quint8(bytes.size());
    std::memcpy(field.data, bytes.constData(), std::size_t(bytes.size()));
}

// A file that cannot be opened gives a marker that no expected export equals. The comparison then
// fails with a telling value, and an unreadable file is not mistaken for an empty one.
QByteArray readAll(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QByteArray("<unreadable>");
    return f.readAll();
}

}  // namespace

// Each test builds its grid in memory, exports it and compares the file with bytes put together
// from the macros above, so a change to the format needs the same change in the macros. The
// failure tests look at the returned result instead.
class TestSpreadsheetWriter : public QObject {
    Q_OBJECT

private:
    // One folder serves the whole run, and most tests export to the same default name. A test must
    // therefore write its file before reading it, or it would see the export of an earlier one.
    QTemporaryDir m_dir;
    QString path(const QString& name = QStringLiteral("Registro_Sondaggi.xls")) const {
        return m_dir.filePath(name);
    }

    // Two rows: accents, the euro sign, "Sì", markup and values that look like numbers or a
    // formula; then mostly empty fields, a field stored with blanks and an edited cell.
    static SurveyRows twoRows() {
        // The two rating fields differ on purpose, "05" and "10" here, "0" and "7" in the second
        // card, so that swapped rating columns would show up.
        TSchedaSondaggio a = emptyRecord();
        PutField(a.DataRit, u"07/03/2024");
        PutField(a.OraRit, u"09:05");
        PutField(a.Prodotto, u"Caffè & tè <speciale>");
        PutField(a.DataPro, u"01/03/2024");
        PutField(a.GradPro, u"05");
        PutField(a.Dipendente, u"Ferrè Lucia");
        PutField(a.CelDip, u"0039333123");
        PutField(a.GradDip, u"10");
        PutField(a.Cliente, u"D'Alò Niccolò");
        PutField(a.TelCel, u"+39 333 1234567");
        PutField(a.Email, u"nicco@example.com");
        PutField(a.Feedback, u"=1+1 costa 5 € </td>");
        PutField(a.Ricontatta, u"Sì");
        PutField(a.Note, u"1e5");
        PutField(a.Operatore, u"Zoè");

        TSchedaSondaggio b = emptyRecord();
        PutField(b.DataRit, u"08/03/2024");
        // The blanks have to be in the stored bytes for this case. Those at the ends must go,
        // while the tab inside stays: the cell reads "Revisione\t caldaia".
        setRaw(b.Prodotto, QByteArray("  Revisione\t caldaia \r\n"));
        PutField(b.GradPro, u"0");
        PutField(b.Dipendente, u"Cantù Raffaele");
        PutField(b.GradDip, u"7");
        PutField(b.Cliente, u"Più Già");
        PutField(b.Ricontatta, u"No");
        PutField(b.Note, u"nota in archivio");

        SurveyRows rows;
        rows.append(a);
        rows.append(b);
        // The edit must win over the stored "nota in archivio". It is trimmed like a stored value,
        // and the omega, which Windows-1252 lacks, becomes a question mark: "Nota ?mega \xE0".
        rows.setText(1, colNote, QStringLiteral("  Nota Ωmega à  "));
        return rows;
    }

private slots:
    // A failure here keeps Qt Test from running the other tests, which would have no folder to
    // write to.
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void writesTheFileByteForByte() {
        // A hex escape takes in as many hex digits as follow it, so each one here is followed by a
        // blank or by the end of its literal. Empty fields still get their cell, which keeps the
        // later values under their captions.
        const QByteArray expected =
            HEAD("Registro Sondaggi") HEADER_ROW
            "<tr>" TD("07/03/2024") TD("09:05") TD("Caff\xE8 &amp; t\xE8 &lt;speciale&gt;")
            TD("01/03/2024") TD("05") TD("Ferr\xE8 Lucia") TD("0039333123") TD("10")
            TD("D'Al\xF2 Niccol\xF2") TD("+39 333 1234567") TD("nicco@example.com")
            TD("=1+1 costa 5 \x80 &lt;/td&gt;") TD("S\xEC") TD("1e5") TD("Zo\xE8") "</tr>"
            "<tr>" TD("08/03/2024") TD("") TD("Revisione\t caldaia") TD("") TD("0")
            TD("Cant\xF9 Raffaele") TD("") TD("7") TD("Pi\xF9 Gi\xE0") TD("") TD("") TD("")
            TD("No") TD("Nota ?mega \xE0") TD("") "</tr>"
            TAIL;
        QVERIFY(writeSpreadsheet(path(), QStringLiteral("Registro Sondaggi"), twoRows()));
        const QByteArray written = readAll(path());
        // Show where the bytes part, not two walls of text.
        qsizetype at = 0;
        while (at < qMin(written.size(), expected.size()) && written[at] == expected[at]) ++at;
        // If one array is the beginning of the other, the position is the length of the shorter.
        // Near the start the excerpt is just shorter: a difference at byte 10 asks for 100 bytes
        // from -30 and gets the first 70. Latin-1 gives each byte one character, so the excerpt
        // cannot fail to decode.
        QVERIFY2(written == expected,
                 qPrintable(QStringLiteral("first difference at byte %1: ...%2")
                                .arg(at)
                                .arg(QString::fromLatin1(written.mid(at - 40, 100)))));
    }

    void anEmptyGridGivesTheHeadAndTheHeaderRowOnly_data() {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QByteArray>("expected");
        // HEAD takes only a literal, so the expected bytes are made here for each sheet name and
        // not in the test from the QString.
        QTest::newRow("archive") << QStringLiteral("Registro Sondaggi")
                                 << QByteArray(HEAD("Registro Sondaggi") HEADER_ROW TAIL);
        QTest::newRow("today") << QStringLiteral("Sondaggi di oggi")
                               << QByteArray(HEAD("Sondaggi di oggi") HEADER_ROW TAIL);
    }
    void anEmptyGridGivesTheHeadAndTheHeaderRowOnly() {
        QFETCH(QString, sheet);
        QFETCH(QByteArray, expected);
        QVERIFY(writeSpreadsheet(path(), sheet, SurveyRows()));
        QCOMPARE(readAll(path()), expected);
    }

    // Each value as one grid cell and the bytes that must stand between the cell's tags.
    void cellValues_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("cell");
        QTest::newRow("ampersand") << "Rossi & figli" << QByteArray("Rossi &amp; figli");
        QTest::newRow("tags") << "<b>grassetto</b>" << QByteArray("&lt;b&gt;grassetto&lt;/b&gt;");
        QTest::newRow("end of cell") << "</td></tr>" << QByteArray("&lt;/td&gt;&lt;/tr&gt;");
        // Text that already looks like an entity is escaped again, so the reader sees the five
        // characters that were typed.
        QTest::newRow("entity typed") << "&amp;" << QByteArray("&amp;amp;");
        QTest::newRow("only markup") << "<&>" << QByteArray("&lt;&amp;&gt;");
        QTest::newRow("quotes stay") << "\"ottimo\" e 'bene'" << QByteArray("\"ottimo\" e 'bene'");
        QTest::newRow("formula stays text") << "=SOMMA(A1:A9)" << QByteArray("=SOMMA(A1:A9)");
        QTest::newRow("leading zero") << "05" << QByteArray("05");
        QTest::newRow("blanks around") << " \t spazi  interni \r\n" << QByteArray("spazi  interni");
        QTest::newRow("only blanks") << "   " << QByteArray("");
        QTest::newRow("recontact yes") << "Sì" << QByteArray("S\xEC");
        // The literal is split after the degree sign because C is a hex digit: written together,
        // \xB0C would be read as a single escape.
        QTest::newRow("euro and degree") << "18 °C, 5 €"
                                         << QByteArray(
                                                "18 \xB0"
                                                "C, 5 \x80");
        // Characters missing from the code page do not share one fate: the a with a macron falls
        // back to a plain a, the omega to a question mark.
        QTest::newRow("outside the code page") << "ā Ω" << QByteArray("a ?");
        QTest::newRow("line break inside")
            << "riga uno\nriga due" << QByteArray("riga uno\nriga due");
    }
    void cellValues() {
        QFETCH(QString, value);
        QFETCH(QByteArray, cell);
        TSchedaSondaggio card = emptyRecord();
        PutField(card.DataRit, u"01/01/2025");
        SurveyRows rows;
        rows.append(card);
        // An edited cell keeps its text as typed, so the outer blanks and the characters outside
        // the code page reach the writer, and the trimming and replacing seen in the file are its
        // own.
        rows.setText(0, colFeedback, value);
        QVERIFY(writeSpreadsheet(path(), QStringLiteral("Registro Sondaggi"), rows));
        // Eleven cells come before the feedback and three after it. TD cannot take a value known
        // only at run time, so an empty cell is made and its closing "></td>", which occurs once
        // in it, is replaced by one with the value in front.
        const QByteArray expected =
            HEAD("Registro Sondaggi") HEADER_ROW "<tr>" TD("01/01/2025") TD("") TD("") TD("") TD("")
                TD("") TD("") TD("") TD("") TD("") TD("") +
            QByteArray(TD("")).replace("></td>", QByteArray(">" + cell + "</td>")) +
            TD("") TD("") TD("") "</tr>" TAIL;
        QCOMPARE(readAll(path()), expected);
    }

    // A large export: one line, no byte-order mark, one row per grid row in order, every
    // value that the archive holds written as GetField reads it.
    void aLargeExportHoldsEveryRowInOrder() {
        SurveyRows rows;
        QByteArray expected = HEAD("Registro Sondaggi") HEADER_ROW;
        // These must stand in the column order of HEADER_ROW, as the expected cells are written in
        // the order of this array.
        const Campo fields[] = {Campo::DataRit,    Campo::OraRit,  Campo::Prodotto,
                                Campo::DataPro,    Campo::GradPro, Campo::Dipendente,
                                Campo::CelDip,     Campo::GradDip, Campo::Cliente,
                                Campo::TelCel,     Campo::Email,   Campo::Feedback,
                                Campo::Ricontatta, Campo::Note,    Campo::Operatore};
        for (int i = 0; i < 3000; ++i) {
            const TSchedaSondaggio card = sampleCard(quint64(i));
            rows.append(card);
            expected += "<tr>";
            for (Campo f : fields) {
                QByteArray value = toWindows1252(GetField(card, f));
                // The ampersand has to be replaced first. Done last, it would also hit the
                // entities just made, and "<" would end as "&amp;lt;".
                value.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;");
                expected += QByteArray(TD("")).replace("></td>", QByteArray(">" + value + "</td>"));
            }
            expected += "</tr>";
        }
        expected += TAIL;
        QVERIFY(writeSpreadsheet(path(), QStringLiteral("Registro Sondaggi"), rows));
        const QByteArray written = readAll(path());
        QVERIFY(!written.contains('\r'));
        QVERIFY(!written.contains('\n'));
        // Comparing the sizes first gives a short message with two numbers when a row or cell is
        // missing, and the plain check after it does not print megabytes of text.
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    void exportingAgainReplacesTheOlderFile() {
        SurveyRows many;
        for (int i = 0; i < 200; ++i) many.append(sampleCard(quint64(i)));
        QVERIFY(writeSpreadsheet(path(), QStringLiteral("Registro Sondaggi"), many));
        // Makes sure that a long file is there to be replaced. An empty cell alone takes 76 bytes,
        // so a row takes at least 1149 and 200 rows about 230,000. Any of them left behind the
        // short export would break the comparison below.
        QVERIFY(QFileInfo(path()).size() > 100000);
        QVERIFY(writeSpreadsheet(path(), QStringLiteral("Registro Sondaggi"), SurveyRows()));
        QCOMPARE(readAll(path()), QByteArray(HEAD("Registro Sondaggi") HEADER_ROW TAIL));
    }

    void aFileThatCannotBeWrittenIsAFailure_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("a folder in its place") << QStringLiteral("cartella.xls");
        QTest::newRow("missing folder") << QStringLiteral("manca/Registro_Sondaggi.xls");
    }
    void aFileThatCannotBeWrittenIsAFailure() {
        QFETCH(QString, target);
        // Runs for both targets, and mkpath also succeeds when the folder is already there. The
        // folder "manca" is never made, so the second target has no place to go.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("cartella.xls")));
        QVERIFY(!writeSpreadsheet(path(target), QStringLiteral("Registro Sondaggi"), twoRows()));
        // The failed export must leave the folder standing, neither removed nor replaced by a
        // file.
        QVERIFY(QFileInfo(path(QStringLiteral("cartella.xls"))).isDir());
    }

    // A device that refuses every byte: the failure shows only when the chunk is written.
    void aWriteRefusedHalfWayIsAFailure() {
        // On Linux this device opens normally and then refuses each write as if the disk were
        // full, so the failure cannot come from opening the file.
        if (!QFileInfo::exists(QStringLiteral("/dev/full"))) QSKIP("no /dev/full here");
        SurveyRows many;
        for (int i = 0; i < 20000; ++i) many.append(sampleCard(quint64(i)));
        QVERIFY(!writeSpreadsheet(QStringLiteral("/dev/full"), QStringLiteral("Registro Sondaggi"),
                                  many));
        // Without rows there is only the head, the header row and the tail to write, and the
        // refusal of so little text must be reported too.
        QVERIFY(!writeSpreadsheet(QStringLiteral("/dev/full"), QStringLiteral("Registro Sondaggi"),
                                  SurveyRows()));
    }
};

// Runs the tests without a graphical application, so no display is needed.
QTEST_GUILESS_MAIN(TestSpreadsheetWriter)
#include "tst_spreadsheetwriter.moc"
