/*
 * Checks how a table row becomes a survey card: first which column feeds which field, then what
 * each cell turns into or why the row is refused. The tests build a row in the exports' shape,
 * change a few cells, run it through proposeColumns and rowCard, and look at the result, which
 * holds either a card or a problem. The data slots hold the cases and the slots named after them
 * do the checking. Expected messages are compared letter by letter, so rewording one in the
 * program means changing it here too.
 */
#include <QtTest>

#include "core/import/ImportColumns.h"
#include "core/import/RowCard.h"
#include "core/record/SchedaSondaggio.h"

using namespace CardImport;

namespace {

// The order is part of the test: the header at index f belongs to field f. "Voto" and "Tel.
// cellulare" each appear twice, so only their place tells them apart: column 4 is GradPro and 7
// GradDip, column 6 is CelDip and 9 TelCel.
const QStringList kExportHeaders = {
    "Data sondaggio",  "Ora sondaggio", "Prodotto o servizio",
    "Data fornitura",  "Voto",          "Dipendente fornitore del servizio",
    "Tel. cellulare",  "Voto",          "Cognome e nome cliente",
    "Tel. cellulare",  "E-mail",        "Feedback",
    "Da ricontattare", "Note",          "Operatore sondaggio"};

// A row in the exports' columns; `changes` replaces cells by column.
QStringList exportRow(const QList<QPair<int, QString>>& changes = {}) {
    // One cell for each of the 15 headers, all acceptable, so a refusal in a test comes from the
    // cells it changed. Column numbers in `changes` must stay within 0 to 14, since the list is
    // indexed without growing.
    QStringList row = {
        "07/03/2025",   "09:05",     "Caldaia", "01/03/2025",   "8",  "Rossi", "0331 12", "9",
        "Bianchi Anna", "+39 333 1", "a@b.it",  "Bene; grazie", "Sì", "",      "Verdi"};
    for (const auto& [column, text] : changes) row[column] = text;
    return row;
}

}  // namespace

// Qt Test runs the private slots as tests, and calls a slot ending in _data first to fill the
// table its namesake fetches from. The pairing is by name alone, so rename both together.
class TestRowCard : public QObject {
    Q_OBJECT

private slots:
    void exportHeadersTakenAsTheyAre();
    void proposedColumns_data();
    void proposedColumns();
    void acceptedRows_data();
    void acceptedRows();
    void refusedRows_data();
    void refusedRows();
};

void TestRowCard::exportHeadersTakenAsTheyAre() {
    QVERIFY(areExportHeaders(kExportHeaders));
    const ColumnChoice choice = proposeColumns(kExportHeaders);
    // Holds only while the field numbering follows the export's column order; a field inserted in
    // the middle shifts both.
    for (int f = 0; f < kFieldCount; ++f) QCOMPARE(choice.column[std::size_t(f)], f);
    QVERIFY(missingRequired(choice).isEmpty());
}

void TestRowCard::proposedColumns_data() {
    QTest::addColumn<QStringList>("headers");
    QTest::addColumn<QStringList>("keys");  // the field of each header, "" for none

    QTest::newRow("synonyms, case and accents")
        << QStringList{"DATA", "Ora", "cliente", "Prodotto", "Voto", "E-MAIL", "Addetto", "Città"}
        << QStringList{"DataRit", "OraRit", "Cliente",    "Prodotto",
                       "GradPro", "Email",  "Dipendente", ""};
    // "Voto dipendente" takes GradDip, so the plain "Voto" gets GradPro although it comes second.
    // "e mail" without its hyphen and "Note " with a trailing blank must still match.
    QTest::newRow("two scores, the named one kept for the employee")
        << QStringList{"Voto dipendente", "Voto", "Telefono", "e mail", "Note "}
        << QStringList{"GradDip", "GradPro", "TelCel", "Email", "Note"};
    QTest::newRow("a second plain score goes to the employee")
        << QStringList{"Voto", "Voto"} << QStringList{"GradPro", "GradDip"};
}

void TestRowCard::proposedColumns() {
    QFETCH(QStringList, headers);
    QFETCH(QStringList, keys);
    const ColumnChoice choice = proposeColumns(headers);
    // The choice maps fields to columns, so each header is looked up backwards. A header no field
    // chose, such as "Città", leaves `found` null, which compares equal to the "" in the table.
    for (int h = 0; h < headers.size(); ++h) {
        QString found;
        for (int f = 0; f < kFieldCount; ++f) {
            if (choice.column[std::size_t(f)] == h) found = fieldKey(f);
        }
        QCOMPARE(found, keys[h]);
    }
}

