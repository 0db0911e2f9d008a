// The quick find of the list screens: new search against next match, wrap-around, the start
// line tested last, and the last text that each kind of screen remembers.
#include <QtTest>

#include "core/search/CardLineModel.h"
#include "core/search/QuickFind.h"

namespace {

// Stores every line as ready text in a list with no archive path, so the searches below run
// without a file on disk. The model takes over the list by move.
void fill(CardLineModel& model, const QStringList& lines) {
    CardLines stored;
    for (const QString& line : lines) stored.appendText(line);
    model.setLines(std::move(stored));
}

}  // namespace

class TestQuickFind : public QObject {
    Q_OBJECT

private slots:
    // In `selected`, -1 stands for no row. `lastBefore` and `lastAfter` are the remembered text
    // around the call. Whether `typed`, with A-Z lowered, equals `lastBefore` decides the kind of
    // search: a different text starts at row 0 and tests it first, the same text starts after the
    // selected row and wraps round to it.
    void find_data() {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("lastBefore");
        QTest::addColumn<int>("selectedAfter");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("lastAfter");

        // Rows 0 and 2 hold "rossi", the latter inside "ROSSINI", and row 1 never does.
        const QStringList rxr{"Cliente: Rossi Mario", "Cliente: Verdi Anna",
                              "Cliente: ROSSINI LUCA"};
        QTest::newRow("new search tests the first line first") << rxr << 2 << "rossi"
                                                               << "" << 0 << true << "rossi";
        QTest::newRow("new search goes on from the first line")
            << QStringList{"Verdi", "Bianchi", "Rossi"} << -1 << "rossi"
            << "" << 2 << true << "rossi";
        QTest::newRow("same text finds the next match") << rxr << 0 << "rossi"
                                                        << "rossi" << 2 << true << "rossi";
        QTest::newRow("next match wraps from the last line to the first")
            << rxr << 2 << "rossi"
            << "rossi" << 0 << true << "rossi";
        // From row 1 the order is 2, 0, 1, so a line that is the only match is found again and
        // still counts as found.
        QTest::newRow("next match tests the start line last")
            << QStringList{"Verdi", "Rossi", "Bianchi"} << 1 << "rossi"
            << "rossi" << 1 << true << "rossi";
        QTest::newRow("capitals alone do not make a new search") << rxr << 0 << "ROSSI"
                                                                 << "rossi" << 2 << true << "rossi";
        // A next match from row 2 would give row 3; row 1 shows that the search went back to the
        // top.
        QTest::newRow("a new text starts again from the first line")
            << QStringList{"Rossi", "Verdi", "Rossi", "Verdi"} << 2 << "verdi"
            << "rossi" << 1 << true << "verdi";
        // With no row selected, the same text starts as if row 0 were: rows 1 and 2 come first,
        // and "Rossi 1" would be reached only after them.
        QTest::newRow("the remembered text after reopening: first line tested last")
            << QStringList{"Rossi 1", "Verdi", "Rossi 2"} << -1 << "rossi"
            << "rossi" << 2 << true << "rossi";
        // The typed text is remembered even when nothing matches.
        QTest::newRow("no match keeps the selection") << rxr << 1 << "bianchi"
                                                      << "" << 1 << false << "bianchi";
        QTest::newRow("no selection and no match selects the first line")
            << rxr << -1 << "bianchi"
            << "rossi" << 0 << false << "bianchi";
        // The empty text replaces "rossi" as the remembered one, so typing "rossi" next would be a
        // new search.
        QTest::newRow("empty text finds nothing and selects the first line")
            << rxr << -1 << ""
            << "rossi" << 0 << false << "";
        QTest::newRow("empty text keeps the selection") << rxr << 2 << ""
                                                        << "" << 2 << false << "";
        // Without its leading blank the text would already match row 0, which begins with "Mario".
        QTest::newRow("the text is not trimmed")
            << QStringList{"Mario Rossi", "Rossi Mario"} << -1 << " mario"
            << "" << 1 << true << " mario";
        QTest::newRow("accented letters compare exactly")
            << QStringList{u"CAFFÈ"_qs, u"caffè"_qs} << -1 << u"caffè"_qs << "" << 1 << true
            << u"caffè"_qs;
        // Only A-Z are lowered, so the text is remembered as "caffÈ" and row 0, with its small è,
        // is passed over.
        QTest::newRow("È is kept when lowering") << QStringList{u"caffè"_qs, u"CAFFÈ"_qs} << -1
                                                 << u"CAFFÈ"_qs << "" << 1 << true << u"caffÈ"_qs;
        QTest::newRow("a letter outside the code page matches nothing")
            << QStringList{"Sara"} << -1 << u"sāra"_qs << "" << 0 << false << u"sāra"_qs;
        QTest::newRow("dates, times and scores are part of the line")
            << QStringList{"Data: 01/02/2014  Ora: 10:00", "Data: 15/03/2014  Ora: 09:30"} << -1
            << "03/2014  ora: 09"
            << "" << 1 << true << "03/2014  ora: 09";
        // The lines are searched joined: what runs from one line into the next is no match,
        // and the search goes on right after such a false start.
        QTest::newRow("a text split across two lines is no match")
            << QStringList{"Cliente: Ros", "si Mario", "Verdi"} << -1 << "rossi"
            << "" << 0 << false << "rossi";
        QTest::newRow("a match right after a split one is found")
            << QStringList{"Verdi", "Cliente: Ros", "sirossi"} << 0 << "rossi"
            << "" << 2 << true << "rossi";
        // At offset 0 the fourth letter is "a" where "b" is needed, but the match begins at offset
        // 1. Skipping all the letters compared so far would miss it.
        QTest::newRow("a match that overlaps a false start is found")
            << QStringList{"Verdi", "aaaab"} << 0 << "aaab"
            << "" << 1 << true << "aaab";
        QTest::newRow("a match at the very end of the last line")
            << QStringList{"Verdi", "Bianchi", "Cliente: Rossi"} << 0 << "rossi"
            << "" << 2 << true << "rossi";
    }
    void find() {
        QFETCH(QStringList, lines);
        QFETCH(int, selected);
        QFETCH(QString, typed);
        QFETCH(QString, lastBefore);
        QFETCH(int, selectedAfter);
        QFETCH(bool, found);
        QFETCH(QString, lastAfter);
        CardLineModel model;
        fill(model, lines);
        QString last = lastBefore;
        // The search object is a temporary, so the remembered text has to outlive it in `last`,
        // which the call updates.
        const QuickFind::Result result = QuickFind(last).find(model, selected, typed);
        // A search without a match is told apart from one over a list with no lines.
        QVERIFY(!result.emptyList);
        QCOMPARE(result.selected, selectedAfter);
        QCOMPARE(result.found, found);
        QCOMPARE(last, lastAfter);
    }

