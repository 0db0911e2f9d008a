// The customers to call back: the flag rule on the stored bytes, the list built on showing,
// its quick find, loading a card over the whole archive, and a failing archive.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/search/CardLine.h"
#include "core/search/CardSearch.h"
#include "support/FindTestCards.h"
#include "support/PdfText.h"
#include "support/RegisterReadBack.h"
#include "support/ShownRows.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

// Asks the window which child holds its focus instead of calling hasFocus(), so the answer doesn't
// depend on the window being the active one.
bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

// The flag goes in as raw bytes, so values the register would never write, such as "s\xEC" or
// "xx", reach the record unconverted. The note tells apart cards that are otherwise equal.
TSchedaSondaggio flagged(const QString& cliente, const QByteArray& flag,
                         const QString& note = QString()) {
    TSchedaSondaggio card = registerCard(cliente, QStringLiteral("Revisione caldaia"), note);
    setRaw(card, Campo::Ricontatta, flag);
    return card;
}

// Reads the model rather than the painted rows, so lines scrolled out of view count too. The order
// is that of the list, top to bottom.
QStringList listed(const TfrmRicontatta& screen) {
    QStringList lines;
    const QAbstractItemModel* model = screen.panContainer->lstRecords->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << shownData(model->index(row, 0));
    return lines;
}

// visualRect() answers in viewport coordinates, so the click goes to the viewport and not to the
// list itself. The x stays near the left edge because a row can be far wider than the view, which
// would put its centre outside. The row must already be scrolled into view.
void doubleClickRow(CardLineView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, r.center().y()));
}

}  // namespace

