// The supply-date picker as the register opens it: today in the calendar, "Importa" writing
// the picked date into the register for its own caller tag only, "Annulla" leaving it.
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"

namespace {

// Drives the supply-date picker through the register, with a new environment and the clock held at
// 3 March 2025 for each test. The picker runs modally, so a test first stores its clicks and
// checks in m_env->onModal and then opens the picker; by the time the opening call returns, the
// dialog has come and gone. What the callback saw is carried out in captured locals and checked
// afterwards. The field starts at 01/01/2020, a date no test picks, so a text left alone differs
// from one written.
TSchedaSondaggio cardSuppliedOn(const QString& date) {
    TSchedaSondaggio record = emptyRecord();
    PutField(record.DataPro, date);
    return record;
}

// The day cells of the calendar take the arrow keys.
QWidget* calendarView(QCalendarWidget* calendar) {
    // The name is the one Qt itself gives to the table inside QCalendarWidget. A null result means
    // that no child has that name.
    return calendar->findChild<QWidget*>(QStringLiteral("qt_calendar_calendarview"));
}

}  // namespace

class TestDatePicker : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    // Opens the picker from the supply-date field with the space bar, as the operator does.
    void openFromTheRegister() {
        // The key press returns after the picker has closed, which is why callers can check the
        // outcome on the next line and must set onModal beforehand.
        screens().frmSondaggi()->txtDataPro->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(screens().frmSondaggi()->txtDataPro, Qt::Key_Space);
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // Set before the screens are created, so that "today" is the same fixed day from their
        // first reading of this clock.
        m_env->clockNow = QDateTime(QDate(2025, 3, 3), QTime(9, 5));
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmSondaggi()));
        // Shown straight from memory as card 1; no archive is written for it.
        screens().frmSondaggi()->VisualizzaScheda(cardSuppliedOn(QStringLiteral("01/01/2020")), 1);
    }

    void cleanup() {
        // The reverse of init: the screens go while the environment they were created in still
        // exists.
        destroyScreens();
        m_env.reset();
    }

    void opensOnTodayAndCancelKeepsTheDate() {
        // A failed check inside the callback leaves only the callback, and none run if no picker
        // opens. The flag turns true on the callback's last line, so it proves that they all ran.
        bool checked = false;
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            QVERIFY(QTest::qWaitForWindowExposed(picker));
            QCOMPARE(picker->windowTitle(), QStringLiteral(" Importazione data"));
            QCOMPARE(picker->parentWidget(), screens().frmSondaggi());
            QVERIFY(!(picker->windowFlags() & Qt::WindowCloseButtonHint));
            // Equal smallest and largest sizes mean that the window cannot be resized.
            QCOMPARE(picker->minimumSize(), picker->maximumSize());
            QCOMPARE(picker->lblCampo001->text(), QStringLiteral("Importare una data:"));
            QCOMPARE(picker->btnImportaData->text(), QStringLiteral("Importa"));
            QCOMPARE(picker->btnAnnulla->text(), QStringLiteral("Annulla"));
            QVERIFY(picker->btnImportaData->isEnabled());
            QVERIFY(picker->btnAnnulla->isEnabled());
            QVERIFY(!picker->lblMemory->isVisible());
            QCOMPARE(picker->lblMemory->text(), QStringLiteral("sondaggi_datapro"));
            QCOMPARE(picker->calAppuntamenti->parentWidget(), picker->bkgCalendario);
            // Today, not the date already in the field.
            QCOMPARE(picker->calAppuntamenti->selectedDate(), QDate(2025, 3, 3));
            // QCalendarWidget keeps the page it shows apart from the selected date, so both are
            // checked.
            QCOMPARE(picker->calAppuntamenti->yearShown(), 2025);
            QCOMPARE(picker->calAppuntamenti->monthShown(), 3);
            QTest::mouseClick(picker->btnAnnulla, Qt::LeftButton);
            QVERIFY(!picker->isVisible());
            QCOMPARE(picker->result(), int(QDialog::Rejected));
            checked = true;
        };
        openFromTheRegister();
        QVERIFY(checked);
        QCOMPARE(m_env->modals, QStringList{"frmCalendario"});
        QCOMPARE(screens().frmSondaggi()->txtDataPro->text(), QStringLiteral("01/01/2020"));
        // An empty list means that the closed picker was destroyed, not just hidden under the
        // register.
        QVERIFY(screens().frmSondaggi()->findChildren<TfrmCalendario*>().isEmpty());
    }

    void importWritesThePickedDate_data() {
        QTest::addColumn<QDate>("picked");  // invalid: two presses of the right arrow instead
        QTest::addColumn<QString>("written");
        QTest::newRow("5 March 2014") << QDate(2014, 3, 5) << "05/03/2014";
        QTest::newRow("31 December 1999") << QDate(1999, 12, 31) << "31/12/1999";
        // The invalid date selects the keyboard branch: 3 March plus two presses gives 5 March
        // 2025.
        QTest::newRow("two days after today with the arrow key") << QDate() << "05/03/2025";
        QTest::newRow("today as it opens") << QDate(2025, 3, 3) << "03/03/2025";
    }
    void importWritesThePickedDate() {
        QFETCH(QDate, picked);
        QFETCH(QString, written);
        // Neither Rejected (0) nor Accepted (1), so a callback that stops early cannot pass for an
        // import.
        int result = -1;
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            if (picked.isValid()) {
                picker->calAppuntamenti->setSelectedDate(picked);
            } else {
                QWidget* days = calendarView(picker->calAppuntamenti);
                QVERIFY(days);
                // Keys that come at once after the one that opened the picker are the rest of
                // a burst typed into the field: the operator looks at the picker first.
                QTest::qWait(600);
                // Each press moves the selection one day on: 3, 4, then 5 March.
                QTest::keyClick(days, Qt::Key_Right);
                QTest::keyClick(days, Qt::Key_Right);
            }
            QTest::mouseClick(picker->btnImportaData, Qt::LeftButton);
            QVERIFY(!picker->isVisible());
            result = picker->result();
        };
        openFromTheRegister();
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(screens().frmSondaggi()->txtDataPro->text(), written);
        QVERIFY(m_env->messages.isEmpty());
    }

    // The calendar holds only the days that a supply date can name, 01/01/0001 to 31/12/9999,
    // so the field always gets its ten characters, whether a day is set or reached by key.
    void calendarStaysWithinFourDigitYears_data() {
        QTest::addColumn<QDate>("picked");
        QTest::addColumn<int>("key");  // pressed in the day cells afterwards; 0 for none
        QTest::addColumn<QString>("written");
        QTest::newRow("first day") << QDate(1, 1, 1) << 0 << "01/01/0001";
        QTest::newRow("left arrow from the first day")
            << QDate(1, 1, 1) << int(Qt::Key_Left) << "01/01/0001";
        // QDate has no year 0, so this is the very day before 01/01/0001. The selection is held at
        // the first day instead.
        QTest::newRow("a day before year 1") << QDate(-1, 12, 31) << 0 << "01/01/0001";
        QTest::newRow("last day") << QDate(9999, 12, 31) << 0 << "31/12/9999";
        QTest::newRow("right arrow from the last day")
            << QDate(9999, 12, 31) << int(Qt::Key_Right) << "31/12/9999";
        // Unlimited, this day would be written as 01/01/10000, eleven characters in a
        // ten-character field.
        QTest::newRow("a day after year 9999") << QDate(10000, 1, 1) << 0 << "31/12/9999";
    }
    void calendarStaysWithinFourDigitYears() {
        QFETCH(QDate, picked);
        QFETCH(int, key);
        QFETCH(QString, written);
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            QCOMPARE(picker->calAppuntamenti->minimumDate(), QDate(1, 1, 1));
            QCOMPARE(picker->calAppuntamenti->maximumDate(), QDate(9999, 12, 31));
            picker->calAppuntamenti->setSelectedDate(picked);
            if (key) QTest::keyClick(calendarView(picker->calAppuntamenti), Qt::Key(key));
            QTest::mouseClick(picker->btnImportaData, Qt::LeftButton);
        };
        openFromTheRegister();
        QCOMPARE(screens().frmSondaggi()->txtDataPro->text(), written);
    }

    void otherCallersGetNothing_data() {
        QTest::addColumn<QString>("tag");
        // An empty tag stands for a caller that sets none: the label then keeps its initial text,
        // "lblMemory".
        QTest::newRow("tag never set") << "";
        QTest::newRow("the find screen's tag") << "sondaggi";
        // This row and the two blank ones show that the tag is matched exactly, with neither case
        // folding nor trimming.
        QTest::newRow("other letter case") << "Sondaggi_DataPro";
        QTest::newRow("blank before") << " sondaggi_datapro";
        QTest::newRow("blank after") << "sondaggi_datapro ";
    }
    void otherCallersGetNothing() {
        QFETCH(QString, tag);
        bool stayedOpen = false;
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            if (tag.isEmpty()) QCOMPARE(picker->lblMemory->text(), QStringLiteral("lblMemory"));
            picker->calAppuntamenti->setSelectedDate(QDate(2014, 3, 5));
            QTest::mouseClick(picker->btnImportaData, Qt::LeftButton);
            // Read between the two clicks: after "Importa" with a foreign tag the picker must
            // still be open, and it takes "Annulla" to close it.
            stayedOpen = picker->isVisible() && picker->result() != QDialog::Accepted;
            QTest::mouseClick(picker->btnAnnulla, Qt::LeftButton);
            QVERIFY(!picker->isVisible());
        };
        // Opened directly instead of from the field, so that this test and not the register
        // chooses the tag before the picker is shown.
        openPerUse<TfrmCalendario>(screens().frmSondaggi(), [&](TfrmCalendario& picker) {
            if (!tag.isEmpty()) picker.lblMemory->setText(tag);
        });
        QVERIFY(stayedOpen);
        QCOMPARE(screens().frmSondaggi()->txtDataPro->text(), QStringLiteral("01/01/2020"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The screens are destroyed after each test; by default, closing the last window would ask the
    // application to quit.
    app.setQuitOnLastWindowClosed(false);
    TestDatePicker test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_datepicker.moc"
