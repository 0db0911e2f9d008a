// The find screen offscreen: its two pages, the filters and their Enter ring, the search with
// its count texts, the quick find, loading a card into the register, and archive failures.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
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
#include "ui/widgets/Widgets.h"

namespace {

// Asks the widget's own window which child holds its focus, so the answer doesn't depend on that
// window being the active one on the desktop.
bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

// Reads the lines through the list's model in row order, so it also works while the results page
// is hidden. The result is meant to be compared with linesOf().
QStringList listed(const TfrmTrovaChiamate& screen) {
    QStringList lines;
    const QAbstractItemModel* model = screen.panContainer->lstRecords->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << shownData(model->index(row, 0));
    return lines;
}

// visualRect() gives viewport coordinates, so the event has to go to the viewport and not to the
// list. The x is fixed near the left edge because a line is 1600 pixels wide and its centre may
// lie outside the visible part. The row must already be scrolled into view.
void doubleClickRow(CardLineView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, r.center().y()));
}

// Five cards; the first and the fourth give the same card line.
QList<TSchedaSondaggio> sampleArchive() {
    // The only card with an April 2015 survey date, so the "03/2014" filter leaves it out. Its
    // capitals and longer surname also show that the customer filter ignores case and matches part
    // of a word.
    TSchedaSondaggio rossini =
        registerCard(QStringLiteral("ROSSINI LUCA"), QStringLiteral("Caldaia nuova"));
    PutField(rossini.DataRit, QStringLiteral("02/04/2015"));
    PutField(rossini.MeseRit, QStringLiteral("Aprile"));
    // The operator and the mobile number set here let the three-filter search single out this
    // card.
    TSchedaSondaggio bianchi =
        registerCard(QStringLiteral("Bianchi Sofia"), QStringLiteral("Taglio e piega"));
    PutField(bianchi.Operatore, QStringLiteral("Giulia"));
    PutField(bianchi.TelCel, QStringLiteral("333 1234567"));
    // The order matters: the tests name cards by their index here, while the register counts from
    // one, so index 3 is card 4. The two Rossi cards differ only in the third argument, which
    // tells them apart once one is loaded into the register.
    return {
        registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                     QStringLiteral("prima")),
        registerCard(QStringLiteral("Verdi Anna"), QStringLiteral("Riparazione lavatrice")),
        rossini,
        registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                     QStringLiteral("seconda")),
        bianchi,
    };
}

}  // namespace

// Each test opens a real find screen on a freshly written five-card archive, drives it with
// simulated keys and mouse, and compares what it shows with values worked out from the same cards.
// Tests that need the register's answer go through openFind() or the register's own button and act
// on the dialog from the onModal hook; the others show the screen without a modal loop through
// openScreen().
class TestFindScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The cards as init() wrote them, at the same positions as in the archive. Expected lines and
    // register texts are derived from here, so a test must not change it.
    QList<TSchedaSondaggio> m_cards;

    // The tag goes in before the screen is shown, and the default is the one that lets a
    // double-click load a card. A window that never becomes active only gives a warning and the
    // test goes on. The caller owns the screen, which as a local is gone before cleanup() destroys
    // the register it was built on.
    std::unique_ptr<TfrmTrovaChiamate> openScreen(const QString& tag = QStringLiteral("sondaggi")) {
        auto screen = std::make_unique<TfrmTrovaChiamate>(screens().frmSondaggi());
        screen->setCallerTag(tag);
        screen->show();
        screen->activateWindow();
        if (!QTest::qWaitForWindowActive(screen.get())) qWarning("find screen not active");
        return screen;
    }

    // Types the filters (in ring order) and clicks "Cerca" with the mouse.
    void search(TfrmTrovaChiamate& screen, const QStringList& filters) {
        // The position in the list picks the field: 0 is the survey date, 2 the product, 6 the
        // customer, 7 the mobile number. A shorter list leaves the remaining filters untouched,
        // and one longer than ten would run past the array. Keys add to what a field already
        // holds, so the filters should be empty beforehand.
        const auto edits = screen.filters();
        for (int i = 0; i < filters.size(); ++i)
            QTest::keyClicks(edits[std::size_t(i)], filters[i]);
        // A mouse click is a press and a release, so this path also raises the waiting notice,
        // which a keyboard search does not.
        QTest::mouseClick(screen.btnCerca, Qt::LeftButton);
    }

    // Takes zero-based indexes into m_cards and keeps their order, so a comparison with listed()
    // checks the order of the lines as well as their text.
    QStringList linesOf(const QList<int>& indexes) const {
        QStringList lines;
        for (int i : indexes) lines << CardLine::text(m_cards[i]);
        return lines;
    }

    void makeArchiveUnusable() { m_env->makeArchiveUnusable(); }

