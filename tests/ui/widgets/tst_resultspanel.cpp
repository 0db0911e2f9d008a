// The results page shared by the find and recontact screens, on its own: what each screen's
// setup changes, the quick find with the memory it is given, and loading a card.
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QtTest>

#include "core/report/ListReport.h"
#include "core/search/CardLine.h"
#include "support/FindTestCards.h"
#include "support/PdfText.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

// The two hints differ only in "sulla voce" and "su una voce", which is enough for the comparison
// to notice a panel showing the other screen's hint.
const QString kFindHint =
    QStringLiteral("Fare doppio clic sulla voce in elenco per richiamare la scheda");
const QString kRecontactHint =
    QStringLiteral("Fare doppio clic su una voce in elenco per richiamare la scheda");

// The values follow the order of Setup's members. The two flags are opposite in the two setups, so
// each is tested both on and off.
ResultsPanel::Setup setupNamed(const QString& which) {
    if (which == QLatin1String("find"))
        return {QStringLiteral("Schede trovate"),
                kFindHint,
                ListReport::kTitoloTrovaChiamate,
                false,
                true,
                QStringLiteral("Schede_trovate"),
                QStringLiteral("Schede trovate")};
    // Any name other than "find" ends up here.
    return {QStringLiteral("Clienti da ricontattare"),
            kRecontactHint,
            ListReport::kTitoloRicontatta,
            true,
            false,
            QStringLiteral("Clienti_da_ricontattare"),
            QStringLiteral("Da ricontattare")};
}

// Cards 1 and 4 (numbered from 1) give the same line.
QList<TSchedaSondaggio> sampleArchive() {
    // The notes "prima" and "seconda" are what tells cards 1 and 4 apart when their lines are
    // equal.
    return {
        registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                     QStringLiteral("prima")),
        registerCard(QStringLiteral("Verdi Anna"), QStringLiteral("Riparazione lavatrice")),
        registerCard(QStringLiteral("Rossini Luca"), QStringLiteral("Caldaia nuova")),
        registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                     QStringLiteral("seconda")),
    };
}

// The lines of the archive's cards at `indexes` (0-based), in that order.
CardLines linesOf(const QList<int>& indexes) {
    // Only card numbers are appended, counted from 1, so index 0 becomes card 1. The archive named
    // here has to be written beforehand.
    CardLines lines(Files::archive());
    for (int i : indexes) lines.append(i + 1);
    return lines;
}

// A window holding one panel, as a screen holds it.
struct Host {
    // The panel writes its quick find text into this string, so it is declared before the window:
    // members are destroyed in reverse order, and the string outlives the panel.
    QString memory;
    QWidget window;
    // Owned by the window, its parent; not to be deleted here.
    ResultsPanel* panel;

    explicit Host(const ResultsPanel::Setup& setup) {
        auto* layout = new QVBoxLayout(&window);
        panel = new ResultsPanel(setup, memory, &window);
        layout->addWidget(panel);
        window.resize(1000, 600);
        window.show();
        window.activateWindow();
        // Focus and key presses need an active window. If activation does not come in time, the
        // test goes on with a warning that explains later failures.
        if (!QTest::qWaitForWindowActive(&window)) qWarning("panel window not active");
    }
};

// Item views take mouse events on their viewport, and visualRect() is in the viewport's
// coordinates. The row has to be in view, or the point would miss it.
void doubleClickRow(CardLineView* list, int row) {
    const QRect r = list->visualRect(list->model()->index(row, 0));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, QPoint(20, r.center().y()));
}

}  // namespace

