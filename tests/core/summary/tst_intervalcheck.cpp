// The checks of an interval's entries before a summary: the six entries in their order, the
// two dates that must exist, the order of the dates, the dates built on the way and the
// request handed on when every check passes.
#include <QtTest>

#include "core/summary/IntervalCheck.h"

using Summary::IntervalField;

namespace {

// The line breaks are LF before CR, twice over. The messages are compared character by character,
// so the order matters.
const QString kBlank = QStringLiteral("\n\r\n\r");

// Built from kBlank while the program starts, so it has to stay below it: constants of one file
// are set up in the order they are written.
const QString kMissingDate =
    kBlank +
    QStringLiteral("Per poter visualizzare il riepilogo è necessario indicare una data valida.");

// The end date comes first, as in the sentence it fills. Both parameters are strings, so a swapped
// call still compiles and only the comparison in checks() would show it.
QString wrongOrder(const QString& end, const QString& start) {
    return QStringLiteral("Attenzione: la data di fine intervallo (") + end +
           QStringLiteral(") non può essere anteriore a quella di inizio intervallo (") + start +
           QStringLiteral(").") + kBlank +
           QStringLiteral(
               "Per poter visualizzare il riepilogo è necessario indicare un intervallo di "
               "tempo valido.");
}

// A field to focus, or -1 for none.
int focusCode(const std::optional<IntervalField>& focus) {
    // Turning the field into a number lets it be compared with the plain int column. This works as
    // long as no IntervalField has the value -1.
    return focus ? int(*focus) : -1;
}

}  // namespace

