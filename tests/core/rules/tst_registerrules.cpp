// The register's rules that need no screen: the survey date test, the exit rules of the
// drop-down and score fields, and their lists.
#include <QtTest>

#include "core/record/SchedaSondaggio.h"
#include "core/rules/DateRules.h"
#include "core/rules/EntryRules.h"

// Tables pair an input with the result expected: each slot ending in _data fills the rows, and the
// slot of the same name runs once per row. There is no shared state, so rows can be added or
// reordered freely.
class TestRegisterRules : public QObject {
    Q_OBJECT

private slots:
    void dataValida_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("ordinary day") << "07/03/2024" << true;
        QTest::newRow("29 February of a leap year") << "29/02/2024" << true;
        QTest::newRow("29 February of another year") << "29/02/2023" << false;
        // 2000 divides by 400 and keeps its 29 February; 1900 in the next row divides by 100 but
        // not by 400 and has none. Testing only for division by 4 would accept both.
        QTest::newRow("century that is a leap year") << "29/02/2000" << true;
        QTest::newRow("century that is not") << "29/02/1900" << false;
        QTest::newRow("31 April") << "31/04/2024" << false;
        QTest::newRow("31 December") << "31/12/2024" << true;
        QTest::newRow("day 00") << "00/01/2024" << false;
        QTest::newRow("day 32") << "32/01/2024" << false;
        QTest::newRow("month 00") << "01/00/2024" << false;
        QTest::newRow("month 13") << "01/13/2024" << false;
        // Years run from 0001 to 9999, the ends of what four digits can hold once 0000 is left
        // out.
        QTest::newRow("first day of year 1") << "01/01/0001" << true;
        QTest::newRow("year 0000") << "01/01/0000" << false;
        QTest::newRow("last day of year 9999") << "31/12/9999" << true;
        // The form is fixed at two digits, two digits and four digits with slashes between, so a
        // real date written shorter is still refused.
        QTest::newRow("one-digit day") << "7/03/2024" << false;
        QTest::newRow("one-digit month") << "07/3/2024" << false;
        QTest::newRow("two-digit year") << "07/03/24" << false;
        QTest::newRow("five-digit year") << "07/03/20240" << false;
        QTest::newRow("other separators") << "07-03-2024" << false;
        QTest::newRow("year first") << "2024/03/07" << false;
        // Blanks are not trimmed here, unlike in the list and score fields below: DataValida
        // judges the text exactly as given.
        QTest::newRow("blank before") << " 07/03/2024" << false;
        QTest::newRow("blank after") << "07/03/2024 " << false;
        QTest::newRow("blank inside a part") << "7 /03/2024" << false;
        QTest::newRow("letters for the day") << "ab/03/2024" << false;
        // A number conversion would read "+7" as 7, so each character has to be tested as a digit,
        // not just the resulting number.
        QTest::newRow("sign in the day") << "+7/03/2024" << false;
        // This spells 07/03/2024 in digits that Unicode, and QChar::isDigit, also count as digits.
        // Only the characters 0 to 9 may pass, and the full-width row below checks the same.
        QTest::newRow("Arabic-Indic digits")
            << QString::fromUtf8("\u0660\u0667/\u0660\u0663/\u0662\u0660\u0662\u0664") << false;
        QTest::newRow("full-width digits") << QString::fromUtf8("０７/０３/２０２４") << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("time added") << "07/03/2024 10:30" << false;
    }
    void dataValida() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(DataValida(text), valid);
    }

    void dropDownLists() {
        // The days go up to 31 whatever the month, so 31 April can be picked from the lists; it is
        // DataValida that refuses such a date.
        const QStringList& days = EntryRules::dayItems();
        QCOMPARE(days.size(), 31);
        QCOMPARE(days.first(), QStringLiteral("01"));
        // Day items start at 01, so index 6 holds "07". Hours and minutes start at 00, so there
        // index and value agree, as minutes[5] being "05" shows.
        QCOMPARE(days[6], QStringLiteral("07"));
        QCOMPARE(days.last(), QStringLiteral("31"));
        const QStringList& hours = EntryRules::hourItems();
        QCOMPARE(hours.size(), 24);
        QCOMPARE(hours.first(), QStringLiteral("00"));
        QCOMPARE(hours.last(), QStringLiteral("23"));
        const QStringList& minutes = EntryRules::minuteItems();
        QCOMPARE(minutes.size(), 60);
        QCOMPARE(minutes.first(), QStringLiteral("00"));
        QCOMPARE(minutes[5], QStringLiteral("05"));
        QCOMPARE(minutes.last(), QStringLiteral("59"));
    }

    // The third column is what stays in the field when the user leaves it; an empty string means
    // the entry was cleared.
    void listFieldExit_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("day in the list") << "day"
                                         << "07"
                                         << "07";
        QTest::newRow("day with blanks around") << "day"
                                                << " 07\t"
                                                << "07";
        // The text is compared with the items, not read as a number: "7" is not "07" and is
        // cleared instead of being completed.
        QTest::newRow("one-digit day is not completed") << "day"
                                                        << "7"
                                                        << "";
        QTest::newRow("day 32") << "day"
                                << "32"
                                << "";
        // "00" is no day but is a valid hour, as the row further down shows, so each list has to
        // decide for itself.
        QTest::newRow("day 00") << "day"
                                << "00"
                                << "";
        QTest::newRow("empty day") << "day"
                                   << ""
                                   << "";
        QTest::newRow("month as listed") << "month"
                                         << "Marzo"
                                         << "Marzo";
        // Case counts here, unlike for passwords: only "Marzo" as listed is kept, while blanks
        // around a month are trimmed.
        QTest::newRow("month in lower case") << "month"
                                             << "marzo"
                                             << "";
        QTest::newRow("month in capitals") << "month"
                                           << "MARZO"
                                           << "";
        QTest::newRow("month with blanks around") << "month"
                                                  << "  Dicembre "
                                                  << "Dicembre";
        QTest::newRow("month number") << "month"
                                      << "03"
                                      << "";
        QTest::newRow("hour 00") << "hour"
                                 << "00"
                                 << "00";
        QTest::newRow("hour 23") << "hour"
                                 << "23"
                                 << "23";
        // Midnight is "00"; "24" is one past the end of the list.
        QTest::newRow("hour 24") << "hour"
                                 << "24"
                                 << "";
        QTest::newRow("one-digit hour") << "hour"
                                        << "9"
                                        << "";
        QTest::newRow("minute 59") << "minute"
                                   << "59"
                                   << "59";
        QTest::newRow("minute 60") << "minute"
                                   << "60"
                                   << "";
        QTest::newRow("minute with a letter") << "minute"
                                              << "5a"
                                              << "";
    }
    void listFieldExit() {
        QFETCH(QString, list);
        QFETCH(QString, text);
        QFETCH(QString, kept);
        // The last branch takes every name other than the first three as minutes, so rows for a
        // new list need a branch of their own.
        const EntryRules::ListedItems& items =
            list == QLatin1String("day")     ? EntryRules::dayList()
            : list == QLatin1String("month") ? EntryRules::monthList()
            : list == QLatin1String("hour")  ? EntryRules::hourList()
                                             : EntryRules::minuteList();
        QCOMPARE(items.onExit(text), kept);
    }

    // A score field is never left blank and never above ten: nothing typed becomes "0" and larger
    // numbers become "10". Text that is no number stays as typed.
    void scoreExit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("kept");
        QTest::newRow("empty") << ""
                               << "0";
        QTest::newRow("blanks only") << "  \t"
                                     << "0";
        QTest::newRow("zero") << "0"
                              << "0";
        QTest::newRow("seven") << "7"
                               << "7";
        // The value 5 is in range, so the text is kept as typed and not rewritten as "5".
        QTest::newRow("leading zero typed") << "05"
                                            << "05";
        QTest::newRow("ten") << "10"
                             << "10";
        // Eleven is the first whole number over the limit and is lowered to "10"; ten itself
        // stays.
        QTest::newRow("eleven") << "11"
                                << "10";
        QTest::newRow("twelve") << "12"
                                << "10";
        QTest::newRow("ninety-nine") << "99"
                                     << "10";
        QTest::newRow("blanks around") << " 7 "
                                       << "7";
        // The comma is the decimal separator, so this reads as ten and a half, passes the limit
        // and becomes "10". "9,5" is below it and keeps its decimals.
        QTest::newRow("decimal comma above ten") << "10,5"
                                                 << "10";
        QTest::newRow("decimal comma below ten") << "9,5"
                                                 << "9,5";
        // A dot is no decimal separator here, nor a thousands separator: no number, kept.
        QTest::newRow("decimal dot") << "10.5"
                                     << "10.5";
        // With no number to compare there is nothing to limit, so the text stays in the field and
        // is not turned into "0".
        QTest::newRow("no number") << "abc"
                                   << "abc";
    }
    void scoreExit() {
        QFETCH(QString, text);
        QFETCH(QString, kept);
        QCOMPARE(EntryRules::scoreOnExit(text), kept);
    }
};

QTEST_GUILESS_MAIN(TestRegisterRules)
#include "tst_registerrules.moc"
