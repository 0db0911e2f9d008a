// The summary screens of both indices offscreen, opened from their interval screens: the texts
// the building fills in, a building that stops, the quick find with the last text each kind
// keeps, the figures, charts and ranking beside the list, printing, help, and closing back to
// the interval screen.
#include <QBarSet>
#include <QCategoryAxis>
#include <QChartView>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QtTest>

#include "core/search/CardLine.h"
#include "core/summary/RankingModel.h"
#include "support/IndexTestCards.h"
#include "support/PdfText.h"
#include "support/ShownRows.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

// Lets IndexKind travel through QVariant, which is how addColumn() and QFETCH carry the values of
// the data tables.
Q_DECLARE_METATYPE(IndexKind)

namespace {

const IndexKind kProducts = IndexKind::ProdottiServizi;
const IndexKind kEmployees = IndexKind::Dipendenti;

// Asks the widget's own window which child holds its focus, not the application, so the answer
// does not depend on that window being the active one.
bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

// The arguments are date, product, product score, employee, employee score and customer. In March
// the product scores 7, 8, 7, 8 average 7,50 and the employee scores 9, 6, 8, 8 average 7,75. The
// April card lies outside the usual interval, and its low scores would shift both averages if it
// slipped in. Tests refer to these cards by position, so the order matters.
QList<TSchedaSondaggio> sampleCards() {
    return {
        indexCard("01/03/2025", "Revisione caldaia", "7", "Rossi Mario", "9", "Verdi Anna"),
        indexCard("05/03/2025", "Taglio e piega", "8", "Bianchi Luca", "6", "Rossi Paolo"),
        indexCard("10/03/2025", "Caldaia", "7", "Neri Ugo", "8", "Gallo Ida"),
        indexCard("12/03/2025", "Pulizia uffici", "8", "Rossi Mario", "8", "Rossini Carla"),
        indexCard("20/04/2025", "Caldaia", "5", "Rossi Mario", "1", "Costa Pia"),
    };
}

// Reads the rows from the model and not from the painted view, so lines scrolled out of sight are
// included.
QStringList listed(const TSummaryScreen* s) {
    QStringList lines;
    const QAbstractItemModel* model = s->lstRecords->model();
    for (int row = 0; row < model->rowCount(); ++row) lines << shownData(model->index(row, 0));
    return lines;
}

// Places are given in window coordinates, so that widgets sitting in different containers can be
// compared with one another.
QPoint topLeft(const QWidget* w) {
    return w->mapTo(w->window(), QPoint(0, 0));
}

// Products with known scores: in March 2025 fifteen scores of four products, and one card in
// April. Employee scores stay out of the products' figures.
QList<TSchedaSondaggio> insightCards() {
    QList<TSchedaSondaggio> cards{
        indexCard("03/03/2025", "Caldaia", "9", "Rossi Mario", "1"),
        indexCard("03/03/2025", "Caldaia", "10", "Rossi Mario", "1"),
        indexCard("05/03/2025", "Caffè", "7", "Bianchi Luca", "1"),
        indexCard("20/03/2025", "Caffè", "4", "Bianchi Luca", "1"),
        indexCard("25/03/2025", "Zeta", "10", "Rossi Mario", "1"),
        indexCard("02/04/2025", "Caldaia", "6", "Rossi Mario", "1"),
    };
    // Ten equal scores on one day make the tallest bar, and give "Pulizia" a count of 10, which a
    // sort by text would place before 2. The employee score of 1 on all these cards would show up
    // at once in the products' figures if the two were mixed.
    for (int i = 0; i < 10; ++i) cards << indexCard("20/03/2025", "Pulizia", "8", "Neri Ugo", "1");
    return cards;
}

QList<qreal> barValues(const QBarSet* set) {
    QList<qreal> values;
    for (int i = 0; i < set->count(); ++i) values << set->at(i);
    return values;
}

// Takes the displayed texts in the current row order, so the same call shows the effect of a sort
// when repeated after it.
QStringList rankingColumn(const QAbstractItemModel* model, int column) {
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->data(model->index(row, column)).toString();
    return values;
}

}  // namespace

