// Typing into the register's supply date and its digit fields as an operator does: the keys of
// a date typed into the supply date never choose a date in the picker, and a digit typed into a
// score or the year replaces what the field held.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWindow>
#include <QtTest>

#include "core/archive/CardStore.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

// Keys as a quick typist's reach the program: they wait in the queue while the program is busy,
// and each one goes to the window that has the focus when its turn comes, as the window system
// hands them on; a modal window takes the focus as soon as it shows.
class QueuedTyping : public QObject {
public:
    void type(const QString& text) {
        for (const QChar c : text) queue(Qt::Key(c.toUpper().unicode()), QString(c));
    }
    void queue(Qt::Key key, const QString& text = QString()) {
        m_keys.append({key, text});
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
    }

protected:
    bool event(QEvent* event) override {
        if (event->type() != QEvent::User) return QObject::event(event);
        const auto [key, text] = m_keys.takeFirst();
        if (QWindow* window = focusWindow()) {
            QTest::sendKeyEvent(QTest::Press, window, key, text, Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, window, key, text, Qt::NoModifier);
        }
        return true;
    }

private:
    // The screens opened per use are shown without a modal loop under test, so the window
    // system's choice is made here: a dialog on view has the focus.
    static QWindow* focusWindow() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<QDialog*>(window) && window->isVisible())
                return window->windowHandle();
        }
        return QGuiApplication::focusWindow();
    }

    QList<std::pair<Qt::Key, QString>> m_keys;
};

}  // namespace