    void pressingAgainWalksThroughEveryMatch() {
        CardLineModel model;
        fill(model, {"Rossi A", "Verdi", "rossi B", "Bianchi", "ROSSI C"});
        QString last;
        QuickFind quickFind(last);
        int selected = -1;
        QList<int> visited;
        for (int press = 0; press < 5; ++press) {
            selected = quickFind.find(model, selected, u"Rossi").selected;
            visited << selected;
        }
        // The first press is a new search because `last` is empty. Each later one starts from the
        // row the previous press returned, and after row 4 the search wraps to row 0.
        QCOMPARE(visited, (QList<int>{0, 2, 4, 0, 2}));
        // Once the text is forgotten, "rossi" from row 2 is a new search and gives row 0; as a
        // next match it would give row 4.
        quickFind.forget();
        QCOMPARE(quickFind.find(model, 2, u"rossi").selected, 0);
    }

    // With no lines the selection stays -1 instead of moving to row 0, and "verdi" is not
    // remembered.
    void emptyListIsReportedAndChangesNothing() {
        CardLineModel model;
        QString last = QStringLiteral("rossi");
        const QuickFind::Result result = QuickFind(last).find(model, -1, u"verdi");
        QVERIFY(result.emptyList);
        QVERIFY(!result.found);
        QCOMPARE(result.selected, -1);
        QCOMPARE(last, QStringLiteral("rossi"));
        QCOMPARE(QuickFind::kEmptyListMessage,
                 QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
    }

    // Each kind of screen keeps its own last text: a search on one does not make the same
    // text a "next match" on another.
    void rememberedTextBelongsToItsOwner() {
        CardLineModel model;
        fill(model, {"Rossi 1", "Rossi 2"});
        QString findScreen;
        QString otherScreen;
        QCOMPARE(QuickFind(findScreen).find(model, 0, u"rossi").selected, 0);
        // Both calls pass row 0 as selected, so only the text kept in `findScreen` by the first
        // moves the second on to row 1.
        QCOMPARE(QuickFind(findScreen).find(model, 0, u"rossi").selected, 1);
        QCOMPARE(otherScreen, QString());
        QCOMPARE(QuickFind(otherScreen).find(model, 1, u"rossi").selected, 0);
    }
};

// No GUI application is needed, since the model and the search are called directly, without a
// view.
QTEST_GUILESS_MAIN(TestQuickFind)
#include "tst_quickfind.moc"
