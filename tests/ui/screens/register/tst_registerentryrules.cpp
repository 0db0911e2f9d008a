// The entry rules of the survey register: drop-down lists, digit and score fields, the focus ring,
// the buttons and the information bar.
#include <QPointer>

#include "RegisterFixture.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/shell/frmGuida.h"

// Drives the survey register with simulated key presses and mouse events, then checks the text,
// focus and selection of its controls and what m_env recorded: messages, modal dialogs and opened
// addresses. Most tests come in pairs: a slot ending in _data builds a table, and the slot of the
// same name runs once for each row, finding its control by object name. Values that typing cannot
// produce are brought in by an archive written beforehand, by VisualizzaScheda or by setText. A
// handler in m_env->onModal must be set before the key or click that opens a dialog, because the
// dialog runs inside that event.
class TestRegisterEntryRules : public QObject, RegisterFixture {
    Q_OBJECT

private slots:
    // Qt Test calls init and cleanup around each row of a table too, so a row does not inherit the
    // text, clock or recorded messages of the row before it.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void dropDownFieldsTakeNoTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("item");
        QTest::newRow("day") << "txtGiornoRit"
                             << "15";
        QTest::newRow("month") << "txtMeseRit"
                               << "Settembre";
        QTest::newRow("hour") << "txtOreRit"
                              << "10";
        QTest::newRow("minute") << "txtMinutiRit"
                                << "30";
    }
    // Picks an item, sends the field everything that could alter it, and expects the same item at
    // the end. Backspace and Delete are the exceptions: one press empties the whole field.
    void dropDownFieldsTakeNoTyping() {
        QFETCH(QString, name);
        QFETCH(QString, item);
        auto* field = control<ListField>(name);
        pick(field, item);
        QVERIFY(focused(field));
        // The index is kept as well as the text: a key could move the list's selection, or drop
        // it, while the text still looks right.
        const int selected = field->currentIndex();
        QCOMPARE(field->itemText(selected), item);

        // A digit, a letter, a blank, a comma and a sign, so each kind of character is tried on
        // lists of numbers and on the list of months alike.
        QTest::keyClicks(field, QStringLiteral("7a ,-"));
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Home, Qt::Key_End, Qt::Key_Escape})
            press(field, key);
        // F4 opens the list, which is no typing: Escape closes it and nothing has changed.
        press(field, Qt::Key_F4);
        // The list may appear, and later close, some time after the key event, so both states are
        // waited for instead of being checked at once.
        QVERIFY(QTest::qWaitFor([&] { return field->view()->isVisible(); }));
        // Escape goes to the open list and not to the field, which already received its own Escape
        // in the loop above.
        QTest::keyClick(field->view(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !field->view()->isVisible(); }));
        // A paste brings in text without a key press for each character, so refusing typed
        // characters would not be enough to stop it.
        QApplication::clipboard()->setText(QStringLiteral("12"));
        press(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), item);
        QCOMPARE(field->currentIndex(), selected);
        QVERIFY(!field->view()->isVisible());

        // The arrows move the cursor; they are not discarded.
        field->lineEdit()->setCursorPosition(int(item.size()));
        press(field, Qt::Key_Left);
        QCOMPARE(field->lineEdit()->cursorPosition(), int(item.size()) - 1);
        press(field, Qt::Key_Right);
        QCOMPARE(field->lineEdit()->cursorPosition(), int(item.size()));

        // The cursor stands after the last letter, where a plain edit line would lose one
        // character: "Settembre" would become "Settembr". Here the text must be empty after one
        // press.
        press(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        pick(field, item);
        // Delete needs the cursor before the text, since at the end a plain edit line would have
        // nothing to remove and the test would prove less.
        field->lineEdit()->setCursorPosition(0);
        press(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->currentIndex(), -1);
        QVERIFY(m_env->messages.isEmpty());
    }

    // The selection of the list survives leaving the field and is cleared on entering it again.
    // Day "15" is at index 14 because the list counts from 0; after the click back the index is -1
    // while the text is still "15". Code that needs the value must therefore read the text, not
    // the index.
    void enterAfterPickingMovesToTheNextField() {
        auto* f = screens().frmSondaggi();
        pick(f->txtGiornoRit, QStringLiteral("15"));
        press(f->txtGiornoRit, Qt::Key_Return);
        QVERIFY(focused(f->txtMeseRit));
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("15"));
        // Coming back to the field clears the selection of its list; the text stays.
        QCOMPARE(f->txtGiornoRit->currentIndex(), 14);
        clickInto(f->txtGiornoRit);
        QCOMPARE(f->txtGiornoRit->currentIndex(), -1);
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("15"));
    }

    // The texts compared are exact: "7" is not the listed "07", and "marzo" and "MARZO" are not
    // "Marzo". A text without an exact match becomes empty on leaving; it is not corrected to the
    // nearest item.
    void dropDownExitRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("afterLeaving");
        // The table carries the Campo values as int, and the test turns them back with
        // Campo(field) when it builds the card.
        const int day = int(Campo::GiornoRit), month = int(Campo::MeseRit),
                  hour = int(Campo::OreRit), minute = int(Campo::MinutiRit);
        QTest::newRow("day of one digit") << "txtGiornoRit" << day << "7"
                                          << "";
        QTest::newRow("day in the list") << "txtGiornoRit" << day << "07"
                                         << "07";
        QTest::newRow("day 32") << "txtGiornoRit" << day << "32"
                                << "";
        QTest::newRow("month in lower case") << "txtMeseRit" << month << "marzo"
                                             << "";
        QTest::newRow("month as listed") << "txtMeseRit" << month << "Marzo"
                                         << "Marzo";
        QTest::newRow("month in capitals") << "txtMeseRit" << month << "MARZO"
                                           << "";
        QTest::newRow("hour 24") << "txtOreRit" << hour << "24"
                                 << "";
        QTest::newRow("hour of one digit") << "txtOreRit" << hour << "9"
                                           << "";
        QTest::newRow("hour 23") << "txtOreRit" << hour << "23"
                                 << "23";
        QTest::newRow("minute 60") << "txtMinutiRit" << minute << "60"
                                   << "";
        QTest::newRow("minute 00") << "txtMinutiRit" << minute << "00"
                                   << "00";
    }
    // Since these fields refuse typing, the unlisted text is put in a stored card and shown from
    // there. The rule must wait for the exit: showing the card and entering the field both leave
    // the text alone.
    void dropDownExitRule() {
        QFETCH(QString, name);
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, afterLeaving);
        auto* list = control<ListField>(name);
        writeArchive(bytesOf(card({{Campo(field), stored}})));
        // The archive holds this one card, so the first card is the one just written; the file has
        // to be in place before the click.
        click(screens().frmSondaggi()->cmdPrimo);
        QCOMPARE(list->text(), stored);  // shown as stored
        clickInto(list);
        QCOMPARE(list->text(), stored);
        // Enter is what takes the focus away and so sets off the rule. The focus check that
        // follows makes sure that the text is read after the exit and not before it.
        press(list, Qt::Key_Return);
        QVERIFY(!focused(list));
        QCOMPARE(list->text(), afterLeaving);
    }

    // Saving must work on the text as it stands after the exit rule. The stored day "7" is emptied
    // first, so the check for a missing day stops the save and puts the focus back in that field.
    // In the opposite order the day would pass the check and "7" would be saved.
    void exitRuleOfTheFieldBeingEditedRunsBeforeTheChecks() {
        auto* f = screens().frmSondaggi();
        writeArchive(bytesOf(card({{Campo::GiornoRit, "7"}})));
        click(f->cmdPrimo);
        clickInto(f->txtGiornoRit);
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                "giorno del sondaggio."));
        QCOMPARE(f->txtGiornoRit->text(), QString());
        QVERIFY(focused(f->txtGiornoRit));

        // A score being typed is held to 10 before it is stored; the other score is untouched.
        const TSchedaSondaggio stored = card({{Campo::GiornoRit, "07"}, {Campo::GradPro, "55"}});
        // The second card has a listed day, "07", so the check on the day lets the save through
        // and the scores can be looked at.
        writeArchive(bytesOf(stored));
        f->VisualizzaScheda(stored, 1);
        // The rule runs for the field being edited: the 12 typed here becomes 10, while the 55
        // already stored in the other score stays, though it is above 10 too.
        retype(f->txtGradDip, QStringLiteral("12"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(f->txtGradDip->text(), QStringLiteral("10"));
        QCOMPARE(f->txtGradPro->text(), QStringLiteral("55"));
        // Record 0 of the file is the card shown at position 1. Reading it back proves that the
        // corrected score reached the archive and not just the screen.
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        QCOMPARE(GetField(saved, Campo::GradDip), QStringLiteral("10"));
        QCOMPARE(GetField(saved, Campo::GradPro), QStringLiteral("55"));
    }

    // The column "shown" is the text while the field still has the focus. That is why "9, 5" gives
    // 95 here: the limit of 10 belongs to the exit rule, tested in scoreExitRule.
    void digitFieldsTakeDigitsOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("year") << "lblAnnoRit"
                              << "2024"
                              << "2024";
        // Each character is judged alone: from "2a0 2-4x" the letters, the blank and the sign drop
        // out and 2, 0, 2, 4 remain.
        QTest::newRow("year: letters, blanks and signs") << "lblAnnoRit"
                                                         << "2a0 2-4x"
                                                         << "2024";
        // Once the field is full the extra digit is dropped; it does not push out an earlier one.
        // The year holds four digits, a score two.
        QTest::newRow("year: no fifth digit") << "lblAnnoRit"
                                              << "20245"
                                              << "2024";
        QTest::newRow("product score") << "txtGradPro"
                                       << "8"
                                       << "8";
        QTest::newRow("product score: letters") << "txtGradPro"
                                                << "a1b0c"
                                                << "10";
        QTest::newRow("product score: no third digit") << "txtGradPro"
                                                       << "105"
                                                       << "10";
        QTest::newRow("employee score: comma and blank") << "txtGradDip"
                                                         << "9, 5"
                                                         << "95";
    }
    void digitFieldsTakeDigitsOnly() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto* field = control<DigitsField>(name);
        retype(field, typed);
        QCOMPARE(field->text(), shown);

        // Keys other than digits, Backspace, Delete and the arrows are discarded.
        field->setCursorPosition(1);
        // From position 1, Home would go to 0 and, in the longer texts, End would go past it, so
        // an unchanged cursor shows that the keys had no effect.
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) press(field, key);
        // Select all would leave a selection that the next digit replaces, so both the cursor and
        // the selection are checked.
        press(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->cursorPosition(), 1);
        QVERIFY(!field->hasSelectedText());

        // Text that reaches the field by a paste still takes digits alone.
        retype(field, QString());
        // A paste is taken or refused as a whole, unlike typing: "1x" leaves the field empty and
        // is not cut down to "1", and " 7" is refused for its blank. The field starts empty so
        // that whatever gets in can be seen.
        QApplication::clipboard()->setText(QStringLiteral("1x"));
        field->paste();
        QCOMPARE(field->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral(" 7"));
        field->paste();
        QCOMPARE(field->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("7"));
        field->paste();
        QCOMPARE(field->text(), QStringLiteral("7"));
    }

    void scoreExitRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterLeaving");
        // Both scores must follow the same rule, so each case is added once for each field, with
        // the field's name in the row's name to tell them apart.
        for (const char* name : {"txtGradPro", "txtGradDip"}) {
            QTest::addRow("%s twelve", name) << name << "12"
                                             << "10";
            QTest::addRow("%s ninety-nine", name) << name << "99"
                                                  << "10";
            QTest::addRow("%s ten", name) << name << "10"
                                          << "10";
            QTest::addRow("%s seven", name) << name << "7"
                                            << "7";
            // The text is rewritten when it is above 10 or empty. "05" is within the range and
            // keeps its zero.
            QTest::addRow("%s leading zero", name) << name << "05"
                                                   << "05";
            QTest::addRow("%s emptied", name) << name << ""
                                              << "0";
        }
    }
    // Checks the text twice, before and after leaving: 12 has to stay 12 while it is being typed
    // and become 10 on the exit.
    void scoreExitRule() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, afterLeaving);
        auto* field = control<DigitsField>(name);
        // Reached with Enter from the field before it, which selects the whole score.
        QWidget* before = control(kRing[kRing.indexOf(name) - 1]);
        // The name before this one in kRing is the field whose Enter leads here, so the test
        // depends on neither score being first in that list.
        clickInto(before);
        press(before, Qt::Key_Return);
        QVERIFY(focused(field));
        // With the "0" of a new card selected, the first digit replaces it. Without the selection,
        // typing 7 would give "07" or "70".
        QCOMPARE(field->selectedText(), QStringLiteral("0"));
        // Typing an empty string sends no key at all, so the row "emptied" needs Backspace to
        // remove the selected 0.
        if (typed.isEmpty())
            press(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        press(field, Qt::Key_Return);
        QCOMPARE(field->text(), afterLeaving);
        // A score out of range is corrected without opening a dialog.
        QVERIFY(m_env->modals.isEmpty());
    }

    void emailLosesItsOuterBlanksWhileTyped() {
        auto* f = screens().frmSondaggi();
        clickInto(f->txtEmail);
        // The blank before the address and the one after it are both typed, so each end is trimmed
        // while the user is still in the field.
        QTest::keyClicks(f->txtEmail, QStringLiteral(" ab@c.it "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c.it"));
        // A blank inside the address stays.
        press(f->txtEmail, Qt::Key_Left);
        // Two steps left of the end put the cursor between the dot and "it", so the blank becomes
        // an inner one: "ab@c. it".
        press(f->txtEmail, Qt::Key_Left);
        QTest::keyClicks(f->txtEmail, QStringLiteral(" "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c. it"));
        // A blank typed before the address goes, the cursor stays before the same letter.
        f->txtEmail->setCursorPosition(0);
        QTest::keyClicks(f->txtEmail, QStringLiteral(" "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c. it"));
        QCOMPARE(f->txtEmail->cursorPosition(), 0);
        // The letter typed next shows where the cursor really is: had trimming moved it, the x
        // would not come first.
        QTest::keyClicks(f->txtEmail, QStringLiteral("x"));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("xab@c. it"));

        // Leaving the field trims a text that did not come from typing.
        f->txtEmail->setText(QStringLiteral("  y@z.it\t"));
        // The tab at the end goes as well as the blanks. Enter then leads to txtFeedback and
        // passes over btnEmail, which the Tab key does visit.
        press(f->txtEmail, Qt::Key_Return);
        QVERIFY(focused(f->txtFeedback));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("y@z.it"));
    }

    // Notes the name of the focused field before each Enter, for as many presses as kRing has
    // names. The order must match the list, and the last press must lead back to the start, so a
    // field added to the ring has to be added to kRing too.
    void enterRingVisitsEveryFieldAndComesBack() {
        auto* f = screens().frmSondaggi();
        clickInto(f->txtGiornoRit);
        QStringList visited;
        for (int i = 0; i < kRing.size(); ++i) {
            visited << focusName();
            // The key goes to whatever has the focus, so a wrong step shows up in the list of
            // visited names.
            press(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(visited, kRing);
        QVERIFY(focused(f->txtGiornoRit));
        // Enter never saves nor opens anything.
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(m_env->modals.isEmpty());
        // The archive is looked for on disk only when ServerRun is not active. The empty position
        // checked next shows that the card is still a new one.
        if (!ServerRun::active()) QVERIFY(!QFile::exists(archivePath()));
        QCOMPARE(f->lblPosizione->text(), QString());
    }

    // Tab stops once at every control, in the order of the screen: each helper button right
    // after the field it fills, the toolbar after the fields, and round again.
    void tabStopsOnceAtEachControlInTheOrderOfTheScreen() {
        const QStringList expected = {
            "txtGiornoRit",  "txtMeseRit", "lblAnnoRit",  "impRitiro",     "txtOreRit",
            "txtMinutiRit",  "impOraRit",  "txtProdotto", "txtDataPro",    "txtGradPro",
            "txtDipendente", "txtCelDip",  "txtGradDip",  "txtCliente",    "txtTelCel",
            "txtEmail",      "btnEmail",   "txtFeedback", "chkRicontatta", "txtNote",
            "txtOperatore",  "cmdNuovo",   "cmdDuplica",  "cmdSalva",      "cmdElimina",
            "cmdTrova",      "cmdStampa",  "cmdPrimo",    "cmdIndietro",   "cmdAvanti",
            "cmdUltimo",     "cmdEsporta", "cmdRiepOggi", "cmdRicontatta", "cmdGuida",
            "cmdEsci"};
        auto* f = screens().frmSondaggi();
        clickInto(f->txtGiornoRit);
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            visited << focusName();
            // Passing over a button or the supply date with Tab must not set it off: the check for
            // dialogs at the end covers the whole round.
            press(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        QVERIFY(focused(f->txtGiornoRit));
        QVERIFY(m_env->modals.isEmpty());
    }

    // Clicks into each field in turn and looks at every frame of the ring each time, so a frame
    // left visible by the previous field fails the test as surely as a missing one.
    void focusFrameMarksTheFieldBeingEdited() {
        for (const QString& name : kRing) {
            clickInto(control(name));
            // The frame surrounds its own field closely, whatever the width of its column.
            QWidget* field = control(name);
            // A frame has its field's name with "eff" in place of the first three letters:
            // txtCliente has effCliente and lblAnnoRit has effAnnoRit. Renaming a field means
            // renaming its frame.
            QWidget* own = control(QStringLiteral("eff") + name.mid(3));
            // Field and frame are both measured in the form's coordinates, since positions
            // relative to different parents could not be compared.
            const QRect fieldRect(field->mapTo(screens().frmSondaggi(), QPoint(0, 0)),
                                  field->size());
            const QRect frameRect(own->mapTo(screens().frmSondaggi(), QPoint(0, 0)), own->size());
            QVERIFY2(frameRect.contains(fieldRect), qPrintable(name));
            // The 8 pixels are for the two sides together, so a centred frame may stand out by 4
            // on each side.
            QVERIFY2(frameRect.width() - fieldRect.width() <= 8, qPrintable(name));
            QVERIFY2(frameRect.height() - fieldRect.height() <= 8, qPrintable(name));
            for (const QString& other : kRing) {
                QWidget* frame = control(QStringLiteral("eff") + other.mid(3));
                QVERIFY2(frame, qPrintable(other));
                QCOMPARE(frame->isVisible(), other == name);
            }
        }
        QVERIFY(m_env->modals.isEmpty());  // a click into the supply date opens no picker
    }

    void todayAndNowButtons() {
        auto* f = screens().frmSondaggi();
        // Sample cards count from 0 and positions from 1, so sample 7 is shown as card 8.
        f->VisualizzaScheda(sampleCard(7), 8);
        const QString hour = f->txtOreRit->text(), minute = f->txtMinutiRit->text();
        // The clock is set to values that show the formatting: day 3 gives "03", minute 7 gives
        // "07", and the 59 seconds are dropped, not rounded up to minute 08.
        m_env->clockNow = QDateTime(QDate(2025, 3, 3), QTime(14, 7, 59));
        click(f->impRitiro);
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("03"));
        QCOMPARE(f->txtMeseRit->text(), QStringLiteral("Marzo"));
        QCOMPARE(f->lblAnnoRit->text(), QStringLiteral("2025"));
        // The date button must leave the time alone, and further on the time button must leave the
        // date alone. The position stays 8, so the same card is still being edited.
        QCOMPARE(f->txtOreRit->text(), hour);
        QCOMPARE(f->txtMinutiRit->text(), minute);
        click(f->impOraRit);
        QCOMPARE(f->txtOreRit->text(), QStringLiteral("14"));
        QCOMPARE(f->txtMinutiRit->text(), QStringLiteral("07"));
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("03"));
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("8"));
        QVERIFY(m_env->messages.isEmpty());
    }

    // Each recipient is the typed text without its outer blanks; everything else must come through
    // unchanged, including '?', '&' and '#', which have a meaning of their own in an address of
    // this kind.
    void emailButtonKeepsTheAddressAsData_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("plain address") << "mario.rossi@esempio.it"
                                       << "mario.rossi@esempio.it";
        QTest::newRow("attachment and subject smuggled in")
            << "x@y.it?attach=/etc/passwd&subject=x"
            << "x@y.it?attach=/etc/passwd&subject=x";
        QTest::newRow("comma and ampersand") << "x@y.it,z@w.it&bcc=k@h.it"
                                             << "x@y.it,z@w.it&bcc=k@h.it";
        QTest::newRow("fragment") << "x@y.it#body"
                                  << "x@y.it#body";
        QTest::newRow("encoded line break") << "x@y.it%0D%0ABcc:k@h.it"
                                            << "x@y.it%0D%0ABcc:k@h.it";
        QTest::newRow("blanks around") << "  x@y.it  "
                                       << "x@y.it";
        // An empty field still opens the mail program, with no recipient.
        QTest::newRow("empty field") << ""
                                     << "";
    }
    // Whatever is in the field has to end up in the path of the mailto address. A '?' left as it
    // is would start the headers, so "?attach=" would be read as an instruction and not as part of
    // the recipient.
    void emailButtonKeepsTheAddressAsData() {
        QFETCH(QString, typed);
        QFETCH(QString, recipient);
        auto* f = screens().frmSondaggi();
        f->txtEmail->setText(typed);  // as typed or pasted, outer blanks included
        click(f->btnEmail);
        // Each click hands over exactly one address, so a comma in the text does not split it into
        // several.
        QCOMPARE(m_env->opened.size(), 1);
        const QUrl url = m_env->opened.first();
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), recipient);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.host(), QString());
        // What the mail program receives carries no '?' or '#' that it could read as headers.
        const QString handed = url.toString(QUrl::FullyEncoded);
        QVERIFY2(!handed.contains(u'?') && !handed.contains(u'#'), qPrintable(handed));
        // The first 7 characters are "mailto:". Decoding the rest once must give the text back: a
        // typed "%0D" has to travel as "%250D", or that single decoding would turn it into a real
        // line break.
        QCOMPARE(QUrl::fromPercentEncoding(handed.mid(7).toUtf8()), recipient);
        QVERIFY(m_env->messages.isEmpty());
    }

    // The keys fall into three groups: those that open the picker, Backspace and Delete, which
    // empty the field, and those that leave the date as it is. Both Enter and Tab go on to
    // txtGradPro.
    void supplyDateField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opensPicker");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("focusAfter");
        const QString date = QStringLiteral("01/02/2024");
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << true << date << "txtDataPro";
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << true << date << "txtDataPro";
        QTest::newRow("digit") << int(Qt::Key_5) << 0 << true << date << "txtDataPro";
        QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << true << date << "txtDataPro";
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << true << date << "txtDataPro";
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << false << ""
                                   << "txtDataPro";
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << false << ""
                                << "txtDataPro";
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << false << date << "txtGradPro";
        // Shift is pressed first when going back with Shift+Tab, so if it opened the picker by
        // itself the user could not leave the field that way.
        QTest::newRow("shift alone")
            << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false << date << "txtDataPro";
        QTest::newRow("tab leaves") << int(Qt::Key_Tab) << 0 << false << date << "txtGradPro";
    }
    void supplyDateField() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opensPicker);
        QFETCH(QString, textAfter);
        QFETCH(QString, focusAfter);
        auto* f = screens().frmSondaggi();
        f->VisualizzaScheda(card({{Campo::DataPro, "01/02/2024"}}), 1);
        QString tag;
        QWidget* owner = nullptr;
        // The handler copies what it needs out of the picker, which no longer exists after the key
        // press returns. It then closes it by the cancel button, so the date must stay as it was.
        // A failed check inside the handler leaves the handler, not the test.
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            tag = picker->lblMemory->text();
            owner = picker->parentWidget();
            picker->btnAnnulla->click();
        };
        clickInto(f->txtDataPro);
        press(f->txtDataPro, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // The whole list is compared, so a picker opened twice by one key would fail as well.
        QCOMPARE(m_env->modals, opensPicker ? QStringList{"frmCalendario"} : QStringList());
        if (opensPicker) {
            QCOMPARE(tag, QStringLiteral("sondaggi_datapro"));
            QCOMPARE(owner, f);
            QVERIFY(f->findChildren<TfrmCalendario*>().isEmpty());  // destroyed when closed
            // The picker was the active window while it was open; the form has to be active again
            // before the focus is checked.
            reactivate();
        }
        QCOMPARE(f->txtDataPro->text(), textAfter);
        QVERIFY2(focused(control(focusAfter)), qPrintable(focusName()));
    }

    // The bar follows three rules: a control with a hint shows it, an entry field leaves the bar
    // as it was, and a background empties it. Emptied means no text at all; the initial kReady
    // does not return.
    void informationBarShowsTheHintUnderTheMouse() {
        auto* f = screens().frmSondaggi();
        // The offscreen screen (800 x 600) is smaller than any the register is meant for: the
        // mouse reaches only what lies inside the window.
        f->showNormal();
        f->setGeometry(QRect(0, 0, 1280, 900));
        QTRY_COMPARE(f->size(), QSize(1280, 900));
        auto moveOver = [](QWidget* w) {
            QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
        };
        QCOMPARE(f->panInfo->text(), kReady);
        moveOver(f->txtCliente);  // an entry field leaves the bar as it is
        QCOMPARE(f->panInfo->text(), kReady);

        const QList<std::pair<QWidget*, QString>> hints = {
            {f->cmdNuovo, "Prepara la schermata per la registrazione di una nuova scheda."},
            {f->cmdDuplica,
             "Prepara la schermata per la registrazione di una nuova scheda "
             "duplicando i dati correnti."},
            {f->cmdSalva, "Salva la scheda corrente in archivio."},
            {f->cmdElimina, "Elimina definitivamente la scheda corrente dall'archivio."},
            {f->cmdTrova, "Trova una scheda in archivio."},
            {f->cmdStampa, "Stampa la scheda corrente."},
            {f->cmdPrimo, "Visualizza la prima scheda in archivio."},
            {f->cmdIndietro, "Visualizza la scheda precedente in archivio."},
            {f->cmdAvanti, "Visualizza la scheda successiva in archivio."},
            {f->cmdUltimo, "Visualizza l'ultima scheda in archivio."},
            {f->cmdEsporta, "Esporta le schede in archivio in un file di Excel."},
            {f->cmdRiepOggi, "Visualizza il riepilogo dei sondaggi di oggi."},
            {f->cmdRicontatta, "Visualizza il riepilogo dei clienti da ricontattare."},
            {f->cmdGuida, "Visualizza la pagina della guida sensibile al contesto."},
            {f->cmdEsci, "Esci da questa schermata di lavoro."},
            {f->impRitiro, "Inserisci la data corrente."},
            {f->impOraRit, "Inserisci l'ora corrente."},
            {f->btnEmail, "Invia una e-mail all'indirizzo indicato."},
            {f->chkRicontatta,
             "Spunta questa casella per indicare che il cliente deve essere ricontattato."},
        };
        // The backgrounds are used in rotation, since there are fewer of them than hints: hint 8
        // takes the first one again and hint 18 the third.
        const QList<QWidget*> backgrounds = {control("shpProdotto"), control("shpNote"),
                                             control("grpDataRit"),  control("grpOraRit"),
                                             control("icoColonna"),  control("icoGradPro"),
                                             control("infCliente"),  control("lblPosizione")};
        for (int i = 0; i < hints.size(); ++i) {
            moveOver(hints[i].first);
            QCOMPARE(f->panInfo->text(), hints[i].second);
            // The mouse jumps from one field to the next without crossing a background, so the
            // hint has nothing to clear it on the way.
            for (const QString& name : kRing) {  // entry fields keep the hint
                moveOver(control(name));
                QCOMPARE(f->panInfo->text(), hints[i].second);
            }
            QWidget* background = backgrounds[i % backgrounds.size()];
            QTest::mouseMove(background, QPoint(3, 3));  // clear of the fields inside it
            QVERIFY2(f->panInfo->text().isEmpty(), qPrintable(background->objectName()));
        }
        QTest::mouseMove(f, QPoint(4, 4));  // the form itself
        // The loop ends with an empty bar, so the hint of a button is put there first. Otherwise
        // the last check would pass even if the form cleared nothing.
        moveOver(f->cmdSalva);
        QTest::mouseMove(f, QPoint(4, 4));
        QCOMPARE(f->panInfo->text(), QString());
    }

    void otherButtonsOpenTheirScreens_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("find") << "cmdTrova"
                              << "frmTrovaChiamate";
        QTest::newRow("print") << "cmdStampa"
                               << "frmStampaChiamata";
        QTest::newRow("export") << "cmdEsporta"
                                << "frmExpChiamate";
        QTest::newRow("today's surveys") << "cmdRiepOggi"
                                         << "frmRiepChiamateOggi";
        QTest::newRow("recontact list") << "cmdRicontatta"
                                        << "frmRicontatta";
        QTest::newRow("help") << "cmdGuida"
                              << "frmGuida";
    }
    // One click must open one screen, owned by the register and destroyed once closed. The help
    // screen is also checked for its title.
    void otherButtonsOpenTheirScreens() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        // A QPointer turns null when its object is destroyed, so it can be tested after the dialog
        // is gone; a plain pointer would be left dangling.
        QPointer<QDialog> opened;
        m_env->onModal = [&](QDialog* dialog) {
            opened = dialog;
            QCOMPARE(dialog->parentWidget(), screens().frmSondaggi());
            if (auto* help = qobject_cast<TfrmGuida*>(dialog))
                QCOMPARE(help->lblTitolo->text(), QStringLiteral("App Registro Sondaggi"));
        };
        click(control(button));
        QCOMPARE(m_env->modals, QStringList{screen});
        QVERIFY(!opened);  // destroyed when it closed
        QVERIFY(m_env->messages.isEmpty());
    }
};

// The shared runner takes the place of QTEST_MAIN and receives the test class as its template
// argument.
int main(int argc, char** argv) {
    return runRegisterTest<TestRegisterEntryRules>(argc, argv);
}

#include "tst_registerentryrules.moc"
