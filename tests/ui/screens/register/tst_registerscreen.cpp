// The survey register on the screen: its controls, the capacity of its fields, the blank state.
#include <QGroupBox>

#include "RegisterFixture.h"

// Runs the survey register as a user would see it and compares widgets and texts with fixed
// expectations. One test looks at the controls, captions and hidden helpers, a data-driven one at
// the length limit of each entry field, and the last at the blank card shown on opening, on
// reopening and after the new-card button. They share the fixture's screens, its test clock and
// its archive, so the clock has to be set before the action that reads it. QObject stays the first
// base because moc requires it.
class TestRegisterScreen : public QObject, RegisterFixture {
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row, so the seventeen capacity
    // rows each get their own set-up.
    void init() { setUp(); }
    // Runs even when a check has failed, since a failed QVERIFY or QCOMPARE only returns from the
    // test function.
    void cleanup() { tearDown(); }

    void everyControlIsThereWithItsCaption() {
        auto* f = screens().frmSondaggi();
        QCOMPARE(f->windowTitle(), QStringLiteral(" Valutiva - Registro Sondaggi"));
        QVERIFY(f->isMaximized());
        const QStringList names = {"cmdNuovo",      "cmdDuplica",    "cmdSalva",  "cmdElimina",
                                   "cmdTrova",      "cmdStampa",     "cmdPrimo",  "cmdIndietro",
                                   "lblPosizione",  "cmdAvanti",     "cmdUltimo", "cmdEsporta",
                                   "cmdRiepOggi",   "cmdRicontatta", "cmdGuida",  "cmdEsci",
                                   "impRitiro",     "lblDataRit",    "impOraRit", "btnEmail",
                                   "chkRicontatta", "btnFocus",      "panInfo"};
        // Lookup is by object name, so renaming a control without its object name fails here, with
        // the missing name in the report.
        for (const QString& name : names + kRing)
            QVERIFY2(f->findChild<QWidget*>(name), qPrintable(name));

        // Picture buttons: hand pointer, and a name for the keyboard and screen readers.
        for (ClickablePicture* button : f->findChildren<ClickablePicture*>()) {
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
        }
        QCOMPARE(f->chkRicontatta->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(f->chkRicontatta->text(), QStringLiteral("Da ricontattare"));
        for (const QString& name : kRing)
            QVERIFY2(!control(name)->accessibleName().isEmpty(), qPrintable(name));

        QCOMPARE(f->grpDataRit->title(), QStringLiteral(" Data sondaggio: "));
        QCOMPARE(f->grpOraRit->title(), QStringLiteral(" Ora sondaggio: "));
        QStringList captions;
        // Hidden labels are skipped, so the survey date label, which is never shown, cannot
        // disturb the counts below.
        for (QLabel* label : f->findChildren<QLabel*>())
            if (label->isVisible()) captions << label->text();
        // Exactly one is required, so a caption that is missing and one that appears twice both
        // fail.
        for (const char* text :
             {"Giorno:", "Mese:", "Anno:", "Ore:", ":", "Minuti:", "Prodotto o servizio:",
              "Data fornitura:", "Dipendente fornitore del servizio:", "Cognome e nome cliente:",
              "E-mail:", "Feedback:", "Note:", "Operatore sondaggio:"})
            QVERIFY2(captions.count(QString::fromUtf8(text)) == 1, text);
        // Two grade fields and two phone fields share their captions, hence two of each.
        QCOMPARE(captions.count(QStringLiteral("Da 0 a 10:")), 2);
        QCOMPARE(captions.count(QStringLiteral("Tel. cellulare:")), 2);

        // The hidden state: the survey date label is never seen, the focus target takes no room.
        QVERIFY(!f->lblDataRit->isVisible());
        // Qt gives focus only to a visible widget, so the target has to be shown at size zero
        // instead of hidden. NoFocus keeps Tab and clicks away from it, while a setFocus call
        // still works.
        QVERIFY(f->btnFocus->isVisible());
        QCOMPARE(f->btnFocus->size(), QSize(0, 0));
        QCOMPARE(f->btnFocus->focusPolicy(), Qt::NoFocus);

        // The day list holds 31 entries whatever month is shown.
        QCOMPARE(f->txtGiornoRit->count(), 31);
        QCOMPARE(f->txtOreRit->count(), 24);
        QCOMPARE(f->txtMinutiRit->count(), 60);
        QStringList months;
        for (int i = 0; i < f->txtMeseRit->count(); ++i) months << f->txtMeseRit->itemText(i);
        // Comparing whole lists checks the order of the months as well as their names.
        QCOMPARE(months, MonthTable::names());
        QVERIFY(f->txtDataPro->isReadOnly());
        // The mask drops the vertical flags, which would make a plain comparison fail.
        QCOMPARE(f->txtGradPro->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(f->txtGradDip->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void fieldsAreLimitedToTheirRecordCapacity_data() {
        // The column names must match the QFETCH names in the test below, or the fetch aborts.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("capacity");
        const QList<std::pair<const char*, int>> limits = {
            {"txtGiornoRit", 2},   {"txtMeseRit", 10},  {"lblAnnoRit", 4},    {"txtOreRit", 2},
            {"txtMinutiRit", 2},   {"txtProdotto", 50}, {"txtDataPro", 10},   {"txtGradPro", 2},
            {"txtDipendente", 50}, {"txtCelDip", 30},   {"txtGradDip", 2},    {"txtCliente", 50},
            {"txtTelCel", 30},     {"txtEmail", 50},    {"txtFeedback", 250}, {"txtNote", 250},
            {"txtOperatore", 50}};
        for (const auto& [name, capacity] : limits) QTest::newRow(name) << name << capacity;
    }
    void fieldsAreLimitedToTheirRecordCapacity() {
        QFETCH(QString, name);
        QFETCH(int, capacity);
        QWidget* field = control(name);
        QLineEdit* edit = qobject_cast<QLineEdit*>(field);
        // A list field is not itself a line edit, so the cast above gives null and its inner
        // editor is measured instead.
        if (auto* list = qobject_cast<ListField*>(field)) edit = list->lineEdit();
        // Stops the row here if the control is missing or has no editor, before the pointer is
        // used.
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), capacity);
        if (qobject_cast<DigitsField*>(field) || qobject_cast<ListField*>(field) ||
            qobject_cast<PickerField*>(field))
            return;  // these take no free typing; their own tests cover them
        // Five characters too many: for a capacity of 50, 55 are entered and 50 must remain.
        retype(edit, QString(capacity + 5, u'x'));
        QCOMPARE(edit->text().size(), capacity);
    }

    void blankStateOnEveryShow() {
        auto* f = screens().frmSondaggi();
        if (!ServerRun::active())
            QVERIFY(!QFile::exists(archivePath()));  // showing the register alone creates nothing
        QCOMPARE(f->panInfo->text(), kReady);
        // The test clock supplies 3 March 2025, 09:05, with day, hour and minute padded to two
        // digits. The last entry is the stored survey date, empty because no card has been shown
        // yet.
        QCOMPARE(screenTexts(),
                 (QStringList{"03", "Marzo", "2025", "09", "05", "", "", "0",        "", "",
                              "0",  "",      "",     "",   "",   "", "", "unticked", "", ""}));
        // The date and time appear as text only; no list row is selected, even though the text
        // matches one.
        for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
            QCOMPARE(list->currentIndex(), -1);
        QVERIFY(focused(f->txtProdotto));
        for (const QString& name : kRing) {
            // Swapping the three-letter prefix gives the frame's name: txtProdotto becomes
            // effProdotto. Only the focused field's frame may be visible.
            const QString frame = QStringLiteral("eff") + name.mid(3);
            QCOMPARE(control(frame)->isVisible(), name == QLatin1String("txtProdotto"));
        }

        // Card 4 of an archive, changed on the screen; the register is closed and shown again.
        writeArchive(sampleArchive(5));
        // The archive was written while the register was already open. Last goes to card 5 and
        // Back to card 4.
        click(f->cmdUltimo);
        click(f->cmdIndietro);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("4"));
        // Read before leaving the card, because the blank state clears the fields but keeps this
        // hidden label, as the last entry of the next comparison shows.
        const QString storedDate = f->lblDataRit->text();
        f->chkRicontatta->setChecked(true);
        click(f->cmdEsci);
        QVERIFY(!f->isVisible());
        // Half a minute before the new year: the seconds must be dropped, not rounded, so 23:59 on
        // 31 December 2026 is expected.
        m_env->clockNow = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30));
        f->ShowScreen();
        // Keyboard focus can only be checked once the window is active, and activation may arrive
        // late.
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(screenTexts(), (QStringList{"31", "Dicembre", "2026", "23",      "59", "", "", "0",
                                             "",   "",         "0",    "",        "",   "", "", "",
                                             "",   "unticked", "",     storedDate}));
        QVERIFY(focused(f->txtProdotto));

        // The new-card button does the same from a shown card.
        click(f->cmdPrimo);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));
        // A leap day just after midnight: February must keep its 29, and the time must read 00 and
        // 07.
        m_env->clockNow = QDateTime(QDate(2024, 2, 29), QTime(0, 7));
        click(f->cmdNuovo);
        // Sample cards count from zero, so card 1 is sampleCard(0), and its survey date stays in
        // the hidden label.
        QCOMPARE(
            screenTexts(),
            (QStringList{"29", "Febbraio", "2024",     "00", "07",
                         "",   "",         "0",        "",   "",
                         "0",  "",         "",         "",   "",
                         "",   "",         "unticked", "",   GetField(sampleCard(0).DataRit)}));
        QVERIFY(focused(f->txtProdotto));
        // Covers the whole test: no step above may have raised a message.
        QVERIFY(m_env->messages.isEmpty());
    }
};

int main(int argc, char** argv) {
    // The helper's result becomes the exit code of the process.
    return runRegisterTest<TestRegisterScreen>(argc, argv);
}

#include "tst_registerscreen.moc"