// QtTest runs checks() once for each row of checks_data(), which it finds by the _data suffix. The
// values of a row must follow the order and the types of the columns.
class TestIntervalCheck : public QObject {
    Q_OBJECT

private slots:
    void checks_data() {
        // Start day, month, year, end day, month, year.
        QTest::addColumn<QStringList>("fields");
        // This column also picks the branch in checks(). With an empty message, focus and plainBox
        // are not compared, and the rows hold none and false just to fill their places.
        QTest::addColumn<QString>("message");  // empty: every check passes
        QTest::addColumn<int>("focus");
        QTest::addColumn<bool>("plainBox");
        // The two date columns are compared on failing rows as well: they tell how far the check
        // got before it stopped.
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        // Has to equal what focusCode() returns for an empty focus.
        const int none = -1;
        // Shared by the day and the month messages, since both entries are picked from a list.
        const QString day = QStringLiteral(" selezionandolo dall'elenco a cascata.");
        const QString year = QStringLiteral(" intervallo utilizzando quattro cifre.");

        // Each entry row leaves every later entry broken too: the first broken one is told.
        QTest::newRow("blank start day")
            << QStringList{" ", "", "25", "", "  ", "202"}
            << "Attenzione: indicare il giorno di inizio intervallo" + day
            << int(IntervalField::StartDay) << false << ""
            << "";
        // The day is now good, while the year "25" is still too short: the month has to be told
        // before it.
        QTest::newRow("empty start month")
            << QStringList{"01", "", "25", "", "  ", "202"}
            << "Attenzione: indicare il mese di inizio intervallo" + day
            << int(IntervalField::StartMonth) << false << ""
            << "";
        QTest::newRow("start year of two digits")
            << QStringList{"01", "Marzo", "25", "", "  ", "202"}
            << "Attenzione: indicare l'anno solare di inizio" + year
            << int(IntervalField::StartYear) << false << ""
            << "";
        // The start entries are complete here, yet the expected start date is empty. No date is
        // built until all six entries have passed.
        QTest::newRow("empty end day") << QStringList{"01", "Marzo", "2025", "", "  ", "202"}
                                       << "Attenzione: indicare il giorno di fine intervallo" + day
                                       << int(IntervalField::EndDay) << false << ""
                                       << "";
        // Two blanks count as no month at all, just like an empty entry.
        QTest::newRow("blank end month") << QStringList{"01", "Marzo", "2025", "31", "  ", "202"}
                                         << "Attenzione: indicare il mese di fine intervallo" + day
                                         << int(IntervalField::EndMonth) << false << ""
                                         << "";
        QTest::newRow("end year of three digits")
            << QStringList{"01", "Marzo", "2025", "31", "Marzo", "202"}
            << "Attenzione: indicare l'anno solare di fine" + year << int(IntervalField::EndYear)
            << false << ""
            << "";
        // Together with the row above, this pins the length to exactly four: 3 and 5 characters
        // both fail.
        QTest::newRow("end year of five digits")
            << QStringList{"01", "Marzo", "2025", "31", "Marzo", "20255"}
            << "Attenzione: indicare l'anno solare di fine" + year << int(IntervalField::EndYear)
            << false << ""
            << "";

        // The year's length counts its blanks; the date is built from it trimmed.
        QTest::newRow("start year with a blank")
            << QStringList{"01", "Marzo", "202 ", "31", "Marzo", "2025"}
            << "Attenzione: la data 01/03/202 di inizio intervallo non esiste." + kMissingDate
            << int(IntervalField::StartDay) << true << "01/03/202"
            << "";
        // The end date is valid but expected empty, because the check stops at the start date
        // before building the end.
        QTest::newRow("31 April at the start")
            << QStringList{"31", "Aprile", "2025", "30", "Aprile", "2025"}
            << "Attenzione: la data 31/04/2025 di inizio intervallo non esiste." + kMissingDate
            << int(IntervalField::StartDay) << true << "31/04/2025"
            << "";
        QTest::newRow("both dates wrong: the start is told")
            << QStringList{"30", "Febbraio", "2025", "31", "Giugno", "2025"}
            << "Attenzione: la data 30/02/2025 di inizio intervallo non esiste." + kMissingDate
            << int(IntervalField::StartDay) << true << "30/02/2025"
            << "";
        // The start exists, so the check goes on to the end date. The date that failed is still
        // handed back as text.
        QTest::newRow("29 February of 2025 at the end")
            << QStringList{"01", "Febbraio", "2025", "29", "Febbraio", "2025"}
            << "Attenzione: la data 29/02/2025 di fine intervallo non esiste." + kMissingDate
            << int(IntervalField::EndDay) << true << "01/02/2025"
            << "29/02/2025";
        // An unknown month gives an empty date text, which leaves two blanks in a row in the
        // message.
        QTest::newRow("a month that names no month")
            << QStringList{"01", "Marzo", "2025", "31", "Marzolino", "2025"}
            << "Attenzione: la data  di fine intervallo non esiste." + kMissingDate
            << int(IntervalField::EndDay) << true << "01/03/2025"
            << "";
        // The fault lies between the two dates, so there is no single field to focus.
        QTest::newRow("end one day before the start")
            << QStringList{"02", "Marzo", "2025", "01", "Marzo", "2025"}
            << wrongOrder("01/03/2025", "02/03/2025") << none << true << "02/03/2025"
            << "01/03/2025";
        // Day and month of the end are later and only the year is earlier, so comparing the texts
        // would let this pair through.
        QTest::newRow("end a year before the start")
            << QStringList{"01", "Gennaio", "2026", "31", "Dicembre", "2025"}
            << wrongOrder("31/12/2025", "01/01/2026") << none << true << "01/01/2026"
            << "31/12/2025";

        // As text "29/02/2024" sorts after "01/03/2024", so this row passes only if real dates are
        // compared.
        QTest::newRow("29 February of a leap year")
            << QStringList{"29", "Febbraio", "2024", "01", "Marzo", "2024"} << "" << none << false
            << "29/02/2024"
            << "01/03/2024";
        // Only an end strictly before the start is refused; an interval of one day is valid.
        QTest::newRow("equal dates") << QStringList{"01", "Marzo", "2025", "01", "Marzo", "2025"}
                                     << "" << none << false << "01/03/2025"
                                     << "01/03/2025";
        QTest::newRow("months in any case, blanks around the day")
            << QStringList{" 01 ", "MARZO", "2025", "02", "marzo", "2025"} << "" << none << false
            << "01/03/2025"
            << "02/03/2025";
    }
    void checks() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(int, focus);
        QFETCH(bool, plainBox);
        QFETCH(QString, start);
        QFETCH(QString, end);
        const QString search = QStringLiteral(" Rossi ");
        // The six entries follow the search text in the order of the fields column. All are
        // strings, so a wrong order would compile.
        const Summary::IntervalCheck check = Summary::checkInterval(
            {search, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]});
        QCOMPARE(check.startDate, start);
        QCOMPARE(check.endDate, end);
        if (message.isEmpty()) {
            QVERIFY(!check.problem);
            // QVERIFY leaves the function when it fails, so the lines below do not read an absent
            // request.
            QVERIFY(check.request);
            // The search text goes on as typed; the summary trims it itself.
            QCOMPARE(check.request->searchText, search);
            QCOMPARE(check.request->startDate, start);
            QCOMPARE(check.request->endDate, end);
        } else {
            // A problem and a request exclude each other: each branch checks that the other one is
            // absent.
            QVERIFY(!check.request);
            QVERIFY(check.problem);
            QCOMPARE(check.problem->message, message);
            QCOMPARE(focusCode(check.problem->focus), focus);
            QCOMPARE(check.problem->plainBox, plainBox);
        }
    }
};

QTEST_MAIN(TestIntervalCheck)
#include "tst_intervalcheck.moc"