void TestRowCard::acceptedRows_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QStringList>("expected");  // Campo name=text of fields to check

    QTest::newRow("an exported row")
        << exportRow()
        << QStringList{"GiornoRit=07",  "MeseRit=Marzo",    "AnnoRit=2025", "DataRit=07/03/2025",
                       "OreRit=09",     "MinutiRit=05",     "OraRit=09:05", "Feedback=Bene; grazie",
                       "Ricontatta=Sì", "TelCel=+39 333 1", "Note="};
    QTest::newRow("one-digit day, month and hour")
        << exportRow({{0, "7/3/2025"}, {1, "9:05"}})
        << QStringList{"DataRit=07/03/2025", "OraRit=09:05"};
    QTest::newRow("ISO date, seconds") << exportRow({{0, "2024-02-29"}, {1, "23:59:30"}})
                                       << QStringList{"DataRit=29/02/2024", "OraRit=23:59"};
    // An empty score becomes 0 and 11 is brought down to 10, while a negative or non-numeric score
    // is refused in refusedRows.
    QTest::newRow("exit rules: blanks, empty and high scores")
        << exportRow({{2, "  Caldaia  "}, {4, ""}, {7, "11"}})
        << QStringList{"Prodotto=Caldaia", "GradPro=0", "GradDip=10"};
    // A score within range keeps the text it was written with: "05" does not become "5".
    QTest::newRow("leading zeros kept")
        << exportRow({{4, "05"}, {6, "0039"}}) << QStringList{"GradPro=05", "CelDip=0039"};
    QTest::newRow("recontact words") << exportRow({{12, "VERO"}}) << QStringList{"Ricontatta=Sì"};
    QTest::newRow("recontact empty") << exportRow({{12, ""}}) << QStringList{"Ricontatta=No"};
    // Fifty euro signs take 150 bytes in UTF-8, so this passes only if the limit counts
    // characters. The refused case with 51 is the other side of the same limit.
    QTest::newRow("a text that fills its field")
        << exportRow({{2, QString(50, u'€')}}) << QStringList{"Prodotto=" + QString(50, u'€')};
    QTest::newRow("supply date of one-digit day")
        << exportRow({{3, "1/3/2025"}}) << QStringList{"DataPro=01/03/2025"};
}

void TestRowCard::acceptedRows() {
    QFETCH(QStringList, cells);
    QFETCH(QStringList, expected);
    const RowCard made = rowCard({2, cells}, kExportHeaders, proposeColumns(kExportHeaders));
    // The reason is read only when there is a problem, because the message expression may be
    // evaluated even if the check passes.
    QVERIFY2(!made.problem, made.problem ? qPrintable(made.problem->reason) : "");
    QVERIFY(made.card);
    for (const QString& pair : expected) {
        const QString name = pair.section(u'=', 0, 0);
        // Takes everything after the first "=", so "Note=" expects an empty text.
        const QString text = pair.section(u'=', 1);
        bool found = false;
        for (Campo c : kCampi) {
            if (QLatin1String(campoLayout(c).name) != name) continue;
            QCOMPARE(GetField(*made.card, c), text);
            found = true;
        }
        // Without this, a misspelt field name in the table would match no field and pass
        // unchecked.
        QVERIFY2(found, qPrintable(name));
    }
}

void TestRowCard::refusedRows_data() {
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");

    QTest::newRow("a day that does not exist")
        << exportRow({{0, "31/02/2025"}}) << "Data sondaggio"
        << "la data 31/02/2025 non esiste. Per poter salvare la scheda è necessario indicare una "
           "data valida.";
    // A month of 13 gets the message about the form, while 31/02 above, well formed but not in the
    // calendar, gets the one about a date that does not exist.
    QTest::newRow("a month that does not exist")
        << exportRow({{0, "01/13/2025"}}) << "Data sondaggio"
        << "«01/13/2025» non è una data nella forma gg/mm/aaaa.";
    QTest::newRow("a date in words") << exportRow({{0, "7 marzo 2025"}}) << "Data sondaggio"
                                     << "«7 marzo 2025» non è una data nella forma gg/mm/aaaa.";
    QTest::newRow("no date") << exportRow({{0, ""}}) << "Data sondaggio"
                             << "per salvare la scheda è necessario indicare il giorno del "
                                "sondaggio.";
    // An hour out of range is reported with the words for a missing hour.
    QTest::newRow("an hour past 23") << exportRow({{1, "24:00"}}) << "Ora sondaggio"
                                     << "per salvare la scheda è necessario indicare l'ora del "
                                        "sondaggio.";
    QTest::newRow("no customer") << exportRow({{8, "  "}}) << "Cognome e nome cliente"
                                 << "per salvare la scheda è necessario indicare cognome e nome "
                                    "del cliente.";
    QTest::newRow("no employee") << exportRow({{5, ""}}) << "Dipendente fornitore del servizio"
                                 << "per salvare la scheda è necessario indicare il nome del "
                                    "dipendente fornitore del servizio.";
    QTest::newRow("a score that is no number") << exportRow({{4, "x"}}) << "Voto"
                                               << "«x» non è un voto da 0 a 10.";
    QTest::newRow("a negative score") << exportRow({{7, "-1"}}) << "Voto"
                                      << "«-1» non è un voto da 0 a 10.";
    QTest::newRow("a text longer than its field")
        << exportRow({{8, QString(51, u'à')}}) << "Cognome e nome cliente"
        << "il testo è più lungo dei 50 caratteri che il campo può contenere.";
    // The supply date has a single message for both a wrong form and a day that does not exist,
    // unlike the survey date.
    QTest::newRow("a supply date that does not exist")
        << exportRow({{3, "30/02/2025"}}) << "Data fornitura"
        << "«30/02/2025» non è una data nella forma gg/mm/aaaa che esista.";
    QTest::newRow("a recontact that is no yes or no")
        << exportRow({{12, "forse"}}) << "Da ricontattare"
        << "«forse» non è né «Sì» né «No».";
}

void TestRowCard::refusedRows() {
    QFETCH(QStringList, cells);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    // The row number 17 has no meaning of its own; it must come back unchanged in the problem.
    const RowCard made = rowCard({17, cells}, kExportHeaders, proposeColumns(kExportHeaders));
    QVERIFY(!made.card);
    QVERIFY(made.problem);
    QCOMPARE(made.problem->row, 17);
    QCOMPARE(made.problem->column, column);
    QCOMPARE(made.problem->reason, reason);
}

// Runs without a GUI application. The moc output is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(TestRowCard)
#include "tst_rowcard.moc"