// Qt Test runs init() and cleanup() around each test function and each of its data rows, so no
// archive, message or remembered screen state is handed on through the environment or the screens.
class TestRecontact : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // The archive must be written before this call, because showing the screen is what fills the
    // list. Focus checks and typed keys need an active window, hence the wait; a desktop that
    // refuses activation gives only a warning here. The caller's pointer ends with the test body,
    // before cleanup() destroys the register screen passed in.
    std::unique_ptr<TfrmRicontatta> openScreen() {
        auto screen = std::make_unique<TfrmRicontatta>(screens().frmSondaggi());
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get())) qWarning("recontact screen not active");
        return screen;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }

    // The reverse of init(): the screens go while the environment they were created in still
    // exists.
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    // The flag as GetField reads it (trimmed) must be exactly "Sì": bytes 53 EC.
    void recontactFlag_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<bool>("listed");
        QTest::newRow("Sì") << QByteArray("S\xEC") << true;
        QTest::newRow("No") << QByteArray("No") << false;
        QTest::newRow("empty") << QByteArray() << false;
        // This row and the next rule out a comparison that ignores case: each differs from the
        // accepted bytes in the case of one letter only.
        QTest::newRow("sì") << QByteArray("s\xEC") << false;
        QTest::newRow("SÌ") << QByteArray("S\xCC") << false;
        QTest::newRow("Si without accent") << QByteArray("Si") << false;
        QTest::newRow("Sí with the other accent") << QByteArray("S\xED") << false;
        // Three bytes, 53 C3 AC, of which the field holds the first two. 53 C3 isn't 53 EC, so the
        // card isn't listed.
        QTest::newRow("Sì in UTF-8") << QByteArray("S\xC3\xAC") << false;
        QTest::newRow("S only") << QByteArray("S") << false;
        // The stored length says three, but only two bytes are read: 53 EC, an exact match.
        QTest::newRow("Sì and a blank") << QByteArray("S\xEC ") << true;  // damaged length
        // Trimming leaves a lone "S", which isn't enough.
        QTest::newRow("blank and S") << QByteArray(" S") << false;
    }
    void recontactFlag() {
        QFETCH(QByteArray, stored);
        QFETCH(bool, listed);
        TSchedaSondaggio card = emptyRecord();
        // A length beyond the field's two bytes reads as two.
        setRaw(card, Campo::Ricontatta, stored);
        QCOMPARE(CardSearch::isToRecontact(card), listed);
    }

    void listsTheCardsToCallBackWhenShown() {
        const QList<TSchedaSondaggio> cards = {
            flagged(QStringLiteral("Rossi Mario"), "S\xEC"),
            flagged(QStringLiteral("Verdi Anna"), "No"),
            flagged(QStringLiteral("Neri Paolo"), "s\xEC"),
            flagged(QStringLiteral("Gialli Ugo"), "S\xCC"),
            flagged(u"Ferrè Noemi"_qs, "S\xEC"),
            flagged(QStringLiteral("Blu Elia"), ""),
        };
        writeArchive(Files::archive(), cards);
        auto screen = openScreen();
        QCOMPARE(screen->windowTitle(), QStringLiteral(" Riepilogo clienti da ricontattare"));
        // Only cards 0 and 4 carry the exact flag, and they keep their archive order.
        QCOMPARE(listed(*screen),
                 (QStringList{CardLine::text(cards[0]), CardLine::text(cards[4])}));
        QVERIFY(listed(*screen)[1].contains(u"Ferrè Noemi"_qs));
        QVERIFY(screen->panContainer->isVisible());
        QVERIFY(focused(screen->panContainer->txtTrova));
        QVERIFY(screen->panContainer->txtTrova->font().bold());
        QCOMPARE(screen->panContainer->lblRigo03->text(),
                 QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda"));
        QCOMPARE(screen->panContainer->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(screen->panContainer->btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(screen->panContainer->btnChiudi->text(), QStringLiteral("Chiudi"));
        QVERIFY(!screen->findChild<QLabel*>(QStringLiteral("lblTrovate")));
        const CardLineView* list = screen->panContainer->lstRecords;
        QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), 1600);
        QVERIFY(m_env->messages.isEmpty());

        // Built afresh on each showing: a card added meanwhile is there.
        const auto archive = SurveyArchive::forLocation(Files::archive());
        // Written through a separate archive object while the screen is still open, and closed
        // before the screen is shown again.
        archive->OpenOrCreate();
        archive->Append(flagged(QStringLiteral("Viola Ada"), "S\xEC"));
        archive->Close();
        // Closing empties the list, so the three rows counted below can only come from a new
        // reading: the two from before and the added card.
        screen->panContainer->btnChiudi->click();
        QCOMPARE(screen->panContainer->lstRecords->model()->rowCount(), 0);
        screen->show();
        QCOMPARE(listed(*screen).size(), 3);
    }

    void printPrintsTheListUnderItsTitle() {
        const QList<TSchedaSondaggio> cards = {flagged(QStringLiteral("Rossi Mario"), "S\xEC"),
                                               flagged(QStringLiteral("Verdi Anna"), "No")};
        writeArchive(Files::archive(), cards);
        auto screen = openScreen();
        screen->panContainer->btnStampa->click();
        QCOMPARE(m_env->printed.size(), 1);
        const QStringList printed = PdfText::lines(m_env->printed.first());
        // Title, one card and the closing line: the card flagged "No" takes no line.
        QCOMPARE(printed.size(), 3);
        // The window title starts with a blank; the printed one doesn't.
        QCOMPARE(printed[0], QStringLiteral("Riepilogo clienti da ricontattare"));
        // Runs of blanks are collapsed on both sides, so the words and their order are compared
        // but not the column padding.
        QCOMPARE(printed[1].simplified(), CardLine::text(cards[0]).simplified());
        QVERIFY(printed[2].startsWith(QStringLiteral("Stampa eseguita in data 03/03/2025")));
    }

    void noCardToCallBack() {
        writeArchive(Files::archive(), {flagged(QStringLiteral("Verdi Anna"), "No")});
        auto screen = openScreen();
        QVERIFY(listed(*screen).isEmpty());
        // This customer is in the archive but not in the list, so the message shows that the quick
        // find looks at the listed rows alone.
        screen->panContainer->txtTrova->setText(QStringLiteral("verdi"));
        screen->panContainer->btnTrova->click();
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    void unusableArchiveGivesAnEmptyListQuietly() {
        // Broken before the screen opens, so it is the reading on showing that fails.
        m_env->makeArchiveUnusable();
        auto screen = openScreen();
        QVERIFY(screen->isVisible());
        QVERIFY(listed(*screen).isEmpty());
        QVERIFY(m_env->messages.isEmpty());
    }

    void quickFindWithItsOwnRememberedText() {
        writeArchive(Files::archive(), {flagged(QStringLiteral("Rossi Mario"), "S\xEC"),
                                        flagged(QStringLiteral("Verdi Anna"), "S\xEC"),
                                        flagged(QStringLiteral("ROSSINI LUCA"), "S\xEC")});
        // Both screens start with the same remembered text. If showing didn't clear this screen's
        // own, the first search below would count as a repeat.
        TfrmTrovaChiamate::lastQuickFindText() = QStringLiteral("rossi");
        TfrmRicontatta::lastQuickFindText() = QStringLiteral("rossi");
        auto screen = openScreen();
        QCOMPARE(TfrmRicontatta::lastQuickFindText(), QString());  // cleared on showing
        QTest::keyClicks(screen->panContainer->txtTrova, QStringLiteral("Rossi"));
        // Enter in the text box only moves the focus to the button; no row is selected until the
        // button is pressed.
        QTest::keyClick(screen->panContainer->txtTrova, Qt::Key_Enter);
        QVERIFY(focused(screen->panContainer->btnTrova));
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), -1);
        QTest::keyClick(screen->panContainer->btnTrova, Qt::Key_Enter);
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), 0);
        // The repeat goes on after row 0, skips row 1 and finds "ROSSINI", so case is ignored and
        // part of a word is enough. The next repeat wraps round to row 0.
        QTest::keyClick(screen->panContainer->btnTrova, Qt::Key_Enter);
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), 2);
        QTest::keyClick(screen->panContainer->btnTrova, Qt::Key_Enter);
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), 0);
        QCOMPARE(TfrmRicontatta::lastQuickFindText(), QStringLiteral("rossi"));
        QCOMPARE(TfrmTrovaChiamate::lastQuickFindText(), QStringLiteral("rossi"));
        // With the other screen's text emptied, the search still goes on from row 0 to row 2, and
        // the other text stays empty: the two memories are separate.
        TfrmTrovaChiamate::lastQuickFindText().clear();
        screen->panContainer->btnTrova->click();
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), 2);
        QCOMPARE(TfrmTrovaChiamate::lastQuickFindText(), QString());
    }

    // Loading scans every card of the archive, not only those to call back; the last card with
    // the same line is the one left in the register.
    void doubleClickLoadsTheLastCardWithTheLine_data() {
        QTest::addColumn<QList<QByteArray>>("flags");  // of three cards with the same line
        QTest::addColumn<int>("item");                 // among those cards' items
        QTest::addColumn<int>("last");                 // the last of the three, 1-based
        QTest::newRow("later cards not to call back")
            << QList<QByteArray>{"S\xEC", "No", "No"} << 0 << 3;
        QTest::newRow("two cards to call back, first item")
            << QList<QByteArray>{"S\xEC", "S\xEC", "No"} << 0 << 3;
        // The twins listed are the first and the third, so item 1 is the third card itself.
        QTest::newRow("two cards to call back, second item")
            << QList<QByteArray>{"S\xEC", "No", "S\xEC"} << 1 << 3;
        QTest::newRow("earlier card not to call back, last with another flag")
            << QList<QByteArray>{"No", "S\xEC", "xx"} << 0 << 3;
    }
    void doubleClickLoadsTheLastCardWithTheLine() {
        QFETCH(QList<QByteArray>, flags);
        QFETCH(int, item);
        QFETCH(int, last);
        // Card 1 is another customer to call back, so the twins' items start at row 1.
        QList<TSchedaSondaggio> cards{flagged(QStringLiteral("Verdi Anna"), "S\xEC")};
        // The twins differ in flag and note; the note, "1" to "3", later shows which of them the
        // register holds.
        for (int i = 0; i < flags.size(); ++i)
            cards << flagged(QStringLiteral("Rossi Mario"), flags[i], QString::number(i + 1));
        writeArchive(Files::archive(), cards);
        // Verdi Anna is card 1 of the archive, so the third twin is card 4.
        const int cardNumber = last + 1;

        // Starts true so that a hook that never runs, or leaves early on a failed check, fails the
        // test below.
        bool stillOpen = true;
        // The list opens as a modal dialog, so the double click has to come from this hook, set
        // before the call that opens it.
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmRicontatta*>(dialog);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            const QStringList items = listed(*screen);
            // Verdi Anna plus the twins flagged "Sì": with flags Sì, Sì, No that makes 3 rows.
            QCOMPARE(items.size(), 1 + int(flags.count("S\xEC")));
            QVERIFY(items[item + 1].contains(QStringLiteral("Rossi Mario")));
            doubleClickRow(screen->panContainer->lstRecords, item + 1);
            stillOpen = screen->isVisible();
        };
        screens().openRecontactList(screens().frmSondaggi());
        QVERIFY(!stillOpen);
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmRicontatta")});
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString::number(cardNumber));
        QCOMPARE(screens().frmSondaggi()->txtNote->text(), QString::number(last));
        QCOMPARE(registerTexts(*screens().frmSondaggi()).mid(0, 18),
                 cardTexts(cards[cardNumber - 1]).mid(0, 18));
        // Every twin passed through the register in turn: a flag other than "Sì" or "No" leaves
        // the box as the twin before it set it.
        QByteArray flag = "No";
        // For No, Sì, xx the value goes "No", "Sì" and stays "Sì", so the box must be ticked
        // although the card loaded last holds "xx".
        for (const QByteArray& f : flags) {
            if (f == "S\xEC" || f == "No") flag = f;
        }
        QCOMPARE(screens().frmSondaggi()->chkRicontatta->isChecked(), flag == "S\xEC");
    }

    void closingOrFailingLeavesTheRegisterAlone() {
        writeArchive(Files::archive(), {flagged(QStringLiteral("Rossi Mario"), "S\xEC")});
        auto closed = openScreen();
        // A selected row alone loads nothing: closing with the button still gives Rejected.
        closed->panContainer->lstRecords->selectRow(0);
        closed->panContainer->btnChiudi->click();
        QVERIFY(!closed->isVisible());
        QCOMPARE(closed->result(), int(QDialog::Rejected));
        QCOMPARE(closed->panContainer->lstRecords->model()->rowCount(), 0);

        auto noSelection = openScreen();
        // Four pixels above the bottom edge, well below the only row, so the double click hits no
        // item. The screen closes all the same.
        QTest::mouseDClick(
            noSelection->panContainer->lstRecords->viewport(), Qt::LeftButton, {},
            QPoint(20, noSelection->panContainer->lstRecords->viewport()->height() - 4));
        QVERIFY(!noSelection->isVisible());

        auto failing = openScreen();
        // Made unusable only after the list was built, so there is a row to double-click and the
        // failure falls in the loading.
        m_env->makeArchiveUnusable();
        doubleClickRow(failing->panContainer->lstRecords, 0);
        QVERIFY(!failing->isVisible());

        // Checked once for all three cases: an empty position means that none of them put a card
        // in the register.
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString());
        QVERIFY(m_env->messages.isEmpty());
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included after it for its
// meta-object code to be built.
QTEST_MAIN(TestRecontact)
#include "tst_recontact.moc"
