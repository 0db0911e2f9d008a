// Browsing the survey register: the buttons and keys that move between cards, the texts shown as
// stored.
#include "RegisterFixture.h"

// Drives the register screen through its four move buttons over archives whose bytes each test
// sets up beforehand, then compares screen texts, messages, focus and file bytes with what is
// expected. Qt Test calls init and cleanup around each data row, so rows share no screen or
// archive state. The navigation rows cover empty, short and partial archives, a second test covers
// odd stored texts, and a third covers an archive that cannot be used. QObject has to stay the
// first base class, because moc requires it.
class TestRegisterBrowse : public QObject, RegisterFixture {
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    // Values are streamed in the order of the addColumn calls, and navigation runs once per row.
    // For example, 5, 0, 3, cmdAvanti, 4, "4", "" means five whole cards, no stray bytes, card 3
    // on the screen, next pressed, card 4 expected with "4" as its position and no information
    // message.
    void navigation_data() {
        QTest::addColumn<int>("cards");     // -1: no archive file at all
        QTest::addColumn<int>("trailing");  // bytes of a partial record after the cards
        QTest::addColumn<int>("shown");     // card number on the screen before; 0: none
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reached");  // card shown after; 0: the screen is unchanged
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("message");

        for (const char* button : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            QTest::addRow("missing archive, %s", button)
                << -1 << 0 << 0 << button << 0 << "" << kEmptyArchive;
            QTest::addRow("empty archive, %s", button)
                << 0 << 0 << 0 << button << 0 << "" << kEmptyArchive;
        }
        // A card can be on the screen while the archive holds none. The test has typed a change by
        // then, yet no question is expected here, just the information message, because no card is
        // reached.
        QTest::newRow("empty archive, card 2 shown, first")
            << 0 << 0 << 2 << "cmdPrimo" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, last")
            << 0 << 0 << 2 << "cmdUltimo" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, previous")
            << 0 << 0 << 2 << "cmdIndietro" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, next forgets the card")
            << 0 << 0 << 2 << "cmdAvanti" << 0 << "" << kEmptyArchive;
        // Differs from the same press on card 2, which expects the message: from card 1 no message
        // is expected at all.
        QTest::newRow("empty archive, card 1 shown, previous is silent")
            << 0 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";

        QTest::newRow("one card, none shown, next") << 1 << 0 << 0 << "cmdAvanti" << 1 << "1"
                                                    << "";
        QTest::newRow("one card, none shown, previous") << 1 << 0 << 0 << "cmdIndietro" << 1 << "1"
                                                        << "";
        QTest::newRow("one card, shown, next does nothing")
            << 1 << 0 << 1 << "cmdAvanti" << 0 << "1"
            << "";
        QTest::newRow("one card, shown, previous does nothing")
            << 1 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";

        QTest::newRow("five, none shown, first") << 5 << 0 << 0 << "cmdPrimo" << 1 << "1"
                                                 << "";
        QTest::newRow("five, none shown, last") << 5 << 0 << 0 << "cmdUltimo" << 5 << "5"
                                                << "";
        QTest::newRow("five, none shown, next") << 5 << 0 << 0 << "cmdAvanti" << 1 << "1"
                                                << "";
        QTest::newRow("five, none shown, previous") << 5 << 0 << 0 << "cmdIndietro" << 1 << "1"
                                                    << "";
        QTest::newRow("five, card 3, next") << 5 << 0 << 3 << "cmdAvanti" << 4 << "4"
                                            << "";
        QTest::newRow("five, card 3, previous") << 5 << 0 << 3 << "cmdIndietro" << 2 << "2"
                                                << "";
        QTest::newRow("five, card 2, previous") << 5 << 0 << 2 << "cmdIndietro" << 1 << "1"
                                                << "";
        QTest::newRow("five, card 5, next does nothing") << 5 << 0 << 5 << "cmdAvanti" << 0 << "5"
                                                         << "";
        QTest::newRow("five, card 5, previous") << 5 << 0 << 5 << "cmdIndietro" << 4 << "4"
                                                << "";
        // The number reached equals the number shown, but it is not 0: the card must be loaded
        // afresh, so the question comes up and the typed change is lost. Next on the same card
        // expects 0, with the change kept.
        QTest::newRow("five, card 5, last reads it again") << 5 << 0 << 5 << "cmdUltimo" << 5 << "5"
                                                           << "";
        QTest::newRow("five, card 1, first reads it again") << 5 << 0 << 1 << "cmdPrimo" << 1 << "1"
                                                            << "";
        QTest::newRow("five, card 1, previous does nothing")
            << 5 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";
        QTest::newRow("five, card 4, first") << 5 << 0 << 4 << "cmdPrimo" << 1 << "1"
                                             << "";
        // The 100 stray bytes must not count as a card: last lands on 3, not 4.
        QTest::newRow("partial record, last") << 3 << 100 << 0 << "cmdUltimo" << 3 << "3"
                                              << "";
        QTest::newRow("partial record, card 3, next does nothing")
            << 3 << 100 << 3 << "cmdAvanti" << 0 << "3"
            << "";
    }
    void navigation() {
        QFETCH(int, cards);
        QFETCH(int, trailing);
        QFETCH(int, shown);
        QFETCH(QString, button);
        QFETCH(int, reached);
        QFETCH(QString, position);
        QFETCH(QString, message);
        if (cards < 0) SKIP_ON_SERVER("a missing file is created empty");
        if (trailing > 0) SKIP_ON_SERVER("a partial card at the end of the file");
        auto* f = screens().frmSondaggi();
        QByteArray before;
        if (cards >= 0) {
            // With 0 cards the file is still written, which keeps the empty archive rows distinct
            // from the missing ones, where this block is skipped and the expected bytes stay
            // empty.
            before = sampleArchive(cards) + QByteArray(trailing, '\x5A');
            writeArchive(before);
        }
        // Sample cards count from 0 and the screen counts from 1, so card 3 is sampleCard(2).
        if (shown > 0) f->VisualizzaScheda(sampleCard(quint64(shown - 1)), shown);
        // An unsaved change shows whether the card was read again.
        clickInto(f->txtNote);
        QTest::keyClicks(f->txtNote, QStringLiteral(" (bozza)"));
        // Taken after the typing, so an unchanged screen must still contain the unsaved text.
        const QStringList screen = screenTexts();
        m_env->questionAnswers = {Answer::No};

        click(control(button));

        // A move that reaches a card first asks about the change; No drops it.
        QList<TestEnvironment::Message> messages = m_env->messages;
        // Works on a copy of the messages, so removing the question leaves the environment's own
        // list whole. The emptiness check must come first, since takeFirst may not be called on an
        // empty list. What remains is the outcome of the move itself.
        if (reached > 0) {
            QVERIFY(!messages.isEmpty());
            QCOMPARE(messages.takeFirst().kind, QStringLiteral("question"));
        }
        // When no card is reached nothing was removed above, so an unexpected question fails in
        // either branch.
        if (message.isEmpty()) {
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.last().kind, QStringLiteral("information"));
            QCOMPARE(messages.last().text, message);
        }
        if (reached > 0) {
            verifyShows(sampleCard(quint64(reached - 1)), reached);
        } else {
            // Entry 18 is the position, replaced by the row's own value; everything else must
            // match the earlier texts. Among these rows the position changes just for next on an
            // empty archive with card 2 shown, from "2" to empty.
            QStringList expected = screen;
            expected[18] = position;
            QCOMPARE(screenTexts(), expected);
        }
        QCOMPARE(f->lblPosizione->text(), position);
        QVERIFY(focused(f->txtNote));  // showing a card leaves the focus where it is
        // The first press creates a missing archive, empty; browsing never writes.
        QCOMPARE(archiveBytes(), before);
    }

    void storedTextsAreShownAsStored() {
        auto* f = screens().frmSondaggi();
        const TSchedaSondaggio odd = card({{Campo::GiornoRit, "7"},
                                           {Campo::MeseRit, "marzo"},
                                           {Campo::OreRit, "9"},
                                           {Campo::MinutiRit, "75"},
                                           {Campo::AnnoRit, "24"},
                                           {Campo::GradPro, "12"},
                                           {Campo::Cliente, "  Cantù Niccolò \t"},
                                           {Campo::Feedback, QString(250, u'è')},
                                           {Campo::Ricontatta, "Sì"}});
        const TSchedaSondaggio noFlag = card({{Campo::Ricontatta, ""}});
        const TSchedaSondaggio flagNo = card({{Campo::Ricontatta, "No"}});
        // The order matters: the first card ticks the box, the second has an empty flag and so
        // reveals what the first left, and the third clears it. The bytes go straight to the file,
        // so no entry rule of the screen touches values such as minute 75.
        writeArchive(bytesOf(odd) + bytesOf(noFlag) + bytesOf(flagNo));

        click(f->cmdAvanti);
        verifyShows(odd, 1);
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Cantù Niccolò"));
        QCOMPARE(f->txtMeseRit->text(), QStringLiteral("marzo"));
        QVERIFY(f->chkRicontatta->isChecked());
        click(f->cmdAvanti);
        verifyShows(noFlag, 2);
        QVERIFY(f->chkRicontatta->isChecked());  // an empty flag leaves the box as it was
        click(f->cmdAvanti);
        verifyShows(flagNo, 3);
        QVERIFY(!f->chkRicontatta->isChecked());
        // Back on card 2 with its empty flag: the box now stays clear, as card 3 left it, although
        // the same card showed it ticked when reached from card 1.
        click(f->cmdIndietro);
        QVERIFY(!f->chkRicontatta->isChecked());
        QVERIFY(focused(f->txtProdotto));
        // Nothing was typed in this test, so no move has a change to ask about.
        QVERIFY(m_env->messages.isEmpty());
    }

    void archiveFailureWhileBrowsingChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("readOnly");  // else a folder stands where the file should be
        for (const char* button : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            QTest::addRow("read-only archive, %s", button) << button << true;
            QTest::addRow("folder in place of the archive, %s", button) << button << false;
        }
    }
    void archiveFailureWhileBrowsingChangesNothing() {
        QFETCH(QString, button);
        QFETCH(bool, readOnly);
        if (readOnly) SKIP_ON_SERVER("a file the program may not write");
        auto* f = screens().frmSondaggi();
        if (readOnly) {
            writeArchive(sampleArchive(5));
        } else {
            m_env->makeArchiveUnusable();
        }
        // Card 3 of five gives every button somewhere to go: 1, 2, 4 or 5. An unchanged screen in
        // the read-only rows therefore comes from the failure and not from being at an end.
        f->VisualizzaScheda(sampleCard(2), 3);
        const QStringList screen = screenTexts();
        {
            // Optional because just the read-only rows need the guard. The inner braces end its
            // life right after the click, before the archive is read back for the checks.
            std::optional<ReadOnlyArchive> guard;
            if (readOnly) {
                guard.emplace(archivePath(), m_env->folderPath);
                // Without an unprivileged user the write protection might not hold, and the click
                // could succeed, so the row is skipped instead of failing.
                if (!guard->usable()) QSKIP("cannot act as an unprivileged user");
            }
            click(control(button));
        }
        // Exactly one message: the error is reported once, with no question before it.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), TestEnvironment::archiveFailureText());
        QCOMPARE(screenTexts(), screen);
        // The other rows have a folder in that place, so there are no file bytes to compare.
        if (readOnly) QCOMPARE(archiveBytes(), sampleArchive(5));
    }
};

// The result is returned as the exit code, which is how a test runner learns of failures.
int main(int argc, char** argv) {
    return runRegisterTest<TestRegisterBrowse>(argc, argv);
}

#include "tst_registerbrowse.moc"