// Most tests write an archive, open the summary through openSummary() and check it inside the
// callback, while the screen is open; what has to be true afterwards, such as messages or printed
// sheets, is checked on m_env once the call returns. The last quick find texts are static and
// shared by all the tests, which is why init() clears them.
class TestSummaryScreen : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The cards that init() writes to the archive, kept so that the expected lines can be named by
    // index, as in linesOf({0, 2}).
    QList<TSchedaSondaggio> m_cards;

    // Asks for a summary of March 2025 on the interval screen of `kind` and hands the summary
    // screen to `use` while it is shown.
    void openSummary(IndexKind kind, const QString& search,
                     const std::function<void(TSummaryScreen*)>& use,
                     const QString& start = QStringLiteral("01"),
                     const QString& end = QStringLiteral("31"),
                     const QString& endMonth = QStringLiteral("Marzo")) {
        TIntervalScreen* interval = intervalScreen(kind);
        // The screen is shown before its fields are filled. No year is set here, although the
        // tests expect 2025, so the year has to come from the interval screen itself.
        interval->ShowScreen();
        interval->txtCliente->setText(search);
        interval->txtGiornoInizio->setText(start);
        interval->txtMeseInizio->setText(QStringLiteral("Marzo"));
        interval->txtGiornoFine->setText(end);
        interval->txtMeseFine->setText(endMonth);
        // Counts the summaries opened, so that a click that opens none, for instance because the
        // interval was refused, fails the test instead of silently skipping the checks in `use`.
        int opened = 0;
        // The handler runs while the click below is still being processed, which is why the count
        // can be compared straight after it.
        m_env->onModal = [&](QDialog* dialog) {
            auto* summary = qobject_cast<TSummaryScreen*>(dialog);
            if (!summary) return;  // a screen opened over the summary
            ++opened;
            summary->activateWindow();
            if (!QTest::qWaitForWindowActive(summary)) qWarning("summary not active");
            // A failed QCOMPARE inside `use` only leaves that callback. The failure is recorded,
            // but the code after openSummary() still runs, so it must not rely on the checks
            // having passed.
            use(summary);
        };
        QTest::mouseClick(interval->btnVisualizza, Qt::LeftButton);
        QCOMPARE(opened, 1);
    }

    // The expected lines come from the same CardLine::text() that formats a card, so these
    // comparisons establish which cards are listed and in what order, not how a line is laid out.
    QStringList linesOf(const QList<int>& indexes) const {
        QStringList lines;
        for (int i : indexes) lines << CardLine::text(m_cards[i]);
        return lines;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        m_cards = sampleCards();
        writeArchive(Files::archive(), m_cards);
        // The last texts outlive the screens by design; each test starts without one.
        TSummaryScreen::lastQuickFindText(kProducts).clear();
        TSummaryScreen::lastQuickFindText(kEmployees).clear();
    }

    // The reverse of init(): the screens are destroyed while the environment they were created in
    // still exists.
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void formTextsBeforeTheBuilding_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("subject");
        QTest::newRow("products") << kProducts << "Prodotto o servizio:";
        QTest::newRow("employees") << kEmployees << "Dipendente:";
    }
    void formTextsBeforeTheBuilding() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, subject);
        // Built with no interval screen, no request and no show(), so nothing can have replaced
        // the texts the form starts with.
        std::unique_ptr<TSummaryScreen> s;
        if (kind == kProducts)
            s = std::make_unique<TfrmRiepCosti>();
        else
            s = std::make_unique<TfrmRiepDipendenti>();
        QCOMPARE(s->lblTipologia->text(), subject);
        QCOMPARE(s->titTipologia->text(), QStringLiteral("- - -"));
        QCOMPARE(s->infIntervallo->text(), QStringLiteral("Intervallo selezionato:"));
        QCOMPARE(s->lblIntervallo->text(), QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"));
        QCOMPARE(s->infTotKmPercorsi->text(), QStringLiteral("Media gradimento:"));
        QCOMPARE(s->lblTotCosti->text(), QStringLiteral("0,00"));
        QCOMPARE(s->lblTrovate->text(), QStringLiteral("Totale voci in elenco: 0"));
        QCOMPARE(s->lblConta->text(), QStringLiteral("0"));
        QCOMPARE(s->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(s->btnStampa->text(), QStringLiteral("Stampa riepilogo"));
        QCOMPARE(s->btnEsci->text(), QStringLiteral("Esci"));
        QVERIFY(s->txtTrova->text().isEmpty());
        QVERIFY(s->lblIntervallo->alignment() & Qt::AlignRight);
        QVERIFY(s->lblTotCosti->alignment() & Qt::AlignRight);
        QVERIFY(s->lblTrovate->alignment() & Qt::AlignHCenter);
    }

    void summaryShowsTheBuiltTexts_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QList<int>>("cards");
        QTest::addColumn<QString>("average");
        QTest::newRow("all products") << kProducts << ""
                                      << "- - -" << QList<int>{0, 1, 2, 3} << "7,50";
        // A search made only of spaces counts as no search: the title stays "- - -" and the four
        // March cards are all listed.
        QTest::newRow("all employees") << kEmployees << "   "
                                       << "- - -" << QList<int>{0, 1, 2, 3} << "7,75";
        // The title keeps the capitals as typed and loses the outer spaces, while the match
        // ignores case and accepts part of a name: "Revisione caldaia" and "Caldaia" are found,
        // with 7 and 7 giving 7,00.
        QTest::newRow("one product") << kProducts << " CALDAIA "
                                     << "CALDAIA" << QList<int>{0, 2} << "7,00";
        // Cards 0 and 3 belong to this employee within March, with scores 9 and 8, hence 8,50.
        // Card 4 is his too but dates from April.
        QTest::newRow("one employee") << kEmployees << "rossi mario"
                                      << "rossi mario" << QList<int>{0, 3} << "8,50";
    }
    void summaryShowsTheBuiltTexts() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(QString, title);
        QFETCH(QList<int>, cards);
        QFETCH(QString, average);
        openSummary(kind, search, [&](TSummaryScreen* s) {
            QCOMPARE(s->windowTitle(), intervalScreen(kind)->windowTitle());
            QVERIFY(s->windowState() & Qt::WindowMaximized);
            QCOMPARE(s->titTipologia->text(), title);
            // The hidden label tells whether a search text is in force: 0 for the whole index, 1
            // for a single subject.
            QCOMPARE(s->lblConta->text(), title == QLatin1String("- - -") ? "0" : "1");
            QVERIFY(!s->lblConta->isVisible());
            QCOMPARE(listed(s), linesOf(cards));
            QCOMPARE(s->lblIntervallo->text(),
                     QStringLiteral("Dal   01/03/2025   al   31/03/2025"));
            QCOMPARE(s->lblTrovate->text(),
                     QStringLiteral("Totale voci in elenco: %1").arg(cards.size()));
            QCOMPARE(s->lblTotCosti->text(), average);
            QVERIFY(focused(s->txtTrova));
            // Nothing is selected on opening. The quick find starts from the selection, so this is
            // the state its first search begins with.
            QCOMPARE(s->lstRecords->selectedRow(), -1);
            // Title band, quick find, list, totals, buttons: from top to bottom.
            QVERIFY(topLeft(s->titTipologia).x() > topLeft(s->lblTipologia).x());
            QVERIFY(topLeft(s->imgGuida).x() > topLeft(s->titTipologia).x());
            QVERIFY(topLeft(s->txtTrova).y() > topLeft(s->titTipologia).y());
            QVERIFY(topLeft(s->btnTrova).x() > topLeft(s->txtTrova).x());
            QVERIFY(topLeft(s->lstRecords).y() > topLeft(s->txtTrova).y());
            QVERIFY(topLeft(s->lblIntervallo).y() > topLeft(s->lstRecords).y());
            QVERIFY(topLeft(s->lblTotCosti).x() > topLeft(s->lblIntervallo).x());
            QVERIFY(topLeft(s->btnStampa).y() > topLeft(s->lblIntervallo).y());
            QVERIFY(topLeft(s->btnStampa).x() < topLeft(s->lblTrovate).x());
            QVERIFY(topLeft(s->lblTrovate).x() < topLeft(s->btnEsci).x());
        });
    }

    void listShowsLinesInAFixedPitchFontAndScrollsSideways() {
        openSummary(kProducts, QString(), [&](TSummaryScreen* s) {
            CardLineView* list = s->lstRecords;
            QCOMPARE(list->font().family(), QStringLiteral("Courier New"));
            QCOMPARE(list->font().pointSize(), 12);
            QCOMPARE(list->palette().color(QPalette::Text), QColor(Qt::black));
            // The row is 1600 dots wide whatever its text, so the list scrolls sideways instead of
            // cutting or wrapping a long card.
            QCOMPARE(list->sizeHintForIndex(list->model()->index(0, 0)).width(), 1600);
            QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
            QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        });
    }

    // A card with a score that is not a number stops the building: its line and those before
    // it stay, and only the title, the filter count and the average are set.
    void stoppedBuildingKeepsTheFormTexts() {
        TSchedaSondaggio bad = indexCard("03/03/2025", "Caldaia", "x", "Rossi Mario", "5");
        m_env->emptyArchive();
        writeArchive(Files::archive(), {m_cards[0], bad, m_cards[1]});
        openSummary(kProducts, QStringLiteral("caldaia"), [&](TSummaryScreen* s) {
            // The unreadable card is itself listed, because its line is added before its score
            // stops the building.
            QCOMPARE(listed(s), (QStringList{CardLine::text(m_cards[0]), CardLine::text(bad)}));
            QCOMPARE(s->titTipologia->text(), QStringLiteral("caldaia"));
            QCOMPARE(s->lblConta->text(), QStringLiteral("1"));
            // The average stays at 0,00 although the first card's 7 had already been read: no
            // partial average is shown.
            QCOMPARE(s->lblTotCosti->text(), QStringLiteral("0,00"));
            QCOMPARE(s->lblIntervallo->text(), QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"));
            QCOMPARE(s->lblTrovate->text(), QStringLiteral("Totale voci in elenco: 0"));
            // Moving the focus to the search field belongs to the end of a whole building, which
            // is not reached here.
            QVERIFY(!focused(s->txtTrova));
        });
        QVERIFY(m_env->messages.isEmpty());
    }

    void emptySummaryNeitherSearchesNorPrints() {
        // No employee has this name, so the building runs to its end with an empty list; this is
        // not the stopped case.
        openSummary(kEmployees, QStringLiteral("Nessuno"), [&](TSummaryScreen* s) {
            QVERIFY(listed(s).isEmpty());
            QCOMPARE(s->lblTrovate->text(), QStringLiteral("Totale voci in elenco: 0"));
            QCOMPARE(s->lblTotCosti->text(), QStringLiteral("0,00"));
            s->txtTrova->setText(QStringLiteral("rossi"));
            s->btnTrova->click();
            QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
            QCOMPARE(
                m_env->lastMessage(),
                QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
            s->btnStampa->click();
            QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
            QCOMPARE(m_env->lastMessage(),
                     QStringLiteral("Operazione di stampa non applicabile: il riepilogo non "
                                    "contiene nessuna voce."));
        });
        // Exactly one message for each button. A third would mean that printing went on to ask for
        // confirmation before noticing the empty list.
        QCOMPARE(m_env->messages.size(), 2);
        QCOMPARE(m_env->printRequests, 0);
    }

    // Lines 0, 1 and 3 hold "rossi" (employee or customer); line 2 holds "Neri".
    void quickFindWalksTheMatchingLines() {
        openSummary(kProducts, QString(), [&](TSummaryScreen* s) {
            // Sets the text, presses the button and returns the selected row. It holds no QCOMPARE
            // because that macro leaves with a plain return, which a lambda giving back a value
            // cannot contain.
            const auto press = [&](const QString& text) {
                s->txtTrova->setText(text);
                s->btnTrova->click();
                return s->lstRecords->selectedRow();
            };
            // An empty text selects the first line and finds nothing.
            QCOMPARE(press(QString()), 0);
            // The empty search before it left row 0 selected, yet the answer is again 0: a text
            // different from the last one starts from the top, and only a repeated text goes on
            // from the selection.
            QCOMPARE(press(QStringLiteral("ROSSI")), 0);
            QCOMPARE(press(QStringLiteral("ROSSI")), 1);
            QCOMPARE(press(QStringLiteral("rossi")), 3);  // a change of capitals goes on
            QCOMPARE(press(QStringLiteral("Rossi")), 0);  // after the last, the first again
            // A new text starts again from the first line.
            QCOMPARE(press(QStringLiteral("neri")), 2);
            QCOMPARE(press(QStringLiteral("neri")), 2);  // the only match stays selected
            // Dates are in the lines too; a text found nowhere leaves the selection.
            QCOMPARE(press(QStringLiteral("05/03/2025")), 1);
            QCOMPARE(press(QStringLiteral("Bianchi Mario")), 1);
            // The text is remembered in lower case, which is what makes "ROSSI" and "rossi" the
            // same search, and it is remembered even when nothing was found.
            QCOMPARE(TSummaryScreen::lastQuickFindText(kProducts), QStringLiteral("bianchi mario"));
            // Enter in the field does not search.
            s->txtTrova->setText(QStringLiteral("neri"));
            // In a dialog Return can press a default button. A search would move the selection to
            // row 2 and a close would hide the screen; neither may happen.
            QTest::keyClick(s->txtTrova, Qt::Key_Return);
            QCOMPARE(s->lstRecords->selectedRow(), 1);
            QVERIFY(s->isVisible());
        });
        // A search without a match is silent. The message about searching is kept for an empty
        // list.
        QVERIFY(m_env->messages.isEmpty());
    }

    // The last text of a kind survives its summary screen: the same search on the next summary
    // of that kind goes on after the first line, while the other kind keeps its own.
    void lastQuickFindTextSurvivesBetweenSummariesOfAKind() {
        const auto search = [&](IndexKind kind, const QString& text) {
            // Starts at -2 because -1 already means that no row is selected; a callback that never
            // ran can thus be told from a search that found nothing.
            int row = -2;
            openSummary(kind, QString(), [&](TSummaryScreen* s) {
                s->txtTrova->setText(text);
                s->btnTrova->click();
                // The row is read before the screen is closed, since closing empties the list.
                row = s->lstRecords->selectedRow();
                s->btnEsci->click();
            });
            return row;
        };
        QCOMPARE(search(kProducts, QStringLiteral("Rossi")), 0);
        QCOMPARE(search(kProducts, QStringLiteral("ROSSI")), 1);
        QCOMPARE(search(kEmployees, QStringLiteral("rossi")), 0);
        // The answer is 1 and not 3: the text is carried over from one screen to the next, but the
        // position is not. The employees' search in between has not touched the products' text
        // either, or this would start again at 0.
        QCOMPARE(search(kProducts, QStringLiteral("rossi")), 1);
        QCOMPARE(search(kProducts, QStringLiteral("neri")), 2);
        QCOMPARE(search(kEmployees, QStringLiteral("rossi")), 1);
        QCOMPARE(TSummaryScreen::lastQuickFindText(kProducts), QStringLiteral("neri"));
        QCOMPARE(TSummaryScreen::lastQuickFindText(kEmployees), QStringLiteral("rossi"));
    }

    void printPrintsTheSummaryAfterConfirmation() {
        openSummary(kProducts, QStringLiteral("caldaia"), [&](TSummaryScreen* s) {
            // The answers are used in order: the first press is declined and prints nothing, the
            // second is accepted. The question is asked both times, hence two messages in all.
            m_env->confirmationAnswers = {false, true};
            s->btnStampa->click();
            QCOMPARE(m_env->printRequests, 0);
            s->btnStampa->click();
            QCOMPARE(m_env->printed.size(), 1);
            QVERIFY(s->isVisible());
            QCOMPARE(listed(s), linesOf({0, 2}));
        });
        QCOMPARE(m_env->messages.size(), 2);
        for (const auto& m : m_env->messages) {
            QCOMPARE(m.kind, QStringLiteral("confirmation"));
            QCOMPARE(m.text, QStringLiteral("Si vuole stampare il presente riepilogo?"));
        }
        QStringList printed;
        // Runs of spaces are reduced to one, as the sheet pads its labels into columns; the
        // expected lines below are written with single spaces for the same reason.
        for (const QString& line : PdfText::lines(m_env->printed.first(), 1))
            printed << line.simplified();
        // Both votes are 7, so they are all neutral in one reading and all passive in the other.
        // With no promoters or detractors the NPS is 0, and with no spread its margin is 0 too.
        // Two votes also bring in the small sample notice.
        QStringList expected{
            QStringLiteral("Indice di Gradimento caldaia"),
            CardLine::text(m_cards[0]).simplified(),
            CardLine::text(m_cards[2]).simplified(),
            QStringLiteral("- - - - - - - - - - - - - - - -"),
            QStringLiteral("INTERVALLO SELEZIONATO: Dal 01/03/2025 al 31/03/2025"),
            QStringLiteral("TOTALE VOCI IN ELENCO 2"),
            QStringLiteral("MEDIA GRADIMENTO: 7,00"),
            QStringLiteral("NUMERO VOTI: 2"),
            QStringLiteral("SODDISFATTI (9-10): 0,0% (0)"),
            QStringLiteral("NEUTRALI (7-8): 100,0% (2)"),
            QStringLiteral("INSODDISFATTI (0-6): 0,0% (0)"),
            QStringLiteral("CAMPIONE RIDOTTO: MENO DI 30 VOTI, PERCENTUALI POCO INDICATIVE"),
            QStringLiteral("NPS (DA -100 A +100): 0 ± 0 punti"),
            QStringLiteral("PROMOTORI (9-10): 0,0% (0)"),
            QStringLiteral("PASSIVI (7-8): 100,0% (2)"),
            QStringLiteral("DETRATTORI (0-6): 0,0% (0)"),
            QStringLiteral("VOTI CONTATI PER L'NPS: 2 (ogni scheda)"),
        };
        // No card before March: the comparison has nothing on the other side.
        QStringList comparisons;
        // Each title is followed by the same six rows. Only the number of cards has a difference,
        // 2 against 0; the averages and shares of an empty interval do not exist, so they read
        // "n.d." and carry no arrow.
        for (const char* title : {"CONFRONTO CON IL PERIODO PRECEDENTE (dal 29/01/2025 al "
                                  "28/02/2025)",
                                  "CONFRONTO CON LO STESSO PERIODO DELL'ANNO PRIMA (dal "
                                  "01/03/2024 al 31/03/2024)"}) {
            comparisons << QString::fromUtf8(title) << QStringLiteral("Schede ora 2 prima 0 ▲ +2")
                        << QStringLiteral("Media ora 7,00 prima n.d.")
                        << QStringLiteral("NPS ora 0 prima n.d.")
                        << QStringLiteral("Promotori ora 0,0% prima n.d.")
                        << QStringLiteral("Passivi ora 100,0% prima n.d.")
                        << QStringLiteral("Detrattori ora 0,0% prima n.d.");
        }
        expected << comparisons << QStringLiteral("COSA NON VA (TEMI DEI DETRATTORI):")
                 << QStringLiteral("nessun tema in almeno 3 schede")
                 << QStringLiteral("COSA APPREZZANO (TEMI DEI PROMOTORI):")
                 << QStringLiteral("nessun tema in almeno 3 schede")
                 << QStringLiteral("Stampa eseguita in data 03/03/2025");
        // The whole page is compared at once, so a line out of order, missing or extra fails as
        // surely as a wrong figure. The date in the last line is the one the test environment
        // gives.
        QCOMPARE(printed, expected);
        // The charts follow on a page of their own.
        QCOMPARE(PdfText::info(m_env->printed.first()).pages, 2);
        QVERIFY(PdfText::text(m_env->printed.first(), 2).contains(QStringLiteral("Andamento")));
    }

    void insightBesideTheListShowsSegmentsChartsAndRanking() {
        m_env->emptyArchive();
        writeArchive(Files::archive(), insightCards());
        openSummary(kProducts, QString(), [&](TSummaryScreen* s) {
            InsightPanel* p = s->panAnalisi;
            // The list keeps its place; the figures stand on its right, narrower than the list
            // on a screen of 1024 dots (on a narrower one they keep the room they need).
            s->setWindowState(Qt::WindowNoState);
            // The size can only be set once the maximised state is gone. The events processed next
            // let the layout settle before any place is measured.
            s->resize(1024, 768);
            QCoreApplication::processEvents();
            QCOMPARE(topLeft(p).y(), topLeft(s->lstRecords).y());
            // The last column of the list is at x + width - 1, so the panel begins at the list's
            // right edge or beyond: a list from 0 that is 600 wide ends at 599, and the panel may
            // start at 600.
            QVERIFY(topLeft(p).x() > topLeft(s->lstRecords).x() + s->lstRecords->width() - 1);
            QVERIFY(s->lstRecords->width() > p->width());

            QCOMPARE(p->lblNumeroVoti->text(), QStringLiteral("15"));
            // Of the 15 March scores, 9, 10 and 10 are satisfied, 7 and the ten 8s are neutral,
            // and 4 is dissatisfied. The shares are 3 / 15, 11 / 15 and 1 / 15, which still add up
            // to 100 after rounding.
            QCOMPARE(p->lblSoddisfatti->text(), QStringLiteral("20,0% (3)"));
            QCOMPARE(p->lblNeutrali->text(), QStringLiteral("73,3% (11)"));
            QCOMPARE(p->lblInsoddisfatti->text(), QStringLiteral("6,7% (1)"));
            QVERIFY(p->lblCampionePiccolo->isVisible());
            QVERIFY(p->lblCampionePiccolo->text().startsWith(QStringLiteral("Campione ridotto")));
            QVERIFY(!p->lblLetturaInterrotta->isVisible());

            // Each bar in the set of its segment, 0 in the others.
            using Bars = QList<qreal>;
            // The three sets have eleven places, one for each score from 0 to 10, so the position
            // in the list is the score itself: the 1 at index 4 is the single vote of 4.
            QCOMPARE(barValues(p->barInsoddisfatti), (Bars{0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
            QCOMPARE(barValues(p->barNeutrali), (Bars{0, 0, 0, 0, 0, 0, 0, 1, 10, 0, 0}));
            QCOMPARE(barValues(p->barSoddisfatti), (Bars{0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
            // The tallest bar stands for ten votes, so a lower maximum would cut it.
            QVERIFY(p->axConteggi->max() >= 10);

            // Thirty-one days: a point on each day with scores, at the day's place.
            QCOMPARE(p->serAndamento->points(),
                     (QList<QPointF>{{2, 9.5}, {4, 7}, {19, 7.64}, {24, 10}}));
            // The same four points as text, so that a screen reader can give what the line shows.
            QCOMPARE(p->chvAndamento->accessibleDescription(),
                     QStringLiteral("03/03: 9,50; 05/03: 7,00; 20/03: 7,64; 25/03: 10,00"));
            QCOMPARE(p->axPeriodi->titleText(), QStringLiteral("Giorno"));
            QCOMPARE(p->axPeriodi->categoriesLabels().first(), QStringLiteral("01/03"));
            // Half a place is left free on each side of the 31 days, numbered 0 to 30, so the
            // first and last day do not fall on the edge of the plot.
            QCOMPARE(p->axPeriodi->min(), -0.5);
            QCOMPARE(p->axPeriodi->max(), 30.5);

            // Ranking: highest average first; a click on a header sorts by that column, by
            // number and not as text ("10" after "2", "10,00" after "9,50").
            QTableView* grid = p->grdClassifica;
            // The ranking must be on the current tab, or the table would not be visible and its
            // header could not be clicked.
            p->tabAnalisi->setCurrentIndex(2);
            QVERIFY(grid->isVisible());
            QVERIFY(!p->lblClassificaAssente->isVisible());
            const QAbstractItemModel* m = grid->model();
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(),
                     QStringLiteral("Prodotto o servizio"));
            QCOMPARE(rankingColumn(m, RankingModel::Subject),
                     (QStringList{"Zeta", "Caldaia", "Pulizia", "Caffè"}));
            QCOMPARE(rankingColumn(m, RankingModel::Count), (QStringList{"1", "2", "10", "2"}));
            QCOMPARE(rankingColumn(m, RankingModel::Average),
                     (QStringList{"10,00", "9,50", "8,00", "5,50"}));
            // The note appears for Pulizia's 10 votes as well as for a single one; none of the
            // four products has a sample large enough to lose it.
            QCOMPARE(rankingColumn(m, RankingModel::Note),
                     QStringList(4, QStringLiteral("campione ridotto")));

            QHeaderView* header = grid->horizontalHeader();
            // The click goes to the header's viewport, which receives the mouse, a few dots inside
            // the left edge of the section. The position takes sideways scrolling into account.
            auto clickHeader = [&](int column) {
                QTest::mouseClick(
                    header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
            };
            clickHeader(RankingModel::Count);
            // The first click on a column may sort either way, so a second one is sent only if the
            // result is descending. The checks that follow can then count on ascending order.
            if (header->sortIndicatorOrder() == Qt::DescendingOrder)
                clickHeader(RankingModel::Count);
            QCOMPARE(header->sortIndicatorSection(), int(RankingModel::Count));
            // Caffè and Caldaia both have 2 votes, and the tie is settled with Caffè first. By
            // text, Pulizia's 10 would stand between the 1 and the 2s.
            QCOMPARE(rankingColumn(m, RankingModel::Subject),
                     (QStringList{"Zeta", "Caffè", "Caldaia", "Pulizia"}));
            clickHeader(RankingModel::Average);
            if (header->sortIndicatorOrder() == Qt::DescendingOrder)
                clickHeader(RankingModel::Average);
            QCOMPARE(rankingColumn(m, RankingModel::Average),
                     (QStringList{"5,50", "8,00", "9,50", "10,00"}));
            // The column is already sorted in ascending order, so one more click on it must
            // reverse the order.
            clickHeader(RankingModel::Average);
            QCOMPARE(rankingColumn(m, RankingModel::Average),
                     (QStringList{"10,00", "9,50", "8,00", "5,50"}));
        });
    }

    void trendOverMonthsKeepsMonthsWithoutScores() {
        QList<TSchedaSondaggio> cards = insightCards();
        // A May score makes June the only month of the interval without one, so the axis can be
        // seen to keep a month that has no point.
        cards << indexCard("10/05/2025", "Caldaia", "3", "Rossi Mario", "1");
        m_env->emptyArchive();
        writeArchive(Files::archive(), cards);
        openSummary(
            kProducts, QStringLiteral("caldaia"),
            [&](TSummaryScreen* s) {
                InsightPanel* p = s->panAnalisi;
                QCOMPARE(p->axPeriodi->titleText(), QStringLiteral("Mese"));
                // Four months are too long for a point a day, so the axis counts in months from
                // the first, at 0. The other products in the archive stay out because of the
                // search.
                QCOMPARE(p->axPeriodi->categoriesLabels(),
                         (QStringList{"mar 2025", "apr 2025", "mag 2025", "giu 2025"}));
                // March 9 and 10, April 6, May 3; June has no point.
                QCOMPARE(p->serAndamento->points(), (QList<QPointF>{{0, 9.5}, {1, 6}, {2, 3}}));
                QCOMPARE(p->lblNumeroVoti->text(), QStringLiteral("4"));
            },
            QStringLiteral("01"), QStringLiteral("30"), QStringLiteral("Giugno"));
    }

    void aSearchTextLeavesTheRankingOut_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("header");
        QTest::newRow("products") << kProducts << "caldaia"
                                  << "Prodotto o servizio";
        QTest::newRow("employees") << kEmployees << "rossi"
                                   << "Dipendente";
    }
    void aSearchTextLeavesTheRankingOut() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(QString, header);
        m_env->emptyArchive();
        writeArchive(Files::archive(), insightCards());
        openSummary(kind, search, [&](TSummaryScreen* s) {
            InsightPanel* p = s->panAnalisi;
            // The notice replaces the table inside the tab, so the tab has to be open before the
            // two can be told apart by visibility.
            p->tabAnalisi->setCurrentIndex(2);
            QCOMPARE(p->tabAnalisi->tabText(2), QStringLiteral("Classifica"));
            QVERIFY(!p->grdClassifica->isVisible());
            QVERIFY(p->lblClassificaAssente->isVisible());
            QVERIFY(p->lblClassificaAssente->text().contains(QStringLiteral("lasciare in bianco")));
            // The rows are gone but the model keeps its header, which still names the subject of
            // the index in use.
            QCOMPARE(p->grdClassifica->model()->rowCount(), 0);
            QCOMPARE(p->grdClassifica->model()->headerData(0, Qt::Horizontal).toString(), header);
            // The other figures cover the listed cards all the same.
            QCOMPARE(p->lblNumeroVoti->text(), QString::number(listed(s).size()));
        });
    }

    // After a stop the figures cover the scores read until then, and the panel says so. The
    // sheet agrees with the screen: the list, the closing lines with the interval and average
    // shown, and the panel's notice; none of the figures, and no page of charts.
    void aStoppedBuildingShowsTheFiguresReadSoFarAndPrintsTheListOnly() {
        TSchedaSondaggio bad = indexCard("04/03/2025", "Caldaia", "x", "Rossi Mario", "5");
        m_env->emptyArchive();
        // Two good cards, the bad one, then another good one. The last must not be listed or
        // counted, which shows that the reading really ends at the bad card and does not skip over
        // it.
        writeArchive(Files::archive(), {m_cards[0], m_cards[1], bad, m_cards[3]});
        QString notice;
        openSummary(kProducts, QString(), [&](TSummaryScreen* s) {
            InsightPanel* p = s->panAnalisi;
            QCOMPARE(listed(s).size(), 3);
            // The bad card is listed but gives no vote, so there are 3 lines against 2 votes. The
            // 7 and the 8 are both neutral, hence 100%, and the ranking holds just their two
            // products.
            QCOMPARE(p->lblNumeroVoti->text(), QStringLiteral("2"));
            QCOMPARE(p->lblNeutrali->text(), QStringLiteral("100,0% (2)"));
            QVERIFY(p->lblLetturaInterrotta->isVisible());
            QCOMPARE(p->grdClassifica->model()->rowCount(), 2);
            // Copied while the summary is open, as it is needed after openSummary() returns to
            // check that the sheet repeats the notice word for word.
            notice = p->lblLetturaInterrotta->text();
            s->btnStampa->click();
        });
        QVERIFY(notice.startsWith(QStringLiteral("Attenzione: ")));
        QCOMPARE(m_env->printedReports.size(), 1);
        const PreparedReport& report = m_env->printedReports.first();
        QCOMPARE(report.pages.size(), 1);
        // The texts come from the prepared report and not from the PDF, so here the padding
        // between label and value is compared exactly.
        QStringList expected = linesOf({0, 1});
        expected << CardLine::text(bad) << QStringLiteral("- - - - - - - - - - - - - - - -")
                 << QStringLiteral("INTERVALLO SELEZIONATO:    Dal gg/mm/aaaa al gg/mm/aaaa")
                 << QStringLiteral("TOTALE VOCI IN ELENCO      3")
                 << QStringLiteral("MEDIA GRADIMENTO:          0,00") << notice;
        QCOMPARE(report.pages[0].texts(QStringLiteral("txtRiepilogo")), expected);
    }

    // A summary that stopped short lists cards whose reading did not finish: its two export
    // entries are off and lead to no save dialog and no file. A whole summary's lead to both.
    void exportEntriesOnlyForAWholeSummary_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("stop");  // what stops the building; empty for none
        // Two kinds by three cases make six rows, since both the products' and the employees'
        // building must switch the export off when it stops.
        for (IndexKind kind : {kProducts, kEmployees}) {
            const char* k = kind == kProducts ? "products" : "employees";
            QTest::addRow("%s, whole", k) << kind << QString();
            QTest::addRow("%s, a score that is not a number", k) << kind << "score";
            QTest::addRow("%s, a card without its survey date", k) << kind << "date";
        }
    }
    void exportEntriesOnlyForAWholeSummary() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, stop);
        const bool whole = stop.isEmpty();
        if (!whole) {
            const bool products = kind == kProducts;
            const QString fine = QStringLiteral("7");
            // Only the score read by the kind under test is spoilt, the product's or the
            // employee's; the other stays at 7. In the "date" case both scores are good, so the
            // missing date alone must stop the building.
            const QString badScore = stop == QLatin1String("score") ? QStringLiteral("x") : fine;
            TSchedaSondaggio bad = indexCard(
                QStringLiteral("04/03/2025"), QStringLiteral("Caldaia"), products ? badScore : fine,
                QStringLiteral("Rossi Mario"), products ? fine : badScore);
            if (stop == QLatin1String("date")) PutField(bad, Campo::DataRit, QString());
            m_env->emptyArchive();
            // The bad card stands between two good ones, so the list is not empty when the
            // building stops and the export cannot be off merely for want of cards.
            writeArchive(Files::archive(), {m_cards[0], bad, m_cards[1]});
        }
        m_env->saveAnswer = QStringLiteral("riepilogo.csv");
        openSummary(kind, QString(), [&](TSummaryScreen* s) {
            QCOMPARE(s->panAnalisi->lblLetturaInterrotta->isVisible(), !whole);
            QCOMPARE(s->btnEsportaXlsx->isEnabled(), whole);
            QCOMPARE(s->btnEsportaCsv->isEnabled(), whole);
            // A disabled button ignores the click. With a whole summary the same click opens the
            // save dialog, which is answered with the name set above, so both outcomes are checked
            // by the two lines after the call.
            QTest::mouseClick(s->btnEsportaCsv, Qt::LeftButton);
        });
        QCOMPARE(m_env->saveDialogs.size(), whole ? 1 : 0);
        QCOMPARE(QFile::exists(m_env->file(QStringLiteral("riepilogo.csv"))), whole);
    }

    void closingHidesTheWaitNoticeAndEmptiesTheList_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("how");
        for (IndexKind kind : {kProducts, kEmployees}) {
            const char* k = kind == kProducts ? "products" : "employees";
            QTest::addRow("%s, Esci", k) << kind << "Esci";
            QTest::addRow("%s, close box", k) << kind << "close";
        }
    }
    // The wait notice of the interval screen is still up while the summary is shown, and it is the
    // closing that takes it down. The button and the window's own close must both do so, and both
    // must empty the list.
    void closingHidesTheWaitNoticeAndEmptiesTheList() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, how);
        TIntervalScreen* interval = intervalScreen(kind);
        openSummary(kind, QString(), [&](TSummaryScreen* s) {
            QVERIFY(interval->lblAttendere->isVisible());
            QCOMPARE(listed(s).size(), 4);
            if (how == QLatin1String("Esci"))
                s->btnEsci->click();
            else
                s->close();
            QVERIFY(!s->isVisible());
            QVERIFY(listed(s).isEmpty());
            QVERIFY(!interval->lblAttendere->isVisible());
        });
        // Closing leads back to the same interval screen, still visible and with its fields as
        // they were filled, so the user can change the interval and ask again.
        QVERIFY(interval->isVisible());
        QCOMPARE(interval->txtGiornoFine->text(), QStringLiteral("31"));
    }

    void helpPictureOpensTheIndicesTopicOverTheSummary() {
        QString title;
        QWidget* owner = nullptr;
        openSummary(kEmployees, QString(), [&](TSummaryScreen* s) {
            // The help opens as a second modal dialog over the summary. The handler is kept aside
            // and replaced for that one click, so that the owner and title of the help can be
            // read, and is put back afterwards.
            const auto summaryHandler = m_env->onModal;
            m_env->onModal = [&](QDialog* dialog) {
                owner = dialog->parentWidget();
                if (auto* l = dialog->findChild<QLabel*>(QStringLiteral("lblTitolo")))
                    title = l->text();
            };
            s->imgGuida->click();
            m_env->onModal = summaryHandler;
            // Compared here because the summary's pointer is meaningful only while that screen is
            // open. The owner is the summary, not the interval screen behind it.
            QCOMPARE(owner, s);
        });
        // The names are recorded in the order of opening, so this also shows that the help came up
        // once and over the summary.
        QCOMPARE(m_env->modals,
                 (QStringList{QStringLiteral("frmRiepDipendenti"), QStringLiteral("frmGuida")}));
        QCOMPARE(title, QStringLiteral("App Indici Gradimento"));
    }
};

QTEST_MAIN(TestSummaryScreen)
#include "tst_summaryscreen.moc"
