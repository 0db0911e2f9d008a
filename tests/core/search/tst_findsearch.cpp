// The find screen's search in the core: the ten filters against their fields on the stored
// bytes, the listing of the cards that pass, and finding cards again by their line.
#include <QTemporaryDir>
#include <QtTest>

#include "core/search/CardLine.h"
#include "core/search/CardSearch.h"
#include "support/FindTestCards.h"

using CardSearch::CardFilters;
using CardSearch::kFilterCount;
using Filters = std::array<QString, kFilterCount>;

namespace {

// The index is the filter's place in the filter order, not a Campo value. The other filters stay
// as null strings, which CardFilters ignores, so its count is 1 for a filter with text.
Filters oneFilter(int index, const QString& text) {
    Filters filters;
    filters[std::size_t(index)] = text;
    return filters;
}

// A short list fills the first filters and leaves the rest null, so a row only spells out what
// comes before its last filter: {"", "", "caldaia"} sets position 2, Prodotto. Entries past
// kFilterCount are dropped.
Filters fromList(const QStringList& texts) {
    Filters filters;
    for (int i = 0; i < kFilterCount && i < texts.size(); ++i) filters[std::size_t(i)] = texts[i];
    return filters;
}

// Reads each line through CardLines::text, which gives an empty string for a card it cannot read
// instead of throwing. A lost card therefore shows up as a difference in the comparison.
QStringList texts(const CardLines& lines) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) out << lines.text(i);
    return out;
}

}  // namespace

