// Saving on the survey register: the checks before a save, new cards appended, shown cards
// rewritten in place, duplicates.
#include "RegisterFixture.h"

// Drives the survey register form through its Salva and Duplica buttons and compares the outcome
// in three places: the messages recorded in m_env, the texts on the screen, and the raw bytes of
// the archive. A test usually writes sample cards with writeArchive, brings one up with a
// navigation button or VisualizzaScheda, edits it, clicks, then reads the record back with
// recordAt. The number in lblPosizione decides what a save does: empty means append, a number
// means rewrite that card. Positions on screen count from 1, while recordAt and sampleCard count
// from 0, so card 2 is recordAt(bytes, 1).
class TestRegisterSave : public QObject, RegisterFixture {
    Q_OBJECT

private slots:
    // Qt Test runs init and cleanup around each test function and around each data row, so a row
    // never sees the form, clock or archive left by the row before it.
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Each row breaks a good card in one or more places and names the single message, the focused
    // control and the date label expected afterwards. The "order" rows break several fields at
    // once to pin which check speaks first, so moving a check in the form makes them fail even
    // when its text is unchanged.
    void saveChecks_data() {
        QTest::addColumn<QStringList>("texts");  // day, month, year, hour, minute, product,
                                                 // employee, customer as on the screen
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("surveyDate");  // in the hidden label afterwards

        // Must stay equal to the DataRit given to VisualizzaScheda in saveChecks. A row expecting
        // this value says that the save stopped before the date label was rewritten.
        const QString kept = QStringLiteral("01/01/1999");  // what the label held before
        const QStringList good = {"07", "Marzo", "2024", "10", "30", "Caffè", "Bianchi", "Rossi"};
        // Copies the good card and replaces one text, or two when at2 is given. For example
        // with(3, "9", 4, "") yields hour "9" and an empty minute and leaves the other six texts
        // good. The default of -1 means no second change.
        auto with = [&](int at, const QString& text, int at2 = -1, const QString& text2 = {}) {
            QStringList texts = good;
            texts[at] = text;
            if (at2 >= 0) texts[at2] = text2;
            return texts;
        };
        const QString start = QStringLiteral("Attenzione: per salvare la scheda è necessario ");
        QTest::newRow("1 day empty")
            << with(0, "") << "warning" << start + "indicare il giorno del sondaggio."
            << "txtGiornoRit" << kept;
        QTest::newRow("2 day of one digit")
            << with(0, "7") << "warning"
            << start + "indicare il giorno del sondaggio usando due cifre."
            << "txtGiornoRit" << kept;
        QTest::newRow("3 month empty")
            << with(1, "") << "warning" << start + "indicare il mese del sondaggio."
            << "txtMeseRit" << kept;
        QTest::newRow("4 year empty")
            << with(2, "") << "warning" << start + "indicare l'anno del sondaggio."
            << "lblAnnoRit" << kept;
        QTest::newRow("5 year of three digits")
            << with(2, "202") << "warning"
            << start + "indicare l'anno del sondaggio usando quattro cifre."
            << "lblAnnoRit" << kept;
        QTest::newRow("6 hour empty")
            << with(3, "") << "warning" << start + "indicare l'ora del sondaggio."
            << "txtOreRit" << kept;
        QTest::newRow("7 minute empty")
            << with(4, "") << "warning" << start + "indicare i minuti dell'ora del sondaggio."
            << "txtMinutiRit" << kept;
        QTest::newRow("8 hour of one digit")
            << with(3, "9") << "warning" << start + "indicare l'ora del sondaggio usando due cifre."
            << "txtOreRit" << kept;
        QTest::newRow("9 minute of one digit")
            << with(4, "5") << "warning"
            << start + "indicare i minuti dell'ora del sondaggio usando due cifre."
            << "txtMinutiRit" << kept;
        QTest::newRow("10 product empty")
            << with(5, "") << "warning" << start + "indicare il prodotto o servizio fornito."
            << "txtProdotto" << kept;
        QTest::newRow("11 employee empty")
            << with(6, "") << "warning"
            << start + "indicare il nome del dipendente fornitore del servizio."
            << "txtDipendente" << kept;
        QTest::newRow("12 customer empty")
            << with(7, "") << "warning" << start + "indicare cognome e nome del cliente."
            << "txtCliente" << kept;
        // The month is text that has to be looked up to get its number. An unknown name gives no
        // number, so no date can be composed and the label keeps its old value.
        QTest::newRow("13 month not in the table")
            << with(1, "Marzolino") << "warning"
            << "Attenzione: selezionare il mese dal menu a cascata.\n\nPer poter salvare la "
               "scheda è necessario indicare una data valida."
            << "txtMeseRit" << kept;
        // Here the label does change: the date is composed and put in the label first, and only
        // then tested for existence. 2023 is not a leap year, so 29 Febbraio becomes 29/02/2023
        // and is refused with the label already showing it.
        QTest::newRow("14 date that does not exist")
            << QStringList{"29", "Febbraio", "2023", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "plain"
            << "Attenzione: la data 29/02/2023 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "29/02/2023";
        QTest::newRow("14 April 31")
            << QStringList{"31", "Aprile", "2024", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "plain"
            << "Attenzione: la data 31/04/2024 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "31/04/2024";
        // The check on the day counts characters, not digits: "ab" has two and passes it, Marzo
        // becomes 03, and only the test of the composed date ab/03/2024 stops the save.
        QTest::newRow("14 letters for a day")
            << with(0, "ab") << "plain"
            << "Attenzione: la data ab/03/2024 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "ab/03/2024";
        QTest::newRow("order: product, employee and customer empty")
            << QStringList{"07", "Marzo", "2024", "10", "30", "", "", ""} << "warning"
            << start + "indicare il prodotto o servizio fornito."
            << "txtProdotto" << kept;
        // With nothing filled in, the day is the first text examined, and the other empty texts
        // add no messages of their own.
        QTest::newRow("order: all date and time texts empty")
            << QStringList{"", "", "", "", "", "", "", ""} << "warning"
            << start + "indicare il giorno del sondaggio."
            << "txtGiornoRit" << kept;
        QTest::newRow("order: hour and minute of one digit")
            << with(3, "9", 4, "5") << "warning"
            << start + "indicare l'ora del sondaggio usando due cifre."
            << "txtOreRit" << kept;
        // Both emptiness checks of the time come before both length checks. Hour "9" is too short,
        // yet the empty minute is reported first.
        QTest::newRow("order: empty minute before short hour")
            << with(3, "9", 4, "") << "warning"
            << start + "indicare i minuti dell'ora del sondaggio."
            << "txtMinutiRit" << kept;
        // The 31st would be wrong for April too, but the misspelt month is reported first and the
        // label is left alone, unlike in the rows numbered 14.
        QTest::newRow("order: unknown month before checks of the date")
            << QStringList{"31", "Aprilo", "2023", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "warning"
            << "Attenzione: selezionare il mese dal menu a cascata.\n\nPer poter salvare la "
               "scheda è necessario indicare una data valida."
            << "txtMeseRit" << kept;
    }
    void saveChecks() {
        QFETCH(QStringList, texts);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, surveyDate);
        auto* f = screens().frmSondaggi();
        const QByteArray stored = sampleArchive(2);
        // Two cards are stored and the form is told it shows number 2, so a save that slipped past
        // the checks would rewrite real bytes and be caught by the comparison below.
        writeArchive(stored);
        // The texts come as a stored card would bring them (a one-digit day cannot be picked).
        f->VisualizzaScheda(card({{Campo::GiornoRit, texts[0]},
                                  {Campo::MeseRit, texts[1]},
                                  {Campo::AnnoRit, texts[2]},
                                  {Campo::OreRit, texts[3]},
                                  {Campo::MinutiRit, texts[4]},
                                  {Campo::Prodotto, texts[5]},
                                  {Campo::Dipendente, texts[6]},
                                  {Campo::Cliente, texts[7]},
                                  {Campo::DataRit, "01/01/1999"}}),
                            2);
        // Taken after the card is shown and before the click, so that the comparison below sees
        // only what the save itself changed.
        const QStringList before = screenTexts();

        click(f->cmdSalva);

        // One message exactly: the save stops at the first failed check instead of going on to the
        // next ones.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        QVERIFY2(focused(control(focus)), qPrintable(focusName()));
        QCOMPARE(f->lblDataRit->text(), surveyDate);
        QStringList after = before;
        // Index 19 is the date label in the list from screenTexts. It is the only entry a refused
        // save may change, and it does so only in the rows numbered 14.
        after[19] = surveyDate;
        QCOMPARE(screenTexts(), after);  // the screen keeps what was typed
        QCOMPARE(archiveBytes(), stored);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
    }

    void blankTextsCountAsEmpty() {
        auto* f = screens().frmSondaggi();
        // No date or time is entered here. The message is about the product, which comes later in
        // the order of checks, so the date and time the form starts with already pass.
        QTest::keyClicks(f->txtProdotto, QStringLiteral("   "));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                "prodotto o servizio fornito."));
        QVERIFY(focused(f->txtProdotto));
        type(f->txtProdotto, QStringLiteral("Caffè"));
        // A space and a tab: blank means white space in general, not just the space character.
        retype(f->txtDipendente, QStringLiteral(" \t"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome "
                                "del dipendente fornitore del servizio."));
        QVERIFY(focused(f->txtDipendente));
        QCOMPARE(m_env->messages.size(), 2);
        // Both saves were refused, so no archive may have been created. The file is looked for
        // only when the run is not against a server.
        if (!ServerRun::active()) QVERIFY(!QFile::exists(archivePath()));
    }