class TestResultsPanel : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    // The cards as written to the archive, kept for the expected values: index i here is card i +
    // 1 there.
    QList<TSchedaSondaggio> m_cards;

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_cards = sampleArchive();
        writeArchive(Files::archive(), m_cards);
    }
    void cleanup() { m_env.reset(); }

    void eachScreensSetup_data() {
        QTest::addColumn<QString>("which");
        QTest::newRow("find") << "find";
        QTest::newRow("recontact") << "recontact";
    }
    void eachScreensSetup() {
        QFETCH(QString, which);
        const ResultsPanel::Setup setup = setupNamed(which);
        Host host(setup);
        ResultsPanel* panel = host.panel;
        QCOMPARE(panel->objectName(), QStringLiteral("panContainer"));
        QCOMPARE(panel->lstRecords->accessibleName(), setup.listName);
        QCOMPARE(panel->lblRigo03->text(), setup.hint);
        QCOMPARE(panel->txtTrova->font().bold(), setup.boldFindText);
        QCOMPARE(panel->txtTrova->accessibleName(), QStringLiteral("Testo da trovare nell'elenco"));
        QCOMPARE(panel->btnTrova->text(), QStringLiteral("Trova"));
        QCOMPARE(panel->btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(panel->btnChiudi->text(), QStringLiteral("Chiudi"));
        QCOMPARE(panel->lblTrovate != nullptr, setup.showsCount);
        // The label is looked for by name as well, so a panel that shows no count must not have
        // made one at all, not merely left the pointer null.
        QCOMPARE(panel->findChild<QLabel*>(QStringLiteral("lblTrovate")) != nullptr,
                 setup.showsCount);

        // The order given is not the archive's, so row 2 showing the card at index 1 proves that
        // the panel keeps the order of the lines it receives.
        panel->showLines(linesOf({0, 2, 1}), {});
        QCOMPARE(panel->lstRecords->model()->rowCount(), 3);
        QCOMPARE(panel->lstRecords->model()->index(2, 0).data().toString(),
                 CardLine::text(m_cards[1]));
        if (panel->lblTrovate)
            QCOMPARE(panel->lblTrovate->text(),
                     QStringLiteral("Il presente riepilogo contiene 3 schede."));

        // "Stampa" prints the list under the screen's title.
        panel->btnStampa->click();
        QCOMPARE(m_env->printed.size(), 1);
        const QStringList printed = PdfText::lines(m_env->printed.first());
        QCOMPARE(printed.first().simplified(), setup.printTitle);
        // The title, the three cards and one line after them. With the title at 0, printed[3] is
        // the third card; simplified() evens out the spacing of the page.
        QCOMPARE(printed.size(), 1 + 3 + 1);
        QCOMPARE(printed[3].simplified(), CardLine::text(m_cards[1]).simplified());

        // The lines are read from the archive for the print: when it cannot be read, nothing
        // is printed and the user is told.
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(QFile::remove(Files::archive()));
        // A folder in the archive's place makes opening it as a file fail, while the panel still
        // has its three lines listed.
        QVERIFY(QDir().mkpath(Files::archive()));
        panel->btnStampa->click();
        // Still the one print from before: the failed attempt must not send out even a partial
        // page.
        QCOMPARE(m_env->printed.size(), 1);
        QCOMPARE(m_env->lastMessage(), Messages::kArchiveAccess);

        panel->clearLines();
        QCOMPARE(panel->lstRecords->model()->rowCount(), 0);
    }

    // Enter in the field only moves on to "Trova"; each press finds the next line, remembered in
    // the memory the panel was given and in no other.
    void quickFindKeepsItsOwnMemory() {
        // Two panels list the same cards, each with its own memory string, so a memory shared
        // between them would show up in the second.
        Host find(setupNamed(QStringLiteral("find")));
        Host recontact(setupNamed(QStringLiteral("recontact")));
        QList<int> every;
        for (int i = 0; i < m_cards.size(); ++i) every << i;
        find.panel->showLines(linesOf(every), {});
        recontact.panel->showLines(linesOf(every), {});
        // The second host was activated last, so the first has to become active again before keys
        // are sent to it.
        find.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&find.window));

        ResultsPanel* panel = find.panel;
        panel->txtTrova->setFocus();
        QTest::keyClicks(panel->txtTrova, QStringLiteral("ROSSI"));
        QTest::keyClick(panel->txtTrova, Qt::Key_Return);
        QCOMPARE(find.window.focusWidget(), panel->btnTrova);
        // No row is selected yet, which shows that Enter in the field moved the focus without
        // searching.
        QCOMPARE(panel->lstRecords->selectedRow(), -1);
        QList<int> visited;
        for (int press = 0; press < 4; ++press) {
            QTest::keyClick(panel->btnTrova, Qt::Key_Return);
            visited << panel->lstRecords->selectedRow();
        }
        // "rossi" is in rows 0, 2 and 3, the last two being Rossini Luca and the second Rossi
        // Mario. Row 1, Verdi Anna, is passed over, and the fourth press starts again from the top
        // at row 0.
        QCOMPARE(visited, (QList<int>{0, 2, 3, 0}));
        // The text was typed in capitals and is remembered in lower case.
        QCOMPARE(find.memory, QStringLiteral("rossi"));
        QCOMPARE(recontact.memory, QString());
        QCOMPARE(recontact.panel->lstRecords->selectedRow(), -1);

        panel->startAfresh();
        QCOMPARE(find.memory, QString());
        QVERIFY(panel->txtTrova->text().isEmpty());
        QCOMPARE(panel->lstRecords->model()->rowCount(), 4);  // the list stays
    }

    // The line found is scrolled sideways until the text found in it is in view: far to the
    // right on a list at its start, back at the left on a list scrolled to its end.
    void quickFindShowsTheMatch_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("scrolledRight");  // the list before the search
        QTest::newRow("match far right") << "bianchi luca" << false;
        QTest::newRow("match at the left, list at its end") << "data: 15" << true;
    }
    void quickFindShowsTheMatch() {
        QFETCH(QString, typed);
        QFETCH(bool, scrolledRight);
        Host find(setupNamed(QStringLiteral("find")));
        find.panel->showLines(linesOf({0, 1, 2, 3}), {});
        CardLineView* list = find.panel->lstRecords;
        QScrollBar* bar = list->horizontalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);  // once the list has laid out its lines
        bar->setValue(scrolledRight ? bar->maximum() : 0);
        const QString line = list->model()->index(0, 0).data().toString();
        const qsizetype at = line.toLower().indexOf(typed);
        QVERIFY(at >= 0);
        // Where the match is drawn, in the viewport's coordinates.
        const auto matchSpan = [&] {
            const int start = list->visualRect(list->model()->index(0, 0)).left() +
                              list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1;
            const QFontMetrics metrics(list->font());
            return std::pair{start + metrics.horizontalAdvance(line.left(at)),
                             start + metrics.horizontalAdvance(line.left(at + typed.size()))};
        };
        const int width = list->viewport()->width();
        const auto [leftBefore, rightBefore] = matchSpan();
        QVERIFY2(leftBefore < 0 || rightBefore > width, "the match is in view before the search");

        find.panel->txtTrova->setText(typed);
        find.panel->btnTrova->click();
        QCOMPARE(list->selectedRow(), 0);
        const auto [left, right] = matchSpan();
        QVERIFY2(
            left >= 0 && right <= width,
            qPrintable(
                QStringLiteral("match at %1-%2, viewport 0-%3").arg(left).arg(right).arg(width)));
    }

    // A double-click hands on every card of the archive with the chosen line, listed or not, in
    // archive order, then says the load is over; the load is over also when nothing was handed.
    void loadingAChosenLine_data() {
        // The row counts within the listed cards, while the log names cards by their number in the
        // archive: with 0, 1, 2 listed, row 1 is card 2.
        QTest::addColumn<QList<int>>("listed");  // indexes of the listed cards
        QTest::addColumn<int>("row");            // -1: nothing selected
        QTest::addColumn<bool>("archiveUnusable");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("one card") << QList<int>{0, 1, 2} << 1 << false
                                  << QStringList{"card 2", "finished"};
        // Row 1 is the card at index 3, card 4. Card 1 gives the same line, so it is handed on
        // too, and first, although it is not in the list.
        QTest::newRow("equal lines: both, in archive order")
            << QList<int>{2, 3} << 1 << false << QStringList{"card 1", "card 4", "finished"};
        QTest::newRow("a card listed alone")
            << QList<int>{2} << 0 << false << QStringList{"card 3", "finished"};
        QTest::newRow("nothing selected")
            << QList<int>{0, 1} << -1 << false << QStringList{"finished"};
        QTest::newRow("archive unusable")
            << QList<int>{0, 1} << 1 << true << QStringList{"finished"};
    }
    void loadingAChosenLine() {
        QFETCH(QList<int>, listed);
        QFETCH(int, row);
        QFETCH(bool, archiveUnusable);
        QFETCH(QStringList, log);
        Host host(setupNamed(QStringLiteral("recontact")));
        ResultsPanel* panel = host.panel;
        panel->showLines(linesOf(listed), {});
        QStringList happened;
        connect(panel, &ResultsPanel::cardChosen, this,
                [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                    // The card number counts from 1, hence the - 1. Comparing the line alone would
                    // not tell card 1 from card 4, so the note is compared too. A failed
                    // comparison leaves only this lambda, before the card is logged.
                    QCOMPARE(CardLine::text(record), CardLine::text(m_cards[cardNumber - 1]));
                    QCOMPARE(GetField(record.Note), GetField(m_cards[cardNumber - 1].Note));
                    happened << QStringLiteral("card %1").arg(cardNumber);
                });
        connect(panel, &ResultsPanel::loadFinished, this,
                [&] { happened << QStringLiteral("finished"); });
        // Done after showLines(), so the list is already filled and only the loading meets the
        // unusable archive.
        if (archiveUnusable) {
            QVERIFY(QFile::remove(Files::archive()));
            QVERIFY(QDir().mkpath(Files::archive()));  // a folder where the file should be
        }
        if (row >= 0) {
            doubleClickRow(panel->lstRecords, row);
        } else {
            // A point 4 pixels above the bottom of the viewport lies below the two listed rows, so
            // the double-click hits no line.
            const QWidget* viewport = panel->lstRecords->viewport();
            QTest::mouseDClick(panel->lstRecords->viewport(), Qt::LeftButton, {},
                               QPoint(20, viewport->height() - 4));
        }
        QCOMPARE(happened, log);
        // Holds for the unusable archive too: there the panel hands on no card and shows no
        // message, and loadFinished is the only signal logged.
        QVERIFY(m_env->messages.isEmpty());
    }
};

QTEST_MAIN(TestResultsPanel)
#include "tst_resultspanel.moc"