// The folder is shared by the whole run, while m_path is set anew by init() before each test
// function and each data row. Tests must write their own archive and may not count on cards left
// by an earlier one.
class TestFindSearch : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private slots:
    void init() {
        // Functions without data rows have no data tag, so they all get the name "archivio-.pro",
        // and rows of different functions may share a tag. Removing the file first keeps old cards
        // out, and missingArchiveIsCreatedEmpty needs it to be absent.
        m_path = m_dir.filePath(QStringLiteral("archivio-%1.pro").arg(QTest::currentDataTag()));
        QFile::remove(m_path);
    }

    // Each filter looks in its own field and nowhere else: one card holds the text only in
    // that field, the other holds it in every other field.
    void eachFilterTestsItsField_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("field");
        const char* names[] = {"txtDataRit",    "txtMeseRit",   "txtProdotto", "txtDataPro",
                               "txtDipendente", "txtOperatore", "txtCliente",  "txtTelCel",
                               "txtFeedback",   "txtNote"};
        // This is the filter order written out by hand, parallel to the names above. It does not
        // come from CardSearch::kFilterFields, so a reordering there makes rows fail here. The
        // literal positions in the other tests, such as 6 for Cliente and 9 for Note, rest on the
        // same order.
        const Campo fields[] = {
            Campo::DataRit,   Campo::MeseRit, Campo::Prodotto, Campo::DataPro,  Campo::Dipendente,
            Campo::Operatore, Campo::Cliente, Campo::TelCel,   Campo::Feedback, Campo::Note};
        // Fields travel through the table as int and are cast back to Campo in the test.
        for (int i = 0; i < kFilterCount; ++i) QTest::newRow(names[i]) << i << int(fields[i]);
    }
    void eachFilterTestsItsField() {
        QFETCH(int, filter);
        QFETCH(int, field);
        TSchedaSondaggio onlyThere = emptyRecord();
        PutField(onlyThere, Campo(field), QStringLiteral("ZetaX"));
        TSchedaSondaggio everywhereElse = emptyRecord();
        // Together the two cards are complementary: a filter that looked in a wrong field would
        // miss the first card and find this one.
        for (Campo c : kCampi) {
            if (int(c) != field) PutField(everywhereElse, c, QStringLiteral("ZetaX"));
        }
        // The wanted card lies between two others, so the listing has to skip a card, take one and
        // skip again.
        writeArchive(m_path, {everywhereElse, onlyThere, everywhereElse});

        // The lower-case text against the stored "ZetaX" also shows that letter case is ignored in
        // each of the ten fields.
        const CardFilters filters(oneFilter(filter, QStringLiteral("zetax")));
        QCOMPARE(filters.count(), 1);
        QCOMPARE(filters.matching(onlyThere), 1);
        QCOMPARE(filters.matching(everywhereElse), 0);
        CardLines lines;
        CardSearch::listMatchingCards(m_path, filters, lines);
        // The line identifies the card even when the field is not part of it. For Note, the
        // expected line has only captions and blanks, while the other cards show "ZetaX" in all
        // seven places.
        QCOMPARE(texts(lines), QStringList{CardLine::text(onlyThere)});
    }

    // Substring test with only A-Z lowered: accented and other letters compare exactly.
    void caseAndAccents_data() {
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("matches");
        const int cliente = int(Campo::Cliente);
        const int feedback = int(Campo::Feedback);
        QTest::newRow("rossi finds Rossi") << cliente << "Mario Rossi"
                                           << "rossi" << true;
        QTest::newRow("rossi finds ROSSINI") << cliente << "ROSSINI ANNA"
                                             << "rossi" << true;
        QTest::newRow("ROSSI finds rossi") << cliente << "rossi anna"
                                           << "ROSSI" << true;
        QTest::newRow("inside a word") << cliente << "ROSSINI"
                                       << "sSiN" << true;
        // Blanks and tabs at the ends of the filter are trimmed before the search, otherwise " \t
        // rossi  " could not occur in "Rossi".
        QTest::newRow("blanks around the filter") << cliente << "Rossi"
                                                  << " \t rossi  " << true;
        // Inner blanks are neither merged nor skipped: the two blanks stored between the names do
        // not match the single one in the filter.
        QTest::newRow("blank inside the filter is kept") << cliente << "Mario  Rossi"
                                                         << "mario rossi" << false;
        // Dates are plain text here, with no parsing: "03/2014" is simply the tail of
        // "15/03/2014".
        QTest::newRow("date filter by month and year") << int(Campo::DataRit) << "15/03/2014"
                                                       << "03/2014" << true;
        QTest::newRow("date filter of another year") << int(Campo::DataRit) << "15/03/2015"
                                                     << "03/2014" << false;
        QTest::newRow("month name") << int(Campo::MeseRit) << "Marzo"
                                    << "MARZO" << true;
        // In Windows-1252 È is 0xC8 and è is 0xE8, the same distance of 0x20 as between A and a.
        // Lowering by that bit without checking for A-Z would make these rows match.
        QTest::newRow("è does not find È") << feedback << u"CAFFÈ"_qs << u"caffè"_qs << false;
        QTest::newRow("È does not find è") << feedback << u"caffè"_qs << u"CAFFÈ"_qs << false;
        // Only the ASCII letters are folded: "CAFFÈ" and "caffÈ" both become "caffÈ", with the
        // capital accent left alone on both sides.
        QTest::newRow("È finds È") << feedback << u"CAFFÈ AMARO"_qs << u"caffÈ"_qs << true;
        QTest::newRow("à does not find a") << feedback << "papa" << u"papà"_qs << false;
        QTest::newRow("a does not find à") << feedback << u"papà"_qs << "papa" << false;
        QTest::newRow("Œ is not lowered") << feedback << u"Œuvre"_qs << u"œuvre"_qs << false;
        QTest::newRow("euro sign")
            << int(Campo::Prodotto) << u"Buono da 50 €"_qs << u"50 €"_qs << true;
        // Windows-1252 has no ā; its substitute a must not make it match.
        QTest::newRow("letter outside the code page") << cliente << "Sara" << u"sāra"_qs << false;
        // The filter has one character more than the stored value, so it cannot occur in it; the
        // search must not run on into the bytes behind the value.
        QTest::newRow("longer than the field") << int(Campo::TelCel) << "333"
                                               << "3333" << false;
    }
    void caseAndAccents() {
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, filter);
        QFETCH(bool, matches);
        // Turns the field into its filter position by its distance from the start of
        // kFilterFields. A row's field must be one of the ten: for another one, find() returns the
        // end and the index would lie past the last filter.
        const int index = int(std::find(CardSearch::kFilterFields.begin(),
                                        CardSearch::kFilterFields.end(), Campo(field)) -
                              CardSearch::kFilterFields.begin());
        TSchedaSondaggio card = emptyRecord();
        PutField(card, Campo(field), stored);
        const CardFilters filters(oneFilter(index, filter));
        // The count is of filters with text, whether or not a field could hold that text: "sāra"
        // still counts as one and then matches nothing.
        QCOMPARE(filters.count(), 1);
        QCOMPARE(filters.matching(card), matches ? 1 : 0);
    }

    // The field is read as stored: only its significant bytes, without trimming.
    void storedFieldBytes() {
        TSchedaSondaggio card = emptyRecord();
        // Two blanks, five letters, a tab and a carriage return make a length of 9, so data + 9
        // below is the first byte outside the value.
        setRaw(card, Campo::Cliente, "  Rossi\t\r");
        std::memcpy(card.Cliente.data + 9, "Verdi", 5);  // after the length: not in the field
        // The literal is split because a hex escape takes every hex digit after it: "\x01b" would
        // be the single character 0x1B. The filter text below is split for the same reason.
        setRaw(card, Campo::Note,
               "a\x01"
               "b");
        const int cliente = 6;
        const int note = 9;
        QCOMPARE(CardFilters(oneFilter(cliente, QStringLiteral("ROSSI"))).matching(card), 1);
        QCOMPARE(CardFilters(oneFilter(cliente, QStringLiteral("verdi"))).matching(card), 0);
        // A control character inside the filter is kept and compared like any other; trimming only
        // touches the ends.
        QCOMPARE(CardFilters(oneFilter(note, QStringLiteral("a\x01"
                                                            "b")))
                     .matching(card),
                 1);
        card.Cliente.len = 255;  // damaged: read as the field's 50 bytes, which hold "Verdi"
        // The same filter found nothing while the length was 9. With the length out of range the
        // whole field is searched, and "Verdi" at bytes 9 to 13 comes into view.
        QCOMPARE(CardFilters(oneFilter(cliente, QStringLiteral("verdi"))).matching(card), 1);
    }

    // Every non-empty filter must occur in its field; empty and blank filters are ignored.
    void severalFilters_data() {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("count");
        // Positions in the cards list of the test, counted from 0, in the order the listing must
        // give them.
        QTest::addColumn<QList<int>>("listed");
        // Cards (below): 0 Rossi/caldaia, 1 Rossi/lavatrice, 2 Verdi/caldaia, 3 ROSSINI/Caldaia.
        QTest::newRow("all empty lists every card") << QStringList{} << 0 << QList<int>{0, 1, 2, 3};
        // Blank filters count as empty, so the count is 0 and each card passes, just as with no
        // filters.
        QTest::newRow("all blank lists every card")
            << QStringList{" ", "\t", "  \r\n", "", " ", " ", " ", " ", " ", " "} << 0
            << QList<int>{0, 1, 2, 3};
        QTest::newRow("one filter") << QStringList{"", "", "caldaia"} << 1 << QList<int>{0, 2, 3};
        // "caldaia" is in cards 0, 2 and 3, and "rossi" in 0, 1 and 3, the last through ROSSINI.
        // Only 0 and 3 have both.
        QTest::newRow("two filters, both must occur")
            << QStringList{"", "", "CALDAIA", "", "", "", "rossi"} << 2 << QList<int>{0, 3};
        QTest::newRow("two filters, blanks among them")
            << QStringList{" ", "marzo", "", "", "", "", "verdi", "  "} << 2 << QList<int>{2};
        // Cards 0 and 3 satisfy the first two filters, but two matches out of three are not
        // enough.
        QTest::newRow("three filters, one occurs nowhere")
            << QStringList{"", "", "caldaia", "", "", "", "rossi", "", "", "mai"} << 3
            << QList<int>{};
        // A text that Windows-1252 cannot hold is still a filter and is not dropped like a blank
        // one. If it were ignored, this row would list cards 0, 2 and 3.
        QTest::newRow("a filter that no field can hold")
            << QStringList{"", "", "caldaia", "", "", "", u"rossā"_qs} << 2 << QList<int>{};
    }
    void severalFilters() {
        QFETCH(QStringList, filters);
        QFETCH(int, count);
        QFETCH(QList<int>, listed);
        const QList<TSchedaSondaggio> cards = {
            registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia")),
            registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Riparazione lavatrice")),
            registerCard(QStringLiteral("Verdi Anna"), QStringLiteral("Revisione caldaia")),
            registerCard(QStringLiteral("ROSSINI LUCA"), QStringLiteral("Caldaia nuova")),
        };
        writeArchive(m_path, cards);
        const CardFilters cardFilters(fromList(filters));
        QCOMPARE(cardFilters.count(), count);
        CardLines lines;
        CardSearch::listMatchingCards(m_path, cardFilters, lines);
        QStringList expected;
        for (int i : listed) expected << CardLine::text(cards[i]);
        QCOMPARE(texts(lines), expected);
        // The rule card by card: listed exactly when as many filters match as are filled.
        for (int i = 0; i < cards.size(); ++i) {
            QCOMPARE(cardFilters.matchesAll(cards[i]), listed.contains(i));
            // The same rule by numbers: with two filters card 1 reaches one match and stays out,
            // and with none 0 >= 0 lets every card in.
            QCOMPARE(cardFilters.matching(cards[i]) >= count, listed.contains(i));
        }
    }

    // Filters asked on a command line by the record field's name, as "Field=text".
    void filtersFromFieldNames_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("texts");  // in the order of the filters
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("faulty");
        QTest::addColumn<QString>("error");
        using Fault = CardSearch::FilterArguments::Fault;
        const int none = int(Fault::None);
        const int notFieldText = int(Fault::NotFieldText);
        const int unknown = int(Fault::UnknownField);
        const int twice = int(Fault::GivenTwice);
        const QString unknownEmail =
            u"Attenzione: \"Email\" non è un campo di ricerca. I campi sono: DataRit, MeseRit, "
            u"Prodotto, DataPro, Dipendente, Operatore, Cliente, TelCel, Feedback, Note."_qs;
        QTest::newRow("none") << QStringList{} << QStringList{} << none << QString() << QString();
        QTest::newRow("one") << QStringList{"Cliente=rossi"}
                             << QStringList{"", "", "", "", "", "", "rossi"} << none << QString()
                             << QString();
        // The argument is split at its first "=", so "Note=a=b" gives "a=b". Blanks around the
        // text stay, since trimming is left to CardFilters, and "Cliente=" is valid with an empty
        // text. The texts come out in filter order, whatever the order of the arguments.
        QTest::newRow("every filter, any order, text as given")
            << QStringList{"Note=a=b",         "DataRit=03/2014", "MeseRit= Marzo ",
                           "Prodotto=caldaia", "DataPro=2014",    "Dipendente=bianchi",
                           "Operatore=giulia", "Cliente=",        "TelCel=333",
                           "Feedback=ottimo"}
            << QStringList{"03/2014", " Marzo ", "caldaia", "2014",   "bianchi",
                           "giulia",  "",        "333",     "ottimo", "a=b"}
            << none << QString() << QString();
        // Email is a field of the record but not one of the ten filters. The faulty argument is
        // kept whole, while the message quotes only the name before the "=".
        QTest::newRow("a field no filter tests")
            << QStringList{"Cliente=rossi", "Email=x@y.it"} << QStringList{} << unknown
            << "Email=x@y.it" << unknownEmail;
        QTest::newRow("names are spelt exactly")
            << QStringList{"cliente=rossi"} << QStringList{} << unknown << "cliente=rossi"
            << u"Attenzione: \"cliente\" non è un campo di ricerca. I campi sono: DataRit, "
               u"MeseRit, Prodotto, DataPro, Dipendente, Operatore, Cliente, TelCel, Feedback, "
               u"Note."_qs;
        // An empty name is a fault of form, not an unknown field, so the message shows the whole
        // argument.
        QTest::newRow("no field") << QStringList{"=rossi"} << QStringList{} << notFieldText
                                  << "=rossi"
                                  << u"Attenzione: \"=rossi\" non è nella forma Campo=testo."_qs;
        QTest::newRow("no text") << QStringList{"Cliente"} << QStringList{} << notFieldText
                                 << "Cliente"
                                 << u"Attenzione: \"Cliente\" non è nella forma Campo=testo."_qs;
        // The second mention is the one reported, even though its text differs and another field
        // stands between the two.
        QTest::newRow("a field twice")
            << QStringList{"Cliente=rossi", "Prodotto=x", "Cliente=verdi"} << QStringList{} << twice
            << "Cliente=verdi"
            << u"Attenzione: il campo \"Cliente\" è indicato più di una volta."_qs;
    }
    void filtersFromFieldNames() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, texts);
        QFETCH(int, fault);
        QFETCH(QString, faulty);
        QFETCH(QString, error);
        const CardSearch::FilterArguments parsed = CardSearch::filterArguments(arguments);
        QCOMPARE(int(parsed.fault), fault);
        QCOMPARE(parsed.ok(), fault == int(CardSearch::FilterArguments::Fault::None));
        QCOMPARE(parsed.faultyArgument, faulty);
        QCOMPARE(parsed.error(), error);
        // The texts are compared only after a successful parse; the fault rows leave their
        // expected list empty and promise nothing about them.
        if (parsed.ok()) QCOMPARE(parsed.texts, fromList(texts));
    }

    // Listing from a path with no file is not an error: it creates the archive with zero bytes and
    // lists nothing.
    void missingArchiveIsCreatedEmpty() {
        QVERIFY(!QFile::exists(m_path));
        CardLines lines;
        CardSearch::listCardLines(
            m_path, [](const TSchedaSondaggio&) { return true; }, lines);
        QCOMPARE(lines.size(), 0);
        QVERIFY(QFile::exists(m_path));
        QCOMPARE(QFileInfo(m_path).size(), 0);
    }

    void failureKeepsTheLinesListedSoFar() {
        writeArchive(m_path, {registerCard(QStringLiteral("Uno"), QStringLiteral("P")),
                              registerCard(QStringLiteral("Due"), QStringLiteral("P")),
                              registerCard(QStringLiteral("Tre"), QStringLiteral("P"))});
        CardLines lines;
        int seen = 0;
        QVERIFY_THROWS_EXCEPTION(ArchiveError, CardSearch::listCardLines(
                                                   m_path,
                                                   [&](const TSchedaSondaggio&) {
                                                       // Throws while the third card is being tested. The
                                                       // first two have been accepted and added by then, so
                                                       // the list must hold exactly two lines after the
                                                       // exception.
                                                       if (++seen == 3)
                                                           throw ArchiveError("read refused");
                                                       return true;
                                                   },
                                                   lines));
        QCOMPARE(lines.size(), 2);
        QVERIFY(lines.text(1).contains(QStringLiteral("Due")));

        // A folder in the archive's place cannot be read as a file, which makes the listing fail
        // before any card. The list from the first failure is passed again to show that its two
        // lines are not cleared.
        const QString folder = m_dir.filePath(QStringLiteral("cartella.pro"));
        QVERIFY(QDir().mkpath(folder));
        QVERIFY_THROWS_EXCEPTION(ArchiveError,
                                 CardSearch::listCardLines(
                                     folder, [](const TSchedaSondaggio&) { return true; }, lines));
        QCOMPARE(lines.size(), 2);
    }

    // Cards are found again by rebuilding their lines: equal lines hand over every such card,
    // in archive order, so the last one is handed over last.
    void cardsFoundByTheirLine() {
        const TSchedaSondaggio first =
            registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                         QStringLiteral("prima"));
        // Differs only after the cut width and in fields outside the line.
        const TSchedaSondaggio twin =
            registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                         QStringLiteral("seconda"));
        // The customer is cut at 28 characters and "Santamaria Novella Gianpiero" is exactly that
        // long. The endings " I" and " II" fall away, so both cards have the same line.
        TSchedaSondaggio longName = registerCard(QStringLiteral("Santamaria Novella Gianpiero I"),
                                                 QStringLiteral("Taglio"));
        TSchedaSondaggio longNameTwin = registerCard(
            QStringLiteral("Santamaria Novella Gianpiero II"), QStringLiteral("Taglio"));
        const TSchedaSondaggio other =
            registerCard(QStringLiteral("ROSSI MARIO"), QStringLiteral("Revisione caldaia"));
        // The order gives the card numbers expected below, counted from 1: first 1, other 2,
        // longName 3, twin 4, longNameTwin 5.
        writeArchive(m_path, {first, other, longName, twin, longNameTwin});

        // Collects each card handed over with its number, customer and note. The note tells first
        // from twin, and the uncut customer tells the two long names apart, which their lines
        // cannot do.
        auto found = [&](const QString& line) {
            QList<QPair<qint32, QString>> cards;
            CardSearch::forEachCardWithLine(
                m_path, line, [&](const TSchedaSondaggio& r, qint32 number) {
                    cards.append({number, GetField(r.Cliente) + u'/' + GetField(r.Note)});
                });
            return cards;
        };
        using Found = QList<QPair<qint32, QString>>;
        QCOMPARE(found(CardLine::text(first)),
                 (Found{{1, u"Rossi Mario/prima"_qs}, {4, u"Rossi Mario/seconda"_qs}}));
        // Compared trimmed: blanks around the item's text do not matter.
        QCOMPARE(found(u"  "_qs + CardLine::text(other) + u"   "_qs),
                 (Found{{2, u"ROSSI MARIO/"_qs}}));
        QCOMPARE(found(CardLine::text(longNameTwin)),
                 (Found{{3, u"Santamaria Novella Gianpiero I/"_qs},
                        {5, u"Santamaria Novella Gianpiero II/"_qs}}));
        // Case counts, and a changed character finds nothing.
        QCOMPARE(found(CardLine::text(first).replace(u"Rossi"_qs, u"rossi"_qs)), Found{});
        // Ā is not in Windows-1252, so no stored card can produce it; a substitute letter must not
        // turn the line into a match.
        QCOMPARE(found(CardLine::text(first).replace(u'M', u'\u0100')), Found{});
        // Even a card with every field empty has the captions in its line, so an empty text equals
        // no line.
        QCOMPARE(found(QString()), Found{});
    }
};

QTEST_GUILESS_MAIN(TestFindSearch)
#include "tst_findsearch.moc"