class TestRegisterEntry : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    TfrmSondaggi* form() const { return screens().frmSondaggi(); }
    void click(QWidget* widget, QPoint at) { QTest::mouseClick(widget, Qt::LeftButton, {}, at); }
    // Fills in what a save needs besides the blank card's date and time.
    void fillRequiredTexts() {
        form()->txtProdotto->setText(QStringLiteral("Revisione caldaia"));
        form()->txtDipendente->setText(QStringLiteral("Bianchi Lucia"));
        form()->txtCliente->setText(QStringLiteral("Rossi Mario"));
    }
    // Saves the new card and reads it back from the archive.
    TSchedaSondaggio saveAndReadBack() {
        click(form()->cmdSalva, form()->cmdSalva->rect().center());
        if (m_env->lastMessage() !=
            QStringLiteral("La scheda corrente è stata salvata in archivio."))
            qWarning("not saved: %s", qPrintable(m_env->lastMessage()));
        return CardStore(Files::archive()).read(1).record;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    // --- The supply date ------------------------------------------------------------------

    // The operator clicks the supply date and types a whole date, then Enter. The first key
    // opens the picker; the others were typed before it showed and must not change the date in
    // it: the picker shows today, untouched, and only what the operator does in it counts.
    void dateTypedIntoTheSupplyDate_data() {
        // How the keys after the first arrive: waiting in the queue when the picker opens, one
        // by one after each opening has closed, or into the picker once it is shown (as on a
        // real display, where the picker appears while the rest of the keys come).
        QTest::addColumn<QString>("delivery");
        QTest::addColumn<QString>("inThePicker");
        QTest::addColumn<QString>("stored");
        for (const char* delivery : {"queued", "one by one", "into the shown picker"}) {
            QTest::addRow("%s, Importa", delivery) << delivery << "Importa"
                                                   << "03/03/2025";
            QTest::addRow("%s, another day and Importa", delivery) << delivery << "5 March 2014"
                                                                   << "05/03/2014";
            QTest::addRow("%s, Annulla", delivery) << delivery << "Annulla"
                                                   << "";
        }
    }
    void dateTypedIntoTheSupplyDate() {
        QFETCH(QString, delivery);
        const bool queued = delivery == u"queued";
        const bool intoThePicker = delivery == u"into the shown picker";
        QFETCH(QString, inThePicker);
        QFETCH(QString, stored);
        fillRequiredTexts();
        QList<QDate> shownOnOpening;
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            // The picker's own loop delivers whatever waits before the operator acts.
            QCoreApplication::processEvents();
            if (intoThePicker) {
                // The rest of what was typed reaches the picker as soon as it is shown.
                for (const QChar c : QStringLiteral("2/03/2026")) {
                    QTest::sendKeyEvent(QTest::Click, picker->windowHandle(),
                                        Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
                }
                QTest::sendKeyEvent(QTest::Click, picker->windowHandle(), Qt::Key_Enter, QString(),
                                    Qt::NoModifier);
                QCoreApplication::processEvents();
            }
            if (!picker->isVisible()) return;  // closed by stray keys
            shownOnOpening << picker->calAppuntamenti->selectedDate();
            // The operator looks at the picker before choosing in it.
            if (intoThePicker) QTest::qWait(600);
            if (inThePicker == u"Annulla") {
                click(picker->btnAnnulla, picker->btnAnnulla->rect().center());
                return;
            }
            if (inThePicker == u"5 March 2014")
                picker->calAppuntamenti->setSelectedDate(QDate(2014, 3, 5));
            click(picker->btnImportaData, picker->btnImportaData->rect().center());
        };

        PickerField* field = form()->txtDataPro;
        click(field, QPoint(6, field->height() / 2));
        QCOMPARE(form()->focusWidget(), field);
        if (queued) {
            QueuedTyping typist;
            typist.type(QStringLiteral("12/03/2026"));
            typist.queue(Qt::Key_Enter);
            QCoreApplication::processEvents();
            QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmCalendario")});
        } else if (intoThePicker) {
            QTest::keyClick(field, Qt::Key_1);
            QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmCalendario")});
        } else {
            QTest::keyClicks(field, QStringLiteral("12/03/2026"));
            QTest::keyClick(field, Qt::Key_Enter);
        }

        QVERIFY(!m_env->modals.isEmpty());
        QCOMPARE(shownOnOpening.size(), m_env->modals.size());
        for (const QDate& date : shownOnOpening) QCOMPARE(date, QDate(2025, 3, 3));
        QCOMPARE(field->text(), stored);
        QCOMPARE(GetField(saveAndReadBack().DataPro), stored);
    }

    // --- Day, month, hour and minute from the keyboard -------------------------------------

    // Never typed, yet picked from the keyboard alone: F4 or Alt+Down opens the list, the arrows
    // move in it and Enter picks; the card saved holds the item picked.
    void listPickedFromTheKeyboard_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("altDown");
        for (const char* name : {"txtGiornoRit", "txtMeseRit", "txtOreRit", "txtMinutiRit"}) {
            QTest::addRow("%s, F4", name) << name << false;
            QTest::addRow("%s, Alt+Down", name) << name << true;
        }
    }
    void listPickedFromTheKeyboard() {
        QFETCH(QString, name);
        QFETCH(bool, altDown);
        fillRequiredTexts();
        auto* field = form()->findChild<ListField*>(name);
        QVERIFY(field);
        field->setFocus(Qt::TabFocusReason);
        // Emptied first, so that whatever the blank card's clock put there counts for nothing.
        QTest::keyClick(field, Qt::Key_Delete);
        const QString before = field->text();
        QVERIFY(before.isEmpty());
        if (altDown)
            QTest::keyClick(field, Qt::Key_Down, Qt::AltModifier);
        else
            QTest::keyClick(field, Qt::Key_F4);
        QVERIFY(QTest::qWaitFor([&] { return field->view()->isVisible(); }));
        QTest::keyClick(field->view(), Qt::Key_Down);
        QTest::keyClick(field->view(), Qt::Key_Down);
        const QString highlighted = field->itemText(field->view()->currentIndex().row());
        QVERIFY(!highlighted.isEmpty());
        QVERIFY(highlighted != before);
        QTest::keyClick(field->view(), Qt::Key_Return);
        QVERIFY(QTest::qWaitFor([&] { return !field->view()->isVisible(); }));
        QCOMPARE(field->text(), highlighted);
        QCOMPARE(form()->focusWidget(), field);
        // Picking is not typing: a key typed afterwards still changes nothing.
        QTest::keyClicks(field, QStringLiteral("7a"));
        QCOMPARE(field->text(), highlighted);

        const TSchedaSondaggio saved = saveAndReadBack();
        const QString stored = name == u"txtGiornoRit" ? GetField(saved.GiornoRit)
                               : name == u"txtMeseRit" ? GetField(saved.MeseRit)
                               : name == u"txtOreRit"  ? GetField(saved.OreRit)
                                                       : GetField(saved.MinutiRit);
        QCOMPARE(stored, highlighted);
    }

    // --- The focus after a save -----------------------------------------------------------

    // Once the save's message is gone the focus is on a control a reader can name: back where
    // it was for a card saved again, on the first field for a card saved as new; never on the
    // program's focus sink.
    void focusAfterTheSave_data() {
        QTest::addColumn<bool>("existing");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("after");
        QTest::newRow("new card, from a field") << false << "txtNote"
                                                << "txtGiornoRit";
        QTest::newRow("new card, from a score") << false << "txtGradDip"
                                                << "txtGiornoRit";
        QTest::newRow("card saved again, from a field") << true << "txtCliente"
                                                        << "txtCliente";
        QTest::newRow("card saved again, from a list field") << true << "txtMeseRit"
                                                             << "txtMeseRit";
        QTest::newRow("card saved again, the button pressed by keys") << true << "cmdSalva"
                                                                      << "cmdSalva";
    }
    void focusAfterTheSave() {
        QFETCH(bool, existing);
        QFETCH(QString, from);
        QFETCH(QString, after);
        fillRequiredTexts();
        if (existing) {
            saveAndReadBack();
            form()->txtNote->setText(QStringLiteral("Richiamare"));
        }
        auto* start = form()->findChild<QWidget*>(from);
        start->setFocus(Qt::TabFocusReason);
        QCOMPARE(form()->focusWidget(), start);
        QList<QWidget*> focused;
        connect(qApp, &QApplication::focusChanged, this,
                [&](QWidget*, QWidget* now) { focused << now; });
        if (from == u"cmdSalva")
            QTest::keyClick(start, Qt::Key_Space);
        else
            click(form()->cmdSalva, form()->cmdSalva->rect().center());
        disconnect(qApp, &QApplication::focusChanged, this, nullptr);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QVERIFY(!focused.contains(form()->btnFocus));
        QVERIFY(form()->focusWidget() != form()->btnFocus);
        QCOMPARE(form()->focusWidget()->objectName(), after);
        QVERIFY(!QAccessible::queryAccessibleInterface(form()->focusWidget())
                     ->text(QAccessible::Name)
                     .isEmpty());
    }

    // --- Scores and year ------------------------------------------------------------------

    // Entered by a click, by Enter from the field before or by Tab, a score or the year has its
    // whole text selected: what is typed replaces it.
    void digitsTypedReplaceTheField_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("before");  // the field that Enter and Tab come from
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("typed");
        const QList<std::array<const char*, 3>> fields = {
            {"txtGradPro", "txtDataPro", "7"},
            {"txtGradDip", "txtCelDip", "7"},
            {"lblAnnoRit", "txtMeseRit", "2024"},
        };
        for (const auto& [name, before, typed] : fields) {
            for (const char* way : {"click", "Enter", "Tab"})
                QTest::addRow("%s, %s", name, way) << name << before << way << typed;
        }
    }
    void digitsTypedReplaceTheField() {
        QFETCH(QString, name);
        QFETCH(QString, before);
        QFETCH(QString, way);
        QFETCH(QString, typed);
        fillRequiredTexts();
        auto* field = form()->findChild<DigitsField*>(name);
        QVERIFY(field);
        QVERIFY(!field->text().isEmpty());

        if (way == u"click") {
            click(field, QPoint(4, field->height() / 2));
        } else {
            QWidget* from = form()->findChild<QWidget*>(before);
            from->setFocus(Qt::MouseFocusReason);
            QTest::keyClick(from, way == u"Tab" ? Qt::Key_Tab : Qt::Key_Return);
        }
        QCOMPARE(form()->focusWidget(), field);
        QTest::keyClicks(field, typed);
        // Leaving the field applies its exit rule, which keeps a score of 7 as it is.
        QTest::keyClick(field, way == u"Tab" ? Qt::Key_Tab : Qt::Key_Return);
        QVERIFY(form()->focusWidget() != field);
        QCOMPARE(field->text(), typed);

        const TSchedaSondaggio saved = saveAndReadBack();
        const QString stored = name == u"txtGradPro"   ? GetField(saved.GradPro)
                               : name == u"txtGradDip" ? GetField(saved.GradDip)
                                                       : GetField(saved.AnnoRit);
        QCOMPARE(stored, typed);
    }

    // Only the click that enters the field selects: the next one puts the cursor where it
    // falls, as in any field.
    void laterClickPlacesTheCursor() {
        DigitsField* field = form()->txtGradDip;
        field->setText(QStringLiteral("10"));
        click(field, QPoint(4, field->height() / 2));
        QCOMPARE(field->selectedText(), QStringLiteral("10"));
        click(field, QPoint(4, field->height() / 2));
        QVERIFY(!field->hasSelectedText());
        QCOMPARE(field->cursorPosition(), 0);
    }

    // The arrows move the cursor with or without Shift, so the text can be selected and
    // typed over; the other keys are still dropped.
    void shiftWithTheArrowsSelects_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("selecting");
        QTest::newRow("from the end, Shift+Left") << 2 << int(Qt::Key_Left);
        QTest::newRow("from the start, Shift+Right") << 0 << int(Qt::Key_Right);
    }
    void shiftWithTheArrowsSelects() {
        QFETCH(int, from);
        QFETCH(int, selecting);
        DigitsField* field = form()->txtGradPro;
        field->setFocus(Qt::MouseFocusReason);
        field->setText(QStringLiteral("10"));
        field->setCursorPosition(from);
        QVERIFY(!field->hasSelectedText());
        QTest::keyClick(field, Qt::Key(selecting), Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key(selecting), Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("10"));
        QTest::keyClick(field, Qt::Key_Home, Qt::ShiftModifier);
        QTest::keyClick(field, Qt::Key_End, Qt::ShiftModifier);
        QCOMPARE(field->selectedText(), QStringLiteral("10"));
        QTest::keyClicks(field, QStringLiteral("7"));
        QCOMPARE(field->text(), QStringLiteral("7"));
    }
};

QTEST_MAIN(TestRegisterEntry)
#include "tst_registerentry.moc"