    void newCardIsAppendedThenOverwritten() {
        auto* f = screens().frmSondaggi();
        // Product and employee are not typed in this test. The "Revisione caldaia" and "Bianchi
        // Lucia" expected below come from the fixture's enterCard.
        enterCard("07", "Febbraio", "2023", "10", "30");
        retype(f->txtCliente, QStringLiteral("  Rossi Mario  "));
        retype(f->txtGradPro, QStringLiteral("8"));
        retype(f->txtEmail, QStringLiteral("mario.rossi@esempio.it"));
        retype(f->txtFeedback, QStringLiteral("Più caldo di prima: 20 °C"));
        click(f->chkRicontatta);
        QVERIFY(f->chkRicontatta->isChecked());

        click(f->cmdSalva);
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        // No card was shown before the save, so it appended. The label now holds the new card's
        // number, and that is what turns the next save into a rewrite.
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(f->lblDataRit->text(), QStringLiteral("07/02/2023"));
        QByteArray bytes = archiveBytes();
        // The size of exactly one record shows that nothing is written before or after the card.
        QCOMPARE(bytes.size(), kRecord);
        const TSchedaSondaggio saved = recordAt(bytes, 0);
        // DataRit and OraRit are not typed but derived by the save: 07, Febbraio and 2023 give
        // 07/02/2023, and 10 and 30 give 10:30. The grade left alone is stored as "0", not as an
        // empty text.
        const QList<std::pair<Campo, QString>> expected = {
            {Campo::GiornoRit, "07"},
            {Campo::MeseRit, "Febbraio"},
            {Campo::AnnoRit, "2023"},
            {Campo::DataRit, "07/02/2023"},
            {Campo::OreRit, "10"},
            {Campo::MinutiRit, "30"},
            {Campo::OraRit, "10:30"},
            {Campo::Prodotto, "Revisione caldaia"},
            {Campo::DataPro, ""},
            {Campo::GradPro, "8"},
            {Campo::Dipendente, "Bianchi Lucia"},
            {Campo::CelDip, ""},
            {Campo::GradDip, "0"},
            {Campo::Cliente, "Rossi Mario"},
            {Campo::TelCel, ""},
            {Campo::Email, "mario.rossi@esempio.it"},
            {Campo::Feedback, "Più caldo di prima: 20 °C"},
            {Campo::Note, ""},
            {Campo::Operatore, ""},
            {Campo::Ricontatta, "Sì"}};
        for (const auto& [field, text] : expected) QCOMPARE(GetField(saved, field), text);
        // Checks the stored bytes rather than the decoded text: the accented letter takes the
        // single byte EC. In UTF-8 it would take two, C3 AC, and the field would be three bytes
        // long.
        QCOMPARE(rawField(saved, Campo::Ricontatta).toByteArray(), QByteArray("\x53\xEC"));
        QCOMPARE(quint8(bytes[878]), quint8(2));
        // Stored trimmed, shown as typed until the card is shown again.
        QCOMPARE(f->txtCliente->text(), QStringLiteral("  Rossi Mario  "));

        // A second save overwrites the same card.
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        // The customer box still holds the surrounding spaces, so identical bytes also show that
        // the rewrite trims in the same way as the append did.
        QCOMPARE(archiveBytes(), bytes);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));

        // Unticks the box, so that the flag must go from "Sì" to "No" in the stored record.
        click(f->chkRicontatta);
        retype(f->txtNote, QStringLiteral("Richiamare dopo le 18"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        bytes = archiveBytes();
        QCOMPARE(bytes.size(), kRecord);
        QCOMPARE(GetField(recordAt(bytes, 0), Campo::Note),
                 QStringLiteral("Richiamare dopo le 18"));
        QCOMPARE(rawField(recordAt(bytes, 0), Campo::Ricontatta).toByteArray(), QByteArray("No"));
        // One message for each of the three saves. None of them asked a question first.
        QCOMPARE(m_env->messages.size(), 3);

        // Reads the card back from the archive, which replaces the typed text with the trimmed
        // one.
        click(f->cmdPrimo);
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Rossi Mario"));
    }

    void leapDayIsSavedInALeapYear() {
        auto* f = screens().frmSondaggi();
        // Counterpart of the refused 29/02/2023 in saveChecks: 2024 is a leap year, so the same
        // day and month are accepted.
        enterCard("29", "Febbraio", "2024", "08", "00");
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(GetField(recordAt(archiveBytes(), 0), Campo::DataRit),
                 QStringLiteral("29/02/2024"));
    }

    void savingAShownCardRewritesItsBytesOnly() {
        auto* f = screens().frmSondaggi();
        const QByteArray before = sampleArchive(5);
        writeArchive(before);
        // With no card shown yet, the first click brings up card 1 and the second card 2.
        click(f->cmdAvanti);
        click(f->cmdAvanti);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
        retype(f->txtProdotto, QStringLiteral("Sostituzione pneumatici"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
        const QByteArray after = archiveBytes();
        QCOMPARE(after.size(), 5 * kRecord);
        // Card 1 and cards 3 to 5 are compared byte by byte. A write at a wrong offset or of a
        // wrong length would show up here even if card 2 itself read back well.
        QCOMPARE(after.left(kRecord), before.left(kRecord));
        QCOMPARE(after.mid(2 * kRecord), before.mid(2 * kRecord));
        // sampleCard counts from 0, so this is the card shown as number 2, with the one edited
        // field replaced.
        TSchedaSondaggio expected = sampleCard(1);
        PutField(expected.Prodotto, QStringLiteral("Sostituzione pneumatici"));
        for (Campo field : kCampi)
            QCOMPARE(GetField(recordAt(after, 1), field), GetField(expected, field));
    }

    // The card on the screen, edits included, is the record a save writes.
    void currentCardIsWhatASaveWrites() {
        auto* f = screens().frmSondaggi();
        writeArchive(sampleArchive(3));
        const TSchedaSondaggio stored = sampleCard(1);
        f->VisualizzaScheda(stored, 2);
        // Taking the card back from an untouched screen must lose nothing, otherwise merely
        // showing and saving a card would alter it.
        for (Campo field : kCampi)
            QCOMPARE(GetField(f->currentCard(), field), GetField(stored, field));

        retype(f->txtNote, QStringLiteral("Richiamare in mattinata"));
        // Sets the box to the opposite of the stored value, whichever that is: a stored "Sì"
        // unticks it, anything else ticks it. The edit is therefore a real change whatever the
        // sample card holds.
        f->chkRicontatta->setChecked(GetField(stored, Campo::Ricontatta) != QStringLiteral("Sì"));
        const TSchedaSondaggio edited = f->currentCard();
        QCOMPARE(GetField(edited, Campo::Note), QStringLiteral("Richiamare in mattinata"));
        QCOMPARE(GetField(edited, Campo::Ricontatta),
                 f->chkRicontatta->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        const QByteArray after = archiveBytes();
        QCOMPARE(after.size(), 3 * kRecord);
        // Compares whole records, not fields, so a difference that GetField does not show would
        // fail here too.
        QCOMPARE(bytesOf(recordAt(after, 1)), bytesOf(edited));
    }

    void newCardAfterBrowsingBecomesTheLast() {
        auto* f = screens().frmSondaggi();
        // Five whole cards and 100 stray bytes, less than one record. The tail must not count as a
        // card, so the new one becomes number 6 and starts where the tail does.
        writeArchive(sampleArchive(5) + QByteArray(100, '\x7F'));
        click(f->cmdUltimo);
        click(f->cmdNuovo);
        // Nuovo empties the position. Had the 5 stayed, the save below would have rewritten the
        // last card instead of adding one.
        QCOMPARE(f->lblPosizione->text(), QString());
        retype(f->txtProdotto, QStringLiteral("Lavanderia a secco"));
        retype(f->txtDipendente, QStringLiteral("Verdi Anna"));
        retype(f->txtCliente, QStringLiteral("Neri Paolo"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        const QByteArray bytes = archiveBytes();
        QCOMPARE(bytes.size(), 6 * kRecord);  // written over the partial record
        QCOMPARE(bytes.left(5 * kRecord), sampleArchive(5));
        const TSchedaSondaggio saved = recordAt(bytes, 5);
        // Date and time were not entered here: they are the ones the new card started with.
        QCOMPARE(GetField(saved, Campo::DataRit), QStringLiteral("03/03/2025"));
        QCOMPARE(GetField(saved, Campo::OraRit), QStringLiteral("09:05"));

        // Drops the message of the save, so that the next check speaks only of the click on
        // Avanti.
        m_env->messages.clear();
        // The saved card is already the last, so going forward stays on 6 without a message.
        click(f->cmdAvanti);
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Neri Paolo"));
        click(f->cmdIndietro);
        verifyShows(sampleCard(4), 5);
    }

    // The month is looked up without regard to case: "marzo" still gives 03 in the date, while the
    // stored text keeps its lower case instead of taking the spelling of the table.
    void monthStoredInLowerCaseIsSavedAsIt() {
        auto* f = screens().frmSondaggi();
        writeArchive(bytesOf(card({{Campo::GiornoRit, "15"},
                                   {Campo::MeseRit, "marzo"},
                                   {Campo::AnnoRit, "2024"},
                                   {Campo::DataRit, "15/03/2024"}})));
        click(f->cmdPrimo);
        click(f->cmdSalva);
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        QCOMPARE(GetField(saved, Campo::MeseRit), QStringLiteral("marzo"));
        QCOMPARE(GetField(saved, Campo::DataRit), QStringLiteral("15/03/2024"));
    }

    void optionalFieldsMayBeEmpty() {
        auto* f = screens().frmSondaggi();
        type(f->txtProdotto, QStringLiteral("Caffè espresso"));
        retype(f->txtDipendente, QStringLiteral("Bianchi"));
        retype(f->txtCliente, QStringLiteral("Rossi"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        // Looks at the raw field, because an empty optional text must be stored with length 0 and
        // not as blanks.
        for (Campo field : {Campo::DataPro, Campo::CelDip, Campo::TelCel, Campo::Email,
                            Campo::Feedback, Campo::Note, Campo::Operatore})
            QCOMPARE(rawField(saved, field).size(), 0);
        QCOMPARE(GetField(saved, Campo::GradPro), QStringLiteral("0"));
        QCOMPARE(GetField(saved, Campo::Ricontatta), QStringLiteral("No"));
    }

    // The column "failure" picks how the archive is spoilt, and "shown" is the card number on the
    // screen, with 0 for a new card. Number 9 lies beyond the three cards stored, so that row
    // expects a question about reloading instead of an access error.
    void archiveFailureOnSaveWritesNothing_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString access = TestEnvironment::archiveFailureText();
        QTest::newRow("read-only archive, new card") << "read-only" << 0 << "error" << access;
        QTest::newRow("read-only archive, card 2 shown") << "read-only" << 2 << "error" << access;
        // No card at that number any more: as if a deletion elsewhere had moved it.
        QTest::newRow("shown card beyond the end of the archive")
            << "short archive" << 9 << "confirmation"
            << QStringLiteral(
                   "Attenzione: la scheda è stata modificata o eliminata da un'altra "
                   "postazione dopo la sua apertura.\n\nRicaricare la scheda prima "
                   "di salvarla.\n\nRicaricarla ora dall'archivio? Le modifiche non salvate "
                   "andranno perse.");
        QTest::newRow("folder in place of the archive") << "folder" << 0 << "error" << access;
    }
    void archiveFailureOnSaveWritesNothing() {
        QFETCH(QString, failure);
        QFETCH(int, shown);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (failure == QLatin1String("read-only"))
            SKIP_ON_SERVER("a file the program may not write");
        auto* f = screens().frmSondaggi();
        const QByteArray stored = sampleArchive(3);
        // The day's backup is made already, so that the save itself meets the failure.
        QVERIFY(QDir().mkpath(m_env->file(QStringLiteral("Backup"))));
        {
            // The name carries the day that new cards get from the fixture's clock, 03/03/2025.
            // The inner block closes the empty file before the save runs.
            QFile daily(m_env->file(QStringLiteral("Backup/Registro_Sondaggi_2025-03-03.pro")));
            QVERIFY(daily.open(QIODevice::WriteOnly));
        }
        if (failure == QLatin1String("folder"))
            m_env->makeArchiveUnusable();
        else
            writeArchive(stored);
        // Under number 2 this card matches the stored one, so only the write can fail. Under
        // number 9 the archive has no record to match it with.
        if (shown > 0) f->VisualizzaScheda(sampleCard(1), shown);
        retype(f->txtProdotto, QStringLiteral("Consulenza fiscale"));
        retype(f->txtDipendente, QStringLiteral("Bianchi"));
        retype(f->txtCliente, QStringLiteral("Rossi"));
        {
            // Only the read-only rows fill the optional. The block ends the guard's life right
            // after the click, before the archive is read back below.
            std::optional<ReadOnlyArchive> guard;
            if (failure == QLatin1String("read-only")) {
                guard.emplace(archivePath(), m_env->folderPath);
                if (!guard->usable()) QSKIP("cannot act as an unprivileged user");
            }
            // Used only by the row that expects a confirmation. Declining keeps the edits on the
            // screen, which the last check of this test relies on.
            m_env->confirmationAnswers = {false};  // the card is not reloaded
            click(f->cmdSalva);
        }
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        // A failed save must not move the position: a new card stays without a number, so a later
        // save would still append it.
        QCOMPARE(f->lblPosizione->text(), shown > 0 ? QString::number(shown) : QString());
        // In the folder row there is no archive file whose bytes could be compared.
        if (failure != QLatin1String("folder")) QCOMPARE(archiveBytes(), stored);
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("Consulenza fiscale"));
    }

    void duplicateWithoutACardShownChangesNothing() {
        auto* f = screens().frmSondaggi();
        retype(f->txtCliente, QStringLiteral("Rossi"));
        const QStringList before = screenTexts();
        click(f->cmdDuplica);
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per duplicare i dati bisogna prima visualizzare una "
                                "scheda già inserita in archivio."));
        QCOMPARE(screenTexts(), before);
        // The warning leaves the focus where the user was typing, unlike a failed save check,
        // which moves it to the field at fault.
        QVERIFY(focused(f->txtCliente));
    }

    void duplicateStartsANewCardFromTheShownOne() {
        auto* f = screens().frmSondaggi();
        const QByteArray stored = sampleArchive(5);
        writeArchive(stored);
        click(f->cmdUltimo);
        click(f->cmdIndietro);
        click(f->cmdIndietro);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("3"));
        TSchedaSondaggio third = sampleCard(2);
        PutField(third.Ricontatta, QStringLiteral("Sì"));  // a ticked box must stay ticked
        f->VisualizzaScheda(third, 3);
        pick(f->txtOreRit, QStringLiteral("11"));
        // Moves the clock away from the day the form was opened, so that 2026 in the year box can
        // only have been read during the duplication.
        m_env->clockNow = QDateTime(QDate(2026, 1, 2), QTime(8, 0));

        // The hour picked is a change, dropped (No) before the card is copied.
        m_env->questionAnswers = {Answer::No};
        click(f->cmdDuplica);
        // The question about the unsaved hour comes first, then the note that the copy can be
        // edited.
        QCOMPARE(m_env->messages.size(), 2);
        QCOMPARE(m_env->messages.first().kind, QStringLiteral("question"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                "corrente.\n\nAl termine premere Salva per inserire la scheda in "
                                "archivio."));
        // What a copy keeps and what it drops, in the order of screenTexts. Day, month, hour,
        // minute and DataPro are emptied, both grades go back to 0 and the year comes from the
        // clock. The position is empty, so the next save appends. The date label still shows the
        // old card's date until that save composes a new one.
        QStringList expected = {"",
                                "",
                                "2026",
                                "",
                                "",
                                GetField(third.Prodotto),
                                "",
                                "0",
                                GetField(third.Dipendente),
                                GetField(third.CelDip),
                                "0",
                                GetField(third.Cliente),
                                GetField(third.TelCel),
                                GetField(third.Email),
                                GetField(third.Feedback),
                                GetField(third.Note),
                                GetField(third.Operatore),
                                "ticked",
                                "",
                                GetField(third.DataRit)};
        QCOMPARE(screenTexts(), expected);
        // An empty text is not enough: no list entry may remain selected either.
        for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
            QCOMPARE(list->currentIndex(), -1);
        QVERIFY(focused(f->txtGiornoRit));
        QCOMPARE(archiveBytes(), stored);

        // These two fill in the date and the time from the clock set above, hence 02/01/2026 and
        // 08:00 in the saved copy.
        click(f->impRitiro);
        click(f->impOraRit);
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        const QByteArray bytes = archiveBytes();
        // The original must survive: the copy goes after the five stored cards, whose bytes stay
        // as they were.
        QCOMPARE(bytes.left(5 * kRecord), stored);
        const TSchedaSondaggio copy = recordAt(bytes, 5);
        QCOMPARE(GetField(copy, Campo::DataRit), QStringLiteral("02/01/2026"));
        QCOMPARE(GetField(copy, Campo::OraRit), QStringLiteral("08:00"));
        for (Campo field :
             {Campo::Prodotto, Campo::Dipendente, Campo::CelDip, Campo::Cliente, Campo::TelCel,
              Campo::Email, Campo::Feedback, Campo::Note, Campo::Operatore, Campo::Ricontatta})
            QCOMPARE(GetField(copy, field), GetField(third, field));
        QCOMPARE(GetField(copy, Campo::DataPro), QString());
        QCOMPARE(GetField(copy, Campo::GradPro), QStringLiteral("0"));
    }
};

int main(int argc, char** argv) {
    // The moc include below is needed because a class with Q_OBJECT is declared in a .cpp file.
    // Without it the meta-object code is missing and the program does not link.
    return runRegisterTest<TestRegisterSave>(argc, argv);
}

#include "tst_registersave.moc"
