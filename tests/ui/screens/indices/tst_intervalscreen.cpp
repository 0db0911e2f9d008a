// The interval screens of both indices offscreen: their controls, showing, the Enter ring, the
// pick-only day and month fields and the digits-only years, the six checks, the date checks,
// the summary opened over the screen, and leaving to the launcher.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/IndexTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

// Drives the interval screen of each index kind, filling its fields, sending keys and clicks, and
// reading back texts, focus and the test environment's record of messages and opened dialogs. Qt
// Test calls init and cleanup around each test function and each data row, so no entry, message or
// archive passes from one test to the next. Tests mostly bring a screen up through show(), put
// values in through fill() and press the view button. The press blanks the two date labels, runs
// the field checks, builds and checks the dates, and only then opens the summary, and the tests
// pin that order.
Q_DECLARE_METATYPE(IndexKind)

namespace {

// Asks the window which of its widgets holds the focus, so the answer does not depend on the
// window being the active one.
bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

// Gives the object names of the visible screens in the fixed order of the list below. Comparing
// the result with a single name therefore also proves that the other four are hidden.
QStringList visibleScreens() {
    QStringList names;
    for (QWidget* w : QList<QWidget*>{screens().frmAvvio(), screens().frmSondaggi(),
                                      screens().frmMenuGradimento(), screens().frmMenuRiepCosti(),
                                      screens().frmMenuRiepDipendenti()}) {
        if (w->isVisible()) names << w->objectName();
    }
    return names;
}

// Positions are taken in window coordinates, so widgets with different parents can be compared
// with one another.
QPoint topLeft(const QWidget* w) {
    return w->mapTo(w->window(), QPoint(0, 0));
}

// The separator between the two sentences of a message, line feed before carriage return. Messages
// are compared whole, so the order of these characters matters.
const QString kBlank = QStringLiteral("\n\r\n\r");

// Types a character that has no key of its own on the test keyboard.
void typeCharacter(QWidget* w, const QString& character) {
    // sendEvent delivers at once and does not take ownership, so the events can live on the stack
    // and the field has handled both by the time this returns.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, character);
    QApplication::sendEvent(w, &release);
}

}  // namespace

// The environment stands between the screens and the outside: it sets the clock, records messages
// and modal dialogs, and hands each dialog to onModal so that a test can act on it while it is
// open.
class TestIntervalScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Can be called again for the same kind within a test: it then shows the same screen anew,
    // with whatever the earlier showing left in it.
    TIntervalScreen* show(IndexKind kind) {
        TIntervalScreen* s = intervalScreen(kind);
        s->ShowScreen();
        s->activateWindow();
        // Widgets get focus-in and focus-out events only in an active window, and several tests
        // depend on what the fields do on those events. A window that stays inactive gives a
        // warning here rather than a failure, which helps explain a later one.
        if (!QTest::qWaitForWindowActive(s)) qWarning("interval screen not active");
        return s;
    }

    // The six fields as the user leaves them after picking.
    static void fill(TIntervalScreen* s, const QString& day1, const QString& month1,
                     const QString& year1, const QString& day2, const QString& month2,
                     const QString& year2) {
        // Setting the text directly goes round the key filtering, so tests can put in values that
        // cannot be typed, such as a day of one blank or the year "202 ".
        s->txtGiornoInizio->setText(day1);
        s->txtMeseInizio->setText(month1);
        s->txtAnnoInizio->setText(year1);
        s->txtGiornoFine->setText(day2);
        s->txtMeseFine->setText(month2);
        s->txtAnnoFine->setText(year2);
    }

    // The order in which Enter moves the focus. Index 0 is the field focused on showing and the
    // last is the view button; Esci is not part of the ring.
    QList<QWidget*> ring(TIntervalScreen* s) {
        return {s->txtCliente,    s->txtGiornoInizio, s->txtMeseInizio, s->txtAnnoInizio,
                s->txtGiornoFine, s->txtMeseFine,     s->txtAnnoFine,   s->btnVisualizza};
    }