private slots:
    // Qt Test runs this before each test function and again for each data row, so a card saved or
    // an archive spoiled by one test doesn't reach the next.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        m_cards = sampleArchive();
        writeArchive(Files::archive(), m_cards);
    }

    // Runs after a failed test too. It undoes init() in reverse, so the screens are destroyed
    // while the environment still exists.
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void startsOnTheFiltersPage() {
        auto screen = openScreen();
        QCOMPARE(screen->windowTitle(), QStringLiteral(" Trova schede in registro sondaggi"));
        // Equal minimum and maximum sizes mean the window can't be resized.
        QCOMPARE(screen->minimumSize(), screen->maximumSize());
        QVERIFY(screen->panAvvio->isVisible());
        QVERIFY(!screen->panContainer->isVisible());
        const QStringList captions = {"Data sondaggio (gg/mm/aaaa):",
                                      "Mese sondaggio (in lettere):",
                                      "Prodotto o servizio:",
                                      "Data fornitura (gg/mm/aaaa):",
                                      "Dipendente fornitore del servizio:",
                                      "Operatore sondaggio:",
                                      "Cognome e nome cliente:",
                                      "Tel. cellulare cliente:",
                                      "Feedback:",
                                      "Note:"};
        const QStringList names = {"txtDataRit",    "txtMeseRit",   "txtProdotto", "txtDataPro",
                                   "txtDipendente", "txtOperatore", "txtCliente",  "txtTelCel",
                                   "txtFeedback",   "txtNote"};
        const auto edits = screen->filters();
        for (int i = 0; i < 10; ++i) {
            // The captions are found by a two-digit number counted from one: index 0 looks for
            // lblCampo01 and index 9 for lblCampo10.
            auto* caption = screen->findChild<QLabel*>(
                QStringLiteral("lblCampo%1").arg(i + 1, 2, 10, QLatin1Char('0')));
            QVERIFY(caption);
            QCOMPARE(caption->text(), captions[i]);
            QLineEdit* edit = edits[std::size_t(i)];
            QCOMPARE(edit->objectName(), names[i]);
            QCOMPARE(edit->accessibleName(), captions[i]);
            QVERIFY(edit->text().isEmpty());
            QVERIFY(edit->font().bold());
            // Five rows of two, each filter under its caption.
            const QPoint at = edit->mapTo(screen.get(), QPoint(0, 0));
            QVERIFY(caption->mapTo(screen.get(), QPoint(0, 0)).y() < at.y());
            // Odd indexes form the right column: filter 1 must be level with filter 0 and start
            // beyond the middle of it. Even indexes from 2 on must lie below the filter two places
            // back, so 2 is checked against 0 and 4 against 2.
            if (i % 2 == 1) {
                const QPoint left = edits[std::size_t(i - 1)]->mapTo(screen.get(), QPoint(0, 0));
                QCOMPARE(at.y(), left.y());
                QVERIFY(at.x() > left.x() + edits[std::size_t(i - 1)]->width() / 2);
            } else if (i > 0) {
                QVERIFY(at.y() > edits[std::size_t(i - 2)]->mapTo(screen.get(), QPoint(0, 0)).y());
            }
        }
        QCOMPARE(screen->btnCerca->text(), QStringLiteral("Cerca"));
        QCOMPARE(screen->btnAnnulla->text(), QStringLiteral("Chiudi"));
        QCOMPARE(screen->lblAttendere->text(),
                 QStringLiteral("Ricerca schede in corso. Attendere..."));
        QVERIFY(!screen->lblAttendere->isVisible());
        QCOMPARE(screen->lblConta->text(), QStringLiteral("0"));
        QVERIFY(!screen->lblConta->isVisible());
        QVERIFY(!screen->lblMemory->isVisible());
        // Before any search this text has no full stop; the text set by a search ends with one.
        QCOMPARE(screen->panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene 0 schede"));
        QCOMPARE(screen->panContainer->lblRigo03->text(),
                 QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda"));
        QCOMPARE(screen->panContainer->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(screen->panContainer->btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(screen->panContainer->btnChiudi->text(), QStringLiteral("Chiudi"));
        QVERIFY(focused(screen->txtDataRit));
        QVERIFY(screen->findChild<QWidget*>(QStringLiteral("effDataRit"))->isVisible());

        // Without a tag the label keeps its own name as its text. The "no tag" row of the loading
        // test relies on this value.
        auto fresh = std::make_unique<TfrmTrovaChiamate>();
        QCOMPARE(fresh->lblMemory->text(), QStringLiteral("lblMemory"));
    }

    // Enter walks the ring of filters and back to the first; only the focused filter is
    // framed, and Enter never searches.
    void enterWalksTheRingOfFilters() {
        auto screen = openScreen();
        const auto edits = screen->filters();
        QStringList frames;
        // Each frame shares its filter's name after the three-letter prefix: txtCliente gives
        // effCliente.
        for (QLineEdit* edit : edits) frames << QStringLiteral("eff") + edit->objectName().mid(3);
        // The keys are sent straight to this field and don't move the focus, so the walk still
        // starts from the first filter. The text is there so that an Enter that did search would
        // have something to find.
        QTest::keyClicks(screen->txtCliente, QStringLiteral("rossi"));
        // Eleven steps cover the wrap: step 9 reaches the last filter, step 10 gives index 0 and
        // step 11 index 1. Odd steps use the main Return key and even steps the keypad Enter, so
        // both must behave alike.
        for (int step = 1; step <= 11; ++step) {
            QTest::keyClick(screen->focusWidget(), step % 2 ? Qt::Key_Return : Qt::Key_Enter);
            const int expected = step % 10;
            QVERIFY2(focused(edits[std::size_t(expected)]), qPrintable(QString::number(step)));
            for (int i = 0; i < 10; ++i) {
                QCOMPARE(screen->findChild<QWidget*>(frames[i])->isVisible(), i == expected);
            }
        }
        QVERIFY(screen->panAvvio->isVisible());
        // Still zero although the customer filter holds text, because the count is set by a search
        // and not by typing.
        QCOMPARE(screen->lblConta->text(), QStringLiteral("0"));
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(screen->txtCliente->text(), QStringLiteral("rossi"));
    }

    // The conta column is the number of filters that are not blank, and cards holds the zero-based
    // indexes expected in the list.
    void searchListsTheMatchingCards_data() {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<QString>("conta");
        QTest::addColumn<QList<int>>("cards");
        QTest::newRow("all filters empty") << QStringList{} << "0" << QList<int>{0, 1, 2, 3, 4};
        // Spaces alone neither count as a filter nor exclude a card.
        QTest::newRow("blank filters count as empty")
            << QStringList{"   ", " ", "", "  "} << "0" << QList<int>{0, 1, 2, 3, 4};
        // Case is ignored and part of a word is enough, so "rossi" also finds "ROSSINI LUCA" at
        // index 2.
        QTest::newRow("customer rossi finds Rossi and ROSSINI")
            << QStringList{"", "", "", "", "", "", "rossi"} << "1" << QList<int>{0, 2, 3};
        // ROSSINI drops out here because the product of that card is "Caldaia nuova", which
        // doesn't contain "revisione".
        QTest::newRow("two filters must both occur")
            << QStringList{"", "", "REVISIONE", "", "", "", "rossi"} << "2" << QList<int>{0, 3};
        // The date is matched as text, so a month and year match inside a full date. The blank
        // second filter isn't counted, which leaves the count at 1.
        QTest::newRow("survey date by month and year")
            << QStringList{"03/2014", " "} << "1" << QList<int>{0, 1, 3, 4};
        QTest::newRow("month, operator and mobile")
            << QStringList{"", "marzo", "", "", "", "giulia", "", "1234"} << "3" << QList<int>{4};
        // The count tells how many filters were used, not how many cards were found, so it is 1
        // with an empty list.
        QTest::newRow("nothing matches")
            << QStringList{"", "", "", "", "", "", "Neri"} << "1" << QList<int>{};
    }
    void searchListsTheMatchingCards() {
        QFETCH(QStringList, filters);
        QFETCH(QString, conta);
        QFETCH(QList<int>, cards);
        auto screen = openScreen();
        search(*screen, filters);
        QCOMPARE(screen->filterCount(), conta.toInt());
        QCOMPARE(screen->lblConta->text(), conta);
        // Compares text and order: matching cards appear in archive order.
        QCOMPARE(listed(*screen), linesOf(cards));
        QCOMPARE(screen->panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(cards.size()));
        QVERIFY(screen->panContainer->isVisible());
        QVERIFY(!screen->panAvvio->isVisible());
        QVERIFY(screen->panContainer->txtTrova->text().isEmpty());
        QVERIFY(focused(screen->panContainer->txtTrova));
        QVERIFY(m_env->messages.isEmpty());
        // The filters are kept as typed, on the page that is gone.
        for (int i = 0; i < filters.size(); ++i)
            QCOMPARE(screen->filters()[std::size_t(i)]->text(), filters[i]);

        // The same filters asked by field name, as a command line asks them, list the same.
        QStringList arguments;
        for (int i = 0; i < filters.size(); ++i) {
            // kFilterFields must keep the same order as the screen's ring of filters, since the
            // same index picks the field name here and the edit above.
            const Campo field = CardSearch::kFilterFields[std::size_t(i)];
            arguments << QLatin1String(campoLayout(field).name) + u'=' + filters[i];
        }
        const CardSearch::FilterArguments byName = CardSearch::filterArguments(arguments);
        QVERIFY(byName.ok());
        CardLines lines;
        // Runs the search directly on the archive, without the screen, so a difference between the
        // two routes shows up as a different list.
        CardSearch::listMatchingCards(Files::archive(), CardSearch::CardFilters(byName.texts),
                                      lines);
        QStringList byNameListed;
        for (qsizetype row = 0; row < lines.size(); ++row) byNameListed << lines.text(row);
        QCOMPARE(byNameListed, listed(*screen));
    }

    void printPrintsTheListAsShown() {
        auto screen = openScreen();
        search(*screen, {"", "", "", "", "", "", "rossi"});
        screen->panContainer->btnStampa->click();
        QCOMPARE(m_env->printed.size(), 1);
        // The layout of the text read back from the PDF keeps the words, not every blank.
        QStringList printed;
        // Runs of blanks are reduced to one on both sides of the comparison, because a card line
        // is padded in ways the text read back doesn't preserve.
        for (const QString& line : PdfText::lines(m_env->printed.first()))
            printed << line.simplified();
        QCOMPARE(printed.first(), QStringLiteral("Riepilogo sondaggi"));
        // One title, three cards and one footer. The cards therefore start at index 1, hence the
        // offset in the loop below.
        QCOMPARE(printed.size(), 5);
        const QStringList expected = linesOf({0, 2, 3});
        for (int i = 0; i < expected.size(); ++i)
            QCOMPARE(printed[i + 1], expected[i].simplified());
        // Only the beginning is compared, since the rest changes with the moment of printing.
        QVERIFY(printed.last().startsWith(QStringLiteral("Stampa eseguita in data ")));
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(screen->isVisible());

        // An empty list prints all the same: the title and the footer.
        screen->panContainer->btnChiudi->click();
        // The new screen is built before the assignment destroys the old one, so for a moment both
        // exist.
        screen = openScreen();
        search(*screen, {"", "", "", "", "", "", "Neri"});
        screen->panContainer->btnStampa->click();
        QCOMPARE(m_env->printed.size(), 2);
        QCOMPARE(PdfText::lines(m_env->printed.last()).size(), 2);
    }

    void listShowsLinesInAFixedPitchFontAndScrollsSideways() {
        auto screen = openScreen();
        search(*screen, {});
        CardLineView* list = screen->panContainer->lstRecords;
        QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
        QCOMPARE(list->font().pointSize(), 12);
        // QFontInfo describes the font really in use, while the checks above see only the font
        // asked for. A substitute that isn't fixed pitch would break the columns of the card
        // lines.
        QVERIFY(QFontInfo(list->font()).fixedPitch());
        QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
        QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), 1600);
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QVERIFY(list->horizontalScrollBar()->maximum() > 0);
        // The range is the line width less the visible width, so a viewport 600 pixels wide would
        // give 1000. This holds only if the list scrolls by pixels and every line has the same
        // width.
        QCOMPARE(list->horizontalScrollBar()->maximum(), 1600 - list->viewport()->width());
    }

    void missingOrEmptyArchiveListsNothing_data() {
        QTest::addColumn<bool>("missing");
        QTest::newRow("missing") << true;
        QTest::newRow("empty") << false;
    }
    void missingOrEmptyArchiveListsNothing() {
        SKIP_ON_SERVER("a missing file is created empty");
        QFETCH(bool, missing);
        // Removes the archive written by init() in both rows; the "empty" row then writes one
        // without cards.
        QFile::remove(Files::archive());
        if (!missing) writeArchive(Files::archive(), {});
        auto screen = openScreen();
        search(*screen, {"", "", "", "", "", "", "rossi"});
        QVERIFY(listed(*screen).isEmpty());
        QCOMPARE(screen->panContainer->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene 0 schede."));
        QVERIFY(screen->panContainer->isVisible());
        // In the "missing" row it is the search that creates the file, and it must leave it at
        // zero length.
        QVERIFY(QFile::exists(Files::archive()));
        QCOMPARE(QFileInfo(Files::archive()).size(), 0);
        QVERIFY(m_env->messages.isEmpty());
    }

    // The notice shows when the mouse goes down on "Cerca", before the search runs; from the
    // keyboard the search runs without it.
    void waitingNoticeOnMouseDownOnly() {
        auto screen = openScreen();
        // Only the press, so the state between mouse down and the click can be checked. The search
        // starts with the release.
        QTest::mousePress(screen->btnCerca, Qt::LeftButton);
        QVERIFY(screen->lblAttendere->isVisible());
        QVERIFY(screen->panAvvio->isVisible());
        QTest::mouseRelease(screen->btnCerca, Qt::LeftButton);
        QVERIFY(screen->panContainer->isVisible());
        QCOMPARE(listed(*screen).size(), 5);

        auto byKeyboard = openScreen();
        byKeyboard->btnCerca->setFocus();
        QTest::keyClick(byKeyboard->btnCerca, Qt::Key_Space);
        QVERIFY(byKeyboard->panContainer->isVisible());
        QVERIFY(!byKeyboard->lblAttendere->isVisibleTo(byKeyboard.get()));

        auto byEnter = openScreen();
        byEnter->btnCerca->setFocus();
        // Return on the focused button must search just as Space does, although Return in a filter
        // only moves on to the next one.
        QTest::keyClick(byEnter->btnCerca, Qt::Key_Return);
        QVERIFY(byEnter->panContainer->isVisible());
        QVERIFY(!byEnter->lblAttendere->isVisibleTo(byEnter.get()));
    }

    void archiveFailureKeepsTheFilters() {
        // Done before the screen opens, so the single message counted below also proves that
        // opening the screen reports nothing by itself.
        makeArchiveUnusable();
        auto screen = openScreen();
        search(*screen, {"", "", "caldaia", "", "", "", "rossi"});
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(), m_env->archiveFailureText());
        QVERIFY(screen->panAvvio->isVisible());
        QVERIFY(!screen->panContainer->isVisible());
        QVERIFY(screen->lblAttendere->isVisible());
        QCOMPARE(screen->txtProdotto->text(), QStringLiteral("caldaia"));
        QCOMPARE(screen->txtCliente->text(), QStringLiteral("rossi"));
        QVERIFY(listed(*screen).isEmpty());
        // In a local run the archive is made unusable by a directory standing at its path, and the
        // failed search must leave it there. A server run has no such file to look at.
        if (!ServerRun::active()) QVERIFY(QFileInfo(Files::archive()).isDir());
    }

    void quickFindInTheResults() {
        auto screen = openScreen();
        search(*screen, {});
        CardLineView* list = screen->panContainer->lstRecords;
        QCOMPARE(list->selectedRow(), -1);
        QTest::keyClicks(screen->panContainer->txtTrova, QStringLiteral("ROSSI"));
        QTest::keyClick(screen->panContainer->txtTrova, Qt::Key_Return);  // only moves to "Trova"
        QVERIFY(focused(screen->panContainer->btnTrova));
        QCOMPARE(list->selectedRow(), -1);
        // With "rossi" in rows 0, 2 and 3, each press moves to the next match and the fourth wraps
        // round to row 0.
        QList<int> visited;
        for (int press = 0; press < 4; ++press) {
            // A second Enter presses it.
            QTest::keyClick(screen->panContainer->btnTrova, Qt::Key_Return);
            visited << list->selectedRow();
        }
        QCOMPARE(visited, (QList<int>{0, 2, 3, 0}));
        // The text was typed in capitals but is remembered in lower case. The other find screen
        // keeps a remembered text of its own, which stays empty.
        QCOMPARE(TfrmTrovaChiamate::lastQuickFindText(), QStringLiteral("rossi"));
        QCOMPARE(TfrmRicontatta::lastQuickFindText(), QString());

        // A new text starts from the top.
        screen->panContainer->txtTrova->setText(QStringLiteral("verdi"));
        screen->panContainer->btnTrova->click();
        QCOMPARE(list->selectedRow(), 1);
        // Nothing found: nothing changes.
        screen->panContainer->txtTrova->setText(QStringLiteral("neri"));
        screen->panContainer->btnTrova->click();
        QCOMPARE(list->selectedRow(), 1);
        QVERIFY(m_env->messages.isEmpty());

        // Each showing forgets the last text.
        auto again = openScreen();
        // The remembered text is read through the class and not through one screen, so opening a
        // second screen clears it even while the first still exists.
        QCOMPARE(TfrmTrovaChiamate::lastQuickFindText(), QString());
    }

    void quickFindOnAnEmptyList() {
        auto screen = openScreen();
        search(*screen, {"", "", "", "", "", "", "nessuno"});
        screen->panContainer->txtTrova->setText(QStringLiteral("rossi"));
        screen->panContainer->btnTrova->click();
        // An empty list gives a message, unlike a text not found in a filled list, which passes in
        // silence.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    // The register opens the screen with its tag; a double-click loads the card into it and
    // closes the screen. Equal lines load the later card.
    void doubleClickLoadsTheCardIntoTheRegister_data() {
        // The row is the zero-based line in the list, while cardNumber is the position in the
        // archive counted from one.
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("cardNumber");
        QTest::newRow("a single card") << QStringList{"", "", "", "", "", "", "verdi"} << 0 << 2;
        // The filter lists cards 1, 3 and 4. Row 0 comes from card 1, but its line equals that of
        // card 4, so card 4 is loaded.
        QTest::newRow("first of two equal lines loads the later card")
            << QStringList{"", "", "", "", "", "", "rossi"} << 0 << 4;
        QTest::newRow("second of two equal lines") << QStringList{} << 3 << 4;
        QTest::newRow("the last card") << QStringList{} << 4 << 5;
    }
    void doubleClickLoadsTheCardIntoTheRegister() {
        QFETCH(QStringList, filters);
        QFETCH(int, row);
        QFETCH(int, cardNumber);
        // Starts as true so that the test fails if the hook is never called or leaves early: a
        // failed check inside the lambda returns only from the lambda, not from the test.
        bool stillOpen = true;
        // The hook runs while openFind() is still waiting on the dialog, and plays the user's
        // part. It captures locals by reference, so it may only be called while this function is
        // running.
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmTrovaChiamate*>(dialog);
            QVERIFY(screen);
            QCOMPARE(screen->lblMemory->text(), QStringLiteral("sondaggi"));
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            search(*screen, filters);
            doubleClickRow(screen->panContainer->lstRecords, row);
            stillOpen = screen->isVisible();
            // Emptied on closing.
            QCOMPARE(screen->panContainer->lstRecords->model()->rowCount(), 0);
        };
        screens().openFind(screens().frmSondaggi());
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmTrovaChiamate")});
        QVERIFY(!stillOpen);
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString::number(cardNumber));
        // The texts tell the two Rossi cards apart, which their equal lines in the list can't do.
        // Card 4 is index 3 in m_cards.
        QCOMPARE(registerTexts(*screens().frmSondaggi()), cardTexts(m_cards[cardNumber - 1]));
        QVERIFY(m_env->messages.isEmpty());
    }

    // The whole road: the register's find button, a double-click, then a save that overwrites the
    // card found instead of appending a new one.
    void cardFoundFromTheRegisterIsOverwrittenBySaving() {
        screens().frmSondaggi()->ShowScreen();
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmTrovaChiamate*>(dialog);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            search(*screen, {"", "", "", "", "", "", "verdi"});
            doubleClickRow(screen->panContainer->lstRecords, 0);
        };
        screens().frmSondaggi()->cmdTrova->click();
        // Cleared before saving, so that a dialog opened later isn't driven as if it were the find
        // screen.
        m_env->onModal = nullptr;
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QStringLiteral("2"));
        screens().frmSondaggi()->txtNote->setText(QStringLiteral("richiamata il 4 marzo"));
        screens().frmSondaggi()->cmdSalva->click();
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(
            m_env->lastMessage(),
            QStringLiteral(
                "Le modifiche apportate alla scheda corrente sono state salvate in archivio."));
        const auto archive = SurveyArchive::forLocation(Files::archive());
        archive->OpenOrCreate();
        // Still five: had the save appended the card, there would be six.
        QCOMPARE(archive->Count(), 5);
        // ReadAt() counts from zero, so card 2 of the register is record 1.
        const TSchedaSondaggio saved = archive->ReadAt(1);
        archive->Close();
        QCOMPARE(GetField(saved.Note), QStringLiteral("richiamata il 4 marzo"));
        // A field that wasn't edited must come through the load and the save unchanged.
        QCOMPARE(GetField(saved.Cliente), GetField(m_cards[1].Cliente));
    }

    void enterOnTheListLoadsTheSelectedCard() {
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmTrovaChiamate*>(dialog);
            QVERIFY(screen);
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            search(*screen, {"", "", "", "", "", "", "verdi"});
            screen->panContainer->lstRecords->setFocus();
            // Nothing selected yet.
            QTest::keyClick(screen->panContainer->lstRecords, Qt::Key_Return);
            // Return without a selection leaves the screen open, whereas a double-click without a
            // selection closes it.
            QVERIFY(screen->isVisible());
            screen->panContainer->lstRecords->selectRow(0);
            QTest::keyClick(screen->panContainer->lstRecords, Qt::Key_Return);
            QVERIFY(!screen->isVisible());
        };
        screens().openFind(screens().frmSondaggi());
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(registerTexts(*screens().frmSondaggi()), cardTexts(m_cards[1]));
    }

    void loadingNeedsTheRegistersTag_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<bool>("loads");
        // This is the text the label holds when no opener has set a tag.
        QTest::newRow("no tag") << "lblMemory" << false;
        QTest::newRow("another opener") << "sondaggi_datapro" << false;
        // The tag is compared with case, but blanks and tabs around it are ignored, as the last
        // row shows.
        QTest::newRow("capitals") << "SONDAGGI" << false;
        QTest::newRow("tag with blanks around it") << " sondaggi \t" << true;
    }
    void loadingNeedsTheRegistersTag() {
        QFETCH(QString, tag);
        QFETCH(bool, loads);
        auto screen = openScreen(tag);
        QList<qint32> chosen;
        // Connected before the double-click so the signal can't be missed. It carries the card
        // number counted from one.
        connect(screen.get(), &TfrmTrovaChiamate::cardChosen, this,
                [&](const TSchedaSondaggio&, qint32 cardNumber) { chosen << cardNumber; });
        search(*screen, {});
        doubleClickRow(screen->panContainer->lstRecords, 1);
        // The double-click closes the screen whether or not the tag allows loading; only the
        // signal depends on the tag.
        QVERIFY(!screen->isVisible());
        QCOMPARE(chosen, loads ? QList<qint32>{2} : QList<qint32>{});
    }

    void doubleClickWithoutASelectionLoadsNothing() {
        auto screen = openScreen();
        search(*screen, {"", "", "", "", "", "", "verdi"});
        QCOMPARE(screen->panContainer->lstRecords->selectedRow(), -1);
        const QWidget* viewport = screen->panContainer->lstRecords->viewport();
        // Near the bottom of the viewport, well below the single line listed, so the double-click
        // hits no row.
        QTest::mouseDClick(screen->panContainer->lstRecords->viewport(), Qt::LeftButton, {},
                           QPoint(20, viewport->height() - 4));
        QVERIFY(!screen->isVisible());
        // The position label is empty until a card is loaded, so an empty text shows that the
        // register wasn't touched.
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString());
        QVERIFY(m_env->messages.isEmpty());
    }

    void failureWhileLoadingClosesQuietly() {
        auto screen = openScreen();
        search(*screen, {});
        // Made unusable only after the search, so the list is already filled and it is the reading
        // of the chosen card that fails. Unlike a failed search, this must give no message.
        makeArchiveUnusable();
        doubleClickRow(screen->panContainer->lstRecords, 0);
        QVERIFY(!screen->isVisible());
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString());
        QVERIFY(m_env->messages.isEmpty());
    }

    void closingLeavesTheRegisterAlone() {
        auto onFilters = openScreen();
        onFilters->btnAnnulla->click();
        QVERIFY(!onFilters->isVisible());
        QCOMPARE(onFilters->result(), int(QDialog::Rejected));

        auto onResults = openScreen();
        search(*onResults, {});
        // A selection alone must not load anything when the screen is then closed with its button.
        onResults->panContainer->lstRecords->selectRow(2);
        onResults->panContainer->btnChiudi->click();
        QVERIFY(!onResults->isVisible());
        // The list is emptied on this way out too, not only after a card has been chosen.
        QCOMPARE(onResults->panContainer->lstRecords->model()->rowCount(), 0);
        QCOMPARE(screens().frmSondaggi()->lblPosizione->text(), QString());
    }
};

// Supplies main() with the application object the widgets need and runs the private slots as
// tests. The moc file is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_MAIN(TestFindScreen)
#include "tst_findscreen.moc"