private slots:
    // The environment is made before the screens. The two cards fall on 1 and 2 March 2025, inside
    // the March 2025 intervals used by the tests that open the summary.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        writeArchive(Files::archive(),
                     {indexCard("01/03/2025", "Revisione caldaia", "7", "Rossi Mario", "9"),
                      indexCard("02/03/2025", "Taglio e piega", "8", "Bianchi Luca", "6")});
    }

    // Reverse order of init: the screens go first, so none of them outlives the environment it was
    // made in.
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    // The captions begin with a blank, which is part of the expected text.
    void controlsOfBothKinds_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("campo01");
        QTest::addColumn<QString>("campo02");
        QTest::newRow("products")
            << IndexKind::ProdottiServizi << " Valutiva - Indici Gradimento Prodotti e Servizi"
            << "Indicare il prodotto o servizio:"
            << "Per ottenere il riepilogo dell'indice di gradimento relativo a tutti i prodotti e "
               "servizi, lasciare in bianco il campo di ricerca.";
        QTest::newRow("employees")
            << IndexKind::Dipendenti << " Valutiva - Indici Gradimento Dipendenti"
            << "Indicare il dipendente:"
            << "Per ottenere il riepilogo dell'indice di gradimento relativo a tutti i "
               "dipendenti, lasciare in bianco il campo di ricerca.";
    }
    void controlsOfBothKinds() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, caption);
        QFETCH(QString, campo01);
        QFETCH(QString, campo02);
        TIntervalScreen* s = show(kind);
        // One class serves both kinds; the object name is what tells the two screens apart, here
        // and in visibleScreens().
        QCOMPARE(s->objectName(), kind == IndexKind::ProdottiServizi
                                      ? QStringLiteral("frmMenuRiepCosti")
                                      : QStringLiteral("frmMenuRiepDipendenti"));
        QCOMPARE(s->windowTitle(), caption);
        QVERIFY(s->isMaximized());
        QCOMPARE(s->lblCampo01->text(), campo01);
        QCOMPARE(s->lblCampo02->text(), campo02);
        QCOMPARE(s->lblCampo03->text(),
                 QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da "
                                "riepilogare in base alla data del sondaggio."));
        QCOMPARE(s->txtCliente->accessibleName(), campo01);
        QCOMPARE(s->grpDataInizio->title(), QStringLiteral(" Data inizio intervallo: "));
        QCOMPARE(s->grpDataFine->title(), QStringLiteral(" Data fine intervallo: "));
        // The labels are searched for at any depth inside the box, so the frames turn up too and
        // have to be filtered out by their empty text.
        for (QGroupBox* group : {s->grpDataInizio, s->grpDataFine}) {
            QStringList captions;
            // The fields' focus frames are labels without text.
            for (QLabel* l : group->findChildren<QLabel*>())
                if (!l->text().isEmpty()) captions << l->text();
            QCOMPARE(captions, (QStringList{"Giorno:", "Mese:", "Anno:"}));
        }
        // One widget lies between a field and its group box, hence the two steps up.
        QCOMPARE(s->txtGiornoInizio->parentWidget()->parentWidget(), s->grpDataInizio);
        QCOMPARE(s->txtAnnoFine->parentWidget()->parentWidget(), s->grpDataFine);
        QStringList days;
        // Pads to two digits, so 1 becomes "01". All 31 days are offered whatever the month, which
        // is why a date such as 31 April can be picked and has to be caught by the date check.
        for (int d = 1; d <= 31; ++d) days << QStringLiteral("%1").arg(d, 2, 10, QLatin1Char('0'));
        const QStringList months{"Gennaio",   "Febbraio", "Marzo",    "Aprile",
                                 "Maggio",    "Giugno",   "Luglio",   "Agosto",
                                 "Settembre", "Ottobre",  "Novembre", "Dicembre"};
        for (ListField* f :
             {s->txtGiornoInizio, s->txtGiornoFine, s->txtMeseInizio, s->txtMeseFine}) {
            QStringList items;
            for (int i = 0; i < f->count(); ++i) items << f->itemText(i);
            // The name's prefix decides which list is expected. The length limits fit the longest
            // item: two characters for a day, nine for "Settembre".
            const bool day = f->objectName().startsWith(u"txtGiorno");
            QCOMPARE(items, day ? days : months);
            QCOMPARE(f->lineEdit()->maxLength(), day ? 2 : 9);
            // Index and text are checked separately because they can differ: a field that has
            // taken the focus has index -1 and still keeps its text.
            QCOMPARE(f->currentIndex(), -1);
            QVERIFY(f->text().isEmpty());
        }
        QCOMPARE(s->txtAnnoInizio->maxLength(), 4);
        QCOMPARE(s->txtAnnoFine->maxLength(), 4);
        QCOMPARE(s->btnVisualizza->text(), QStringLiteral("Visualizza riepilogo"));
        QCOMPARE(s->btnEsci->text(), QStringLiteral("Esci"));
        QCOMPARE(s->lblAttendere->text(),
                 QStringLiteral("Caricamento riepilogo in corso. Attendere..."));
        QVERIFY(!s->lblAttendere->isVisible());
        // These labels stay hidden here, but they hold the dates built by the last press of the
        // button, and later tests read them to see how far that press got.
        QVERIFY(!s->lblDataInizio->isVisible());
        QVERIFY(!s->lblDataFine->isVisible());
        QVERIFY(s->lblDataInizio->text().isEmpty());

        // Search block above the dates, start on the left; Esci, notice, button along the bottom.
        QVERIFY(topLeft(s->lblCampo01).y() < topLeft(s->txtCliente).y());
        QVERIFY(topLeft(s->txtCliente).y() < topLeft(s->lblCampo02).y());
        QVERIFY(topLeft(s->lblCampo02).y() < topLeft(s->lblCampo03).y());
        QVERIFY(topLeft(s->lblCampo03).y() < topLeft(s->grpDataInizio).y());
        // The two boxes share the same top edge, so the start and the end of the interval sit side
        // by side.
        QCOMPARE(topLeft(s->grpDataInizio).y(), topLeft(s->grpDataFine).y());
        QVERIFY(topLeft(s->grpDataInizio).x() < topLeft(s->grpDataFine).x());
        QVERIFY(topLeft(s->btnEsci).x() < topLeft(s->lblAttendere).x());
        QVERIFY(topLeft(s->lblAttendere).x() < topLeft(s->btnVisualizza).x());
        QVERIFY(topLeft(s->btnEsci).y() > topLeft(s->grpDataFine).y());
        QVERIFY(focused(s->txtCliente));
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("effCliente"))->isVisible());
    }

    void showingEmptiesTheEntriesAndPutsTheCurrentYear() {
        TIntervalScreen* s = show(IndexKind::Dipendenti);
        // The year comes from the environment's clock, which this test moves further down.
        QCOMPARE(s->txtAnnoInizio->text(), QStringLiteral("2025"));
        QCOMPARE(s->txtAnnoFine->text(), QStringLiteral("2025"));
        s->txtCliente->setText(QStringLiteral("Rossi"));
        fill(s, "05", "Marzo", "2019", "06", "Aprile", "2020");
        // Picks "Aprile" as an item on top of its text, so the second showing has a selected index
        // to clear as well as texts.
        s->txtMeseFine->setCurrentIndex(3);
        s->lblDataInizio->setText(QStringLiteral("05/03/2019"));
        // Leaves the focus on the last field, so that finding it on txtCliente afterwards proves
        // that showing the screen moved it.
        s->txtAnnoFine->setFocus();
        s->hide();

        // The clock moves on while the screen exists, so the year has to be read at each showing
        // and not kept from the time the screen was made.
        m_env->clockNow = QDateTime(QDate(2031, 1, 1), QTime(0, 0));
        s = show(IndexKind::Dipendenti);
        QVERIFY(s->txtCliente->text().isEmpty());
        for (ListField* f :
             {s->txtGiornoInizio, s->txtMeseInizio, s->txtGiornoFine, s->txtMeseFine}) {
            QVERIFY2(f->text().isEmpty(), qPrintable(f->objectName()));
            QCOMPARE(f->currentIndex(), -1);
        }
        QCOMPARE(s->txtAnnoInizio->text(), QStringLiteral("2031"));
        QCOMPARE(s->txtAnnoFine->text(), QStringLiteral("2031"));
        QVERIFY(focused(s->txtCliente));
        // The built dates are left for the next press to empty.
        QCOMPARE(s->lblDataInizio->text(), QStringLiteral("05/03/2019"));
    }

    // Enter walks the fields to the button without pressing it; Enter on the button presses it.
    void enterWalksTheFieldsThenPressesTheButton() {
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        const QList<QWidget*> fields = ring(s);
        // Starts at 1 because the first field already has the focus. Odd steps use Return and even
        // ones the keypad's Enter, so both keys are covered; the seventh step lands on the button.
        for (int i = 1; i < fields.size(); ++i) {
            QTest::keyClick(s->focusWidget(), i % 2 ? Qt::Key_Return : Qt::Key_Enter);
            QVERIFY2(focused(fields[i]), qPrintable(fields[i]->objectName()));
        }
        // No message yet shows that reaching the button did not press it: with the fields still
        // blank, a press would have complained.
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("effAnnoInizio")));
        QTest::keyClick(s->btnVisualizza, Qt::Key_Return);
        // The start day is the first field checked and is empty, so the press gives one warning
        // and sends the focus back there.
        QCOMPARE(m_env->messages.size(), 1);
        QVERIFY(focused(s->txtGiornoInizio));
    }

    void pickListFieldsTakeNoTyping_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picked");
        QTest::newRow("start day") << "txtGiornoInizio"
                                   << "05";
        QTest::newRow("start month") << "txtMeseInizio"
                                     << "Marzo";
        QTest::newRow("end day") << "txtGiornoFine"
                                 << "31";
        QTest::newRow("end month") << "txtMeseFine"
                                   << "Settembre";
    }
    void pickListFieldsTakeNoTyping() {
        QFETCH(QString, field);
        QFETCH(QString, picked);
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        auto* f = s->findChild<ListField*>(field);
        QVERIFY(f);
        f->setFocus();
        // A digit, small and capital letters and a blank, then an accented letter sent separately:
        // none of them may reach the field.
        QTest::keyClicks(f, QStringLiteral("7a Z"));
        typeCharacter(f, QStringLiteral("è"));
        QVERIFY(f->text().isEmpty());

        // Setting the index stands for picking from the list, and the text follows it.
        f->setCurrentIndex(f->findText(picked));
        QCOMPARE(f->text(), picked);
        QTest::keyClicks(f, QStringLiteral("1b"));
        QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(f, Qt::Key_Home);
        // In an ordinary combo box Up would step to the previous item, for example from "05" to
        // "04"; here the picked value must stay.
        QTest::keyClick(f, Qt::Key_Up);
        QCOMPARE(f->text(), picked);
        // Left and Right move the cursor as usual.
        f->lineEdit()->setCursorPosition(static_cast<int>(picked.size()));
        QTest::keyClick(f, Qt::Key_Left);
        QCOMPARE(f->lineEdit()->cursorPosition(), picked.size() - 1);
        QTest::keyClick(f, Qt::Key_Right);
        QCOMPARE(f->lineEdit()->cursorPosition(), picked.size());

        // One Backspace empties the whole field instead of taking off the last character, so no
        // part of an item is left behind.
        QTest::keyClick(f, Qt::Key_Backspace);
        QVERIFY(f->text().isEmpty());
        QCOMPARE(f->currentIndex(), -1);
        f->setCurrentIndex(1);
        // With the cursor at the start, Delete would ordinarily remove just the first character of
        // the item; here it too must empty the field.
        f->lineEdit()->setCursorPosition(0);
        QTest::keyClick(f, Qt::Key_Delete);
        QVERIFY(f->text().isEmpty());
        QVERIFY(focused(f));
    }

    // From the keyboard the list opens with F4 or Alt+Down and a value is picked in it; coming
    // back from the list is not leaving the field.
    void listOpensFromTheKeyboard() {
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        ListField* f = s->txtMeseFine;
        f->setFocus();
        QTest::keyClick(f, Qt::Key_Down, Qt::AltModifier);
        // The list's opening and closing are waited for, as a popup need not have changed state
        // when the key call returns.
        QVERIFY(QTest::qWaitFor([&] { return f->view()->isVisible(); }));
        // Keys go to the view while the list is open. Escape closes it without picking, so the
        // field stays empty.
        QTest::keyClick(f->view(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !f->view()->isVisible(); }));
        QVERIFY(f->text().isEmpty());
        QTest::keyClick(f, Qt::Key_F4);
        QVERIFY(QTest::qWaitFor([&] { return f->view()->isVisible(); }));
        QTest::keyClick(f->view(), Qt::Key_Down);
        // Read before Return closes the list. The test compares with whichever row is highlighted
        // and so does not depend on where the highlight starts.
        const QString highlighted = f->itemText(f->view()->currentIndex().row());
        // Without a current row the index is -1 and its text empty; the later comparison would
        // then pass with nothing picked.
        QVERIFY(!highlighted.isEmpty());
        QTest::keyClick(f->view(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !f->view()->isVisible(); }));
        QCOMPARE(f->text(), highlighted);
        QVERIFY(focused(f));
        // Enter now leaves the field for the next one in the ring, and the text survives because
        // it is an item of the list.
        QTest::keyClick(f, Qt::Key_Return);
        QVERIFY(focused(s->txtAnnoFine));
        QCOMPARE(f->text(), highlighted);
    }

    // The text is matched against the items without regard to case or outer blanks, but otherwise
    // whole: "MARZO" and " marzo" stay, while "Marz", "Marzò" and a day "9" in place of "09" are
    // emptied.
    void leavingAFieldEmptiesAnythingButAnItem_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        QTest::newRow("day item") << "txtGiornoInizio"
                                  << "09" << true;
        QTest::newRow("day 31") << "txtGiornoFine"
                                << "31" << true;
        QTest::newRow("day 32") << "txtGiornoFine"
                                << "32" << false;
        QTest::newRow("day without its zero") << "txtGiornoInizio"
                                              << "9" << false;
        QTest::newRow("day 00") << "txtGiornoInizio"
                                << "00" << false;
        QTest::newRow("month item") << "txtMeseInizio"
                                    << "Marzo" << true;
        QTest::newRow("month in capitals") << "txtMeseFine"
                                           << "MARZO" << true;
        QTest::newRow("month with blanks") << "txtMeseFine"
                                           << " marzo" << true;
        QTest::newRow("month cut short") << "txtMeseInizio"
                                         << "Marz" << false;
        QTest::newRow("month with an accent") << "txtMeseInizio"
                                              << "Marzò" << false;
    }
    void leavingAFieldEmptiesAnythingButAnItem() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, kept);
        TIntervalScreen* s = show(IndexKind::Dipendenti);
        auto* f = s->findChild<ListField*>(field);
        f->setFocus();
        // Set after the field has the focus, so that what is tested is the check made on leaving
        // it.
        f->setText(text);
        s->txtCliente->setFocus();
        // A kept text stays exactly as entered; it is not rewritten to the spelling of the item,
        // so "MARZO" remains in capitals.
        QCOMPARE(f->text(), kept ? text : QString());
    }

    // Once a field has had the focus, its index no longer tells whether an item is chosen, so code
    // that reads the field has to go by its text.
    void takingTheFocusSelectsNoItemAndKeepsTheText() {
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        s->txtMeseInizio->setCurrentIndex(4);
        QCOMPARE(s->txtMeseInizio->text(), QStringLiteral("Maggio"));
        s->txtMeseInizio->setFocus();
        QCOMPARE(s->txtMeseInizio->currentIndex(), -1);
        QCOMPARE(s->txtMeseInizio->text(), QStringLiteral("Maggio"));
        QVERIFY(s->findChild<QWidget*>(QStringLiteral("effMeseInizio"))->isVisible());
    }

    void yearsTakeDigitsOnly() {
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        for (DigitsField* year : {s->txtAnnoInizio, s->txtAnnoFine}) {
            year->setFocus();
            // Showing the screen filled in the four digits of the current year, which would leave
            // no room for typing.
            year->clear();
            // Only 2, 0 and 2 get through here. Of the "59" typed next, the 5 completes "2025" and
            // the 9 is refused by the length limit.
            QTest::keyClicks(year, QStringLiteral("2a0 .2-"));
            typeCharacter(year, QStringLiteral("é"));
            QTest::keyClicks(year, QStringLiteral("59"));
            QCOMPARE(year->text(), QStringLiteral("2025"));  // four at most
            QTest::keyClick(year, Qt::Key_Backspace);
            QCOMPARE(year->text(), QStringLiteral("202"));
            // The cursor goes from 3 to 1 in "202", so Delete takes the 0 and leaves "22". After
            // Right the cursor is at the end, and typing 1 gives "221".
            QTest::keyClick(year, Qt::Key_Left);
            QTest::keyClick(year, Qt::Key_Left);
            QTest::keyClick(year, Qt::Key_Delete);
            QCOMPARE(year->text(), QStringLiteral("22"));
            QTest::keyClick(year, Qt::Key_Right);
            QTest::keyClick(year, Qt::Key_1);
            QCOMPARE(year->text(), QStringLiteral("221"));
            QTest::keyClick(year, Qt::Key_V, Qt::ControlModifier);
            // Home is ignored: the 3 is added at the end, giving "2213", where a Home that worked
            // would have given "3221".
            QTest::keyClick(year, Qt::Key_Home);
            QTest::keyClick(year, Qt::Key_3);
            QCOMPARE(year->text(), QStringLiteral("2213"));
        }
    }

    // Each row breaks one field and leaves every later one broken too, so the first failing
    // check is the one of the row.
    void checksInOrderWithMessageAndFocus_data() {
        QTest::addColumn<int>("broken");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::newRow("1 start day")
            << 0
            << "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a "
               "cascata."
            << "txtGiornoInizio";
        QTest::newRow("2 start month")
            << 1
            << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a "
               "cascata."
            << "txtMeseInizio";
        QTest::newRow("3 start year")
            << 2
            << "Attenzione: indicare l'anno solare di inizio intervallo utilizzando quattro cifre."
            << "txtAnnoInizio";
        QTest::newRow("4 end day")
            << 3
            << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a "
               "cascata."
            << "txtGiornoFine";
        QTest::newRow("5 end month")
            << 4
            << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a "
               "cascata."
            << "txtMeseFine";
        QTest::newRow("6 end year")
            << 5
            << "Attenzione: indicare l'anno solare di fine intervallo utilizzando quattro cifre."
            << "txtAnnoFine";
    }
    void checksInOrderWithMessageAndFocus() {
        QFETCH(int, broken);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Both screens go through the same checks in one environment, so the recorded messages are
        // cleared at each turn.
        for (IndexKind kind : {IndexKind::ProdottiServizi, IndexKind::Dipendenti}) {
            m_env->messages.clear();
            TIntervalScreen* s = show(kind);
            QStringList values{"01", "Marzo", "2025", "31", "Marzo", "2025"};
            // A blank day or month is empty once trimmed; a year of two digits is too short.
            const QStringList bad{" ", "", "25", "", "  ", "202"};
            // With broken = 2, for example, the fields become "01", "Marzo", "25", "", "  ",
            // "202", and the start year is the one reported although three later fields are wrong
            // too.
            for (int i = broken; i < 6; ++i) values[i] = bad[i];
            fill(s, values[0], values[1], values[2], values[3], values[4], values[5]);
            // Planted so that the blank labels found below prove the press emptied them before a
            // field check stopped it.
            s->lblDataInizio->setText(QStringLiteral("old"));
            s->lblDataFine->setText(QStringLiteral("old"));
            QTest::mouseClick(s->btnVisualizza, Qt::LeftButton);
            // Exactly one message: the checks stop at the first failure and do not go on to report
            // the later fields.
            QCOMPARE(m_env->messages.size(), 1);
            QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
            QCOMPARE(m_env->lastMessage(), message);
            QCOMPARE(s->focusWidget()->objectName(), focus);
            QVERIFY(!s->lblAttendere->isVisible());
            QVERIFY(s->lblDataInizio->text().isEmpty());
            QVERIFY(s->lblDataFine->text().isEmpty());
            QVERIFY(m_env->modals.isEmpty());
            s->hide();
        }
    }

    void yearCheckCountsBlanks() {
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        // Four characters pass the length check; the date built from the trimmed year does not
        // exist.
        fill(s, "01", "Marzo", "202 ", "31", "Marzo", "2025");
        QTest::mouseClick(s->btnVisualizza, Qt::LeftButton);
        // The field checks give a "warning" and the date checks a "plain" message, so the kind
        // shows that the six field checks were passed.
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(),
                 "Attenzione: la data 01/03/202 di inizio intervallo non esiste." + kBlank +
                     "Per poter visualizzare il riepilogo è necessario indicare una data valida.");
    }

    // The start and end columns are the texts left in the two date labels. A bad start date stops
    // the press before the end label is filled, so its end is empty; a bad end date leaves both
    // filled.
    void datesMustExistAndBeInOrder_data() {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("message");  // empty: the summary opens
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        const QString invalid =
            kBlank + "Per poter visualizzare il riepilogo è necessario indicare una data valida.";
        QTest::newRow("31 April at the start")
            << QStringList{"31", "Aprile", "2025", "30", "Aprile", "2025"}
            << "Attenzione: la data 31/04/2025 di inizio intervallo non esiste." + invalid
            << "txtGiornoInizio"
            << "31/04/2025"
            << "";
        QTest::newRow("29 February of 2025 at the end")
            << QStringList{"01", "Febbraio", "2025", "29", "Febbraio", "2025"}
            << "Attenzione: la data 29/02/2025 di fine intervallo non esiste." + invalid
            << "txtGiornoFine"
            << "01/02/2025"
            << "29/02/2025";
        QTest::newRow("both wrong: the start is told")
            << QStringList{"30", "Febbraio", "2025", "31", "Giugno", "2025"}
            << "Attenzione: la data 30/02/2025 di inizio intervallo non esiste." + invalid
            << "txtGiornoInizio"
            << "30/02/2025"
            << "";
        // Neither card of the archive falls in this interval, yet the summary still opens: the
        // checks look at the dates and not at the cards.
        QTest::newRow("29 February of a leap year")
            << QStringList{"29", "Febbraio", "2024", "01", "Marzo", "2024"} << ""
            << ""
            << "29/02/2024"
            << "01/03/2024";
        QTest::newRow("end one day before the start")
            << QStringList{"02", "Marzo", "2025", "01", "Marzo", "2025"}
            << "Attenzione: la data di fine intervallo (01/03/2025) non può essere anteriore a "
               "quella di inizio intervallo (02/03/2025)." +
                   kBlank +
                   "Per poter visualizzare il riepilogo è necessario indicare un intervallo di "
                   "tempo valido."
            << "txtMeseFine"
            << "02/03/2025"
            << "01/03/2025";
        // Tells a comparison of dates from one of texts: as text "31/12/2025" comes after
        // "01/01/2026", and only the year shows that the end is earlier.
        QTest::newRow("end a year before the start")
            << QStringList{"01", "Gennaio", "2026", "31", "Dicembre", "2025"}
            << "Attenzione: la data di fine intervallo (31/12/2025) non può essere anteriore a "
               "quella di inizio intervallo (01/01/2026)." +
                   kBlank +
                   "Per poter visualizzare il riepilogo è necessario indicare un intervallo di "
                   "tempo valido."
            << "txtMeseFine"
            << "01/01/2026"
            << "31/12/2025";
        QTest::newRow("equal dates")
            << QStringList{"01", "Marzo", "2025", "01", "Marzo", "2025"} << ""
            << ""
            << "01/03/2025"
            << "01/03/2025";
        QTest::newRow("month in capitals")
            << QStringList{"01", "MARZO", "2025", "02", "marzo", "2025"} << ""
            << ""
            << "01/03/2025"
            << "02/03/2025";
    }
    void datesMustExistAndBeInOrder() {
        QFETCH(QStringList, fields);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, start);
        QFETCH(QString, end);
        TIntervalScreen* s = show(IndexKind::ProdottiServizi);
        fill(s, fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]);
        // Closes the summary as soon as it opens, for the rows in which it does.
        m_env->onModal = [](QDialog* summary) { summary->reject(); };
        // The order check leaves the focus where it is: it starts on the end month here.
        s->txtMeseFine->setFocus();
        // Press and click are split so that the notice can be seen to appear on the mouse press,
        // before the checks run.
        QTest::mousePress(s->btnVisualizza, Qt::LeftButton);
        QVERIFY(s->lblAttendere->isVisible());
        // The mouse press can move the focus to the button, so it is put back on the end month
        // before the click runs the checks.
        s->txtMeseFine->setFocus();
        s->btnVisualizza->click();
        QTest::mouseRelease(s->btnVisualizza, Qt::LeftButton);
        QCOMPARE(s->lblDataInizio->text(), start);
        QCOMPARE(s->lblDataFine->text(), end);
        if (message.isEmpty()) {
            QVERIFY(m_env->messages.isEmpty());
            QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmRiepCosti")});
        } else {
            QCOMPARE(m_env->messages.size(), 1);
            QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
            QCOMPARE(m_env->lastMessage(), message);
            // A date that does not exist sends the focus to its day field, while a wrong order
            // moves nothing, so those rows expect the end month set above.
            QCOMPARE(s->focusWidget()->objectName(), focus);
            QVERIFY(m_env->modals.isEmpty());
        }
        // Holds for every row: the notice goes away whether a check stopped the press or the
        // summary was opened and closed.
        QVERIFY(!s->lblAttendere->isVisible());
    }

    void summaryOpensOverTheScreenAndLeavesItsEntries_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("summary");
        QTest::newRow("products") << IndexKind::ProdottiServizi << "frmRiepCosti";
        QTest::newRow("employees") << IndexKind::Dipendenti << "frmRiepDipendenti";
    }
    void summaryOpensOverTheScreenAndLeavesItsEntries() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, summary);
        TIntervalScreen* s = show(kind);
        s->txtCliente->setText(QStringLiteral("  rossi "));
        fill(s, "01", "Marzo", "2025", "31", "Marzo", "2025");
        // Counts the runs of the hook below; if it were not called, its checks would be skipped
        // without any failure.
        int shown = 0;
        m_env->onModal = [&](QDialog* dialog) {
            ++shown;
            auto* screen = qobject_cast<TSummaryScreen*>(dialog);
            QVERIFY(screen);
            QCOMPARE(screen->kind(), kind);
            // Being a child of the screen is also what makes the search for leftover summaries at
            // the end of this test meaningful.
            QCOMPARE(screen->parentWidget(), s);
            QVERIFY(s->isVisible());
            QVERIFY(s->lblAttendere->isVisible());  // shown while the summary is up
            // The search text is trimmed for the summary's heading, while the field itself keeps
            // its blanks, as checked after closing.
            QCOMPARE(screen->titTipologia->text(), QStringLiteral("rossi"));
            screen->btnEsci->click();
            // The notice is already gone when the click on Esci returns, while the hook is still
            // running.
            QVERIFY(!s->lblAttendere->isVisible());
        };
        QTest::mouseClick(s->btnVisualizza, Qt::LeftButton);
        // A second press with nothing entered again must open a new summary, which shows that the
        // entries outlived the first one.
        QTest::mouseClick(s->btnVisualizza, Qt::LeftButton);
        QCOMPARE(shown, 2);
        QCOMPARE(m_env->modals, (QStringList{summary, summary}));
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(s->isVisible());
        QCOMPARE(s->txtCliente->text(), QStringLiteral("  rossi "));
        QCOMPARE(s->txtGiornoFine->text(), QStringLiteral("31"));
        QCOMPARE(s->txtMeseInizio->text(), QStringLiteral("Marzo"));
        QCOMPARE(s->lblDataFine->text(), QStringLiteral("31/03/2025"));
        // The summary is destroyed when it closes.
        QVERIFY(s->findChildren<TSummaryScreen*>().isEmpty());
    }

    void leavingReturnsToTheLauncher_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("products, Esci") << IndexKind::ProdottiServizi << false;
        QTest::newRow("products, close box") << IndexKind::ProdottiServizi << true;
        QTest::newRow("employees, Esci") << IndexKind::Dipendenti << false;
        QTest::newRow("employees, close box") << IndexKind::Dipendenti << true;
    }
    void leavingReturnsToTheLauncher() {
        QFETCH(IndexKind, kind);
        QFETCH(bool, closeBox);
        // Takes the user's way in, from the launcher through the menu to the interval screen,
        // checking at each stop that a single screen is visible.
        screens().frmAvvio()->ShowScreen();
        screens().frmAvvio()->imgApp02->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuGradimento")});
        (kind == IndexKind::ProdottiServizi ? screens().frmMenuGradimento()->btnProdotti
                                            : screens().frmMenuGradimento()->btnDipendenti)
            ->click();
        TIntervalScreen* s = intervalScreen(kind);
        QCOMPARE(visibleScreens(), QStringList{s->objectName()});
        // Both ways out must end the same, at the launcher and not at the menu the screen was
        // opened from.
        if (closeBox)
            s->close();
        else
            s->btnEsci->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        // Closing the window only leaves the screen; it must not ask the program to quit.
        QCOMPARE(m_env->quitCount, 0);
    }
};

// Creates the QApplication that widgets need before running the tests. The moc file is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestIntervalScreen)
#include "tst_intervalscreen.moc"
