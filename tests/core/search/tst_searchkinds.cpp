// The find, the recontact list and the summaries on the file and on a server: the server tests
// the cards itself, and must list exactly the cards the file lists, in the same order. The
// cards hold what a looser test would get wrong: A-Z in both cases, accented letters, bytes from
// 0x80, LIKE's wildcards, text kept beyond a field's length byte, a length byte beyond the
// field's room, a zero byte.
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/archive/SurveyArchive.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/search/CardSearch.h"
#include "core/settings/ArchiveSettings.h"
#include "core/summary/SummaryBuilder.h"
#include "support/TestServer.h"

namespace {

// Writes the field's length byte and bytes as stored; `beyond` goes into the room after them,
// where it is not part of the field. `length` stands in for the length byte when given.
void put(TSchedaSondaggio& card, Campo field, const QByteArray& bytes,
         const QByteArray& beyond = {}, int length = -1) {
    // A field is stored as one length byte at the layout's offset, followed by `capacity` bytes of
    // room. The helper writes these raw bytes itself, because the cases below need fields whose
    // length byte and contents disagree.
    const CampoLayout& layout = campoLayout(field);
    char* p = reinterpret_cast<char*>(&card) + layout.offset;
    // fixture() puts some fields twice, first a default and then the card's own value, so the
    // whole room is cleared first. Without this, putting " S" over "No" and similar cases could
    // leave bytes of the earlier value behind the new one.
    std::memset(p + 1, 0, std::size_t(layout.capacity));
    const QByteArray room = bytes + beyond;
    // The copy is cut at the capacity, so a long text with its `beyond` part cannot run into the
    // next field.
    std::memcpy(p + 1, room.constData(),
                std::size_t(std::min<qsizetype>(room.size(), layout.capacity)));
    // Only `bytes` counts towards the length: put(card, Campo::Cliente, "Anna", "nascosto") stores
    // 4, and "nascosto" lies in the room outside the field. A given `length` such as 200 or 255 is
    // stored as that byte, whatever the text measures.
    p[0] = char(length >= 0 ? length : bytes.size());
}

// Card n of the tests is cards[n - 1] here. The expected numbers, averages and stops further down
// are worked out from these values, so changing a card means going through all the data tables
// again.
QList<TSchedaSondaggio> fixture() {
    QList<TSchedaSondaggio> cards(10);
    for (int i = 0; i < cards.size(); ++i) {
        TSchedaSondaggio& card = cards[i];
        put(card, Campo::OraRit, "#" + QByteArray::number(i + 1));  // names the card in its line
        // Defaults that a card keeps unless it is put again below: a date in the middle of March,
        // product score 6, employee score 7 and no recontact. The averages in summary_data() count
        // on them.
        put(card, Campo::DataRit, "15/03/2025");
        put(card, Campo::GradPro, "6");
        put(card, Campo::GradDip, "7");
        put(card, Campo::Ricontatta, "No");
    }
    put(cards[0], Campo::Cliente, "Mario ROSSI");
    put(cards[0], Campo::Prodotto, "Revisione Auto");
    put(cards[0], Campo::Dipendente, "Luca Romano");
    put(cards[0], Campo::DataRit, "01/03/2025");
    put(cards[0], Campo::GradPro, "7");
    // 0xEC is the small ì of Windows-1252. The recontact flag is this exact pair of bytes, and the
    // other cards hold near misses of it.
    put(cards[0], Campo::Ricontatta, "S\xEC");

    // 0xC8 is È and 0xE8, on the next card, is è. Only A-Z is matched in any case, so a filter
    // with one of these letters must find one card and not the other.
    put(cards[1], Campo::Cliente, "\xC8lena Bianchi");
    put(cards[1], Campo::Prodotto, "revisione");
    put(cards[1], Campo::Dipendente, "ROMANO Paola");
    put(cards[1], Campo::DataRit, "31/03/2025");
    put(cards[1], Campo::GradPro, "9");
    // The length byte says 200 for a two-byte text. The reader has to stop at the field's room and
    // still find the flag, as recontact() expects card 2.
    put(cards[1], Campo::Ricontatta, "S\xEC", {}, 200);

    put(cards[2], Campo::Cliente, "\xE8lena Verdi");
    put(cards[2], Campo::Prodotto, "Tagliando");
    put(cards[2], Campo::DataRit, "28/02/2025");
    put(cards[2], Campo::Ricontatta, "S\xCC");

    // This card and the next form a pair. If LIKE took its wildcards from the filter, "100%" would
    // also find "1000 sconto a b", "o_a" would also find "sconto a", and "\b" would be read as a
    // plain b.
    put(cards[3], Campo::Cliente, "100% sconto_a\\b");
    put(cards[3], Campo::Prodotto, "REVISIONE freni");
    put(cards[3], Campo::DataRit, "01/04/2025");
    put(cards[3], Campo::Ricontatta, "Si");
    put(cards[3], Campo::Email, "Info@Example.IT");

    put(cards[4], Campo::Cliente, "1000 sconto a b");
    // Contains "rev" but not "revisione", which keeps the short and the long product filter apart.
    put(cards[4], Campo::Prodotto, "Revisore");
    put(cards[4], Campo::Ricontatta, "s\xEC");

    put(cards[5], Campo::Cliente, "caf\xE9 \x80\xFF");
    // The extra 0x01 must not keep the card out of the recontact list: recontact() expects card 6.
    // The small s of the card before does keep that one out.
    put(cards[5], Campo::Ricontatta, "S\xEC\x01");

    put(cards[6], Campo::Cliente, "Anna", "nascosto");
    // Read past its length byte, the product would say "Revisione"; read correctly it is "Rev",
    // found by "rev" alone.
    put(cards[6], Campo::Prodotto, "Rev", "isione");

    // The text is 50 bytes and the length byte 255. Its end, "xfINE", must still be found.
    put(cards[7], Campo::Cliente, QByteArray(46, 'x') + "fINE", {}, 255);

    put(cards[8], Campo::Cliente, " dal  Verme ");
    // The field is the two bytes " S", which trim to "S". Counting the byte behind them would make
    // it the flag.
    put(cards[8], Campo::Ricontatta, " S", "\xEC");

    // The size is given because a plain literal would end at the zero byte and lose "cd".
    put(cards[9], Campo::Cliente, QByteArray("ab\0cd", 5));
    put(cards[9], Campo::TelCel, "333 1234567");
    return cards;
}

// The cards lie one after another in the list, so a run of them can be handed over as one block of
// `count` whole records.
QByteArray bytesOf(const QList<TSchedaSondaggio>& cards, int first, int count) {
    return QByteArray(reinterpret_cast<const char*>(cards.constData() + first),
                      qsizetype(count) * qsizetype(sizeof(TSchedaSondaggio)));
}

// The fixture written through every way a card reaches an archive: a whole replacement, appends,
// an overwrite, a checked overwrite and a change of many cards.
void fill(SurveyArchive& archive, const QList<TSchedaSondaggio>& cards) {
    archive.OpenOrCreate();
    // The first six cards go in as a replacement of the whole contents.
    archive.ChangeMany([&](CardsChange& change) {
        change.replaceWith([&](const ByteSink& sink) { sink(bytesOf(cards, 0, 6)); });
    });
    // Cards 7 to 10 are appended, but the ninth goes in as a copy of the first, so that the change
    // of many cards below has something real to put right.
    for (int i = 6; i < cards.size(); ++i) archive.Append(i == 8 ? cards[0] : cards[i]);
    const TSchedaSondaggio placeholder = cards[0];
    // Positions count from 0 here, while the scans report numbers from 1. A different card is
    // written first, so that the write after it changes the stored bytes and whatever is searched
    // beside them; a stale search copy would then show up in find().
    archive.WriteAt(2, placeholder);
    archive.WriteAt(2, cards[2]);
    archive.WriteAt(4, placeholder);
    // The checked overwrite takes the card believed to be stored, here the placeholder written
    // just before, and then the new one. Were the first not what is stored, the fixture would not
    // come out as expected.
    archive.WriteAtIfUnchanged(4, placeholder, cards[4]);
    archive.ChangeMany([&](CardsChange& change) { change.writeAt(8, cards[8]); });
    archive.Close();
}

using Numbers = QList<qint32>;

QStringList linesOf(const CardLines& lines) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) out << lines.text(i);
    return out;
}

}  // namespace

Q_DECLARE_METATYPE(IndexKind)
Q_DECLARE_METATYPE(CardConditions)

class TestSearchKinds : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Made in initTestCase(). Its problem() text is empty when the server can be used, and
    // otherwise gives the reason shown when the tests are skipped.
    std::unique_ptr<TestServer> m_server;
    // The cards as they must come back, in archive order.
    QList<TSchedaSondaggio> m_cards;
    QStringList m_locations;  // the file, then the server when there is one

    // Turns card numbers, counted from 1, into the lines those cards should give.
    QStringList expectedLines(const Numbers& numbers) const {
        QStringList out;
        for (qint32 n : numbers) out << CardLine::text(m_cards[n - 1]);
        return out;
    }

    // Must be the last call of a test. QSKIP leaves only this function, and by then the file has
    // been checked, so a run without a server still fails when the file's results are wrong.
    void skipWithoutServer() {
        if (m_locations.size() < 2)
            QSKIP(qPrintable(QStringLiteral("file only, no test server: ") + m_server->problem()));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_cards = fixture();
        m_locations << m_dir.filePath(QString::fromLatin1(ArchiveSettings::kFileName));
        m_server = std::make_unique<TestServer>();
        if (m_server->problem().isEmpty()) m_locations << m_server->freshArchive();
        // Both archives are filled in the same way, once for the whole run. The tests below only
        // read them, so they can share them in any order.
        for (const QString& location : m_locations) {
            const auto archive = SurveyArchive::forLocation(location);
            fill(*archive, m_cards);
        }
    }

    // Each row gives filters in the form "Field=text" and the numbers of the cards they must find,
    // in archive order.
    void find_data() {
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<Numbers>("expected");
        const auto row = [](const char* name, QStringList filters, Numbers expected) {
            QTest::newRow(name) << filters << expected;
        };
        const Numbers every{1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        row("no filter", {}, every);
        // A text of blanks is no condition at all, so all ten cards are expected, not those
        // holding three blanks.
        row("blank filter", {QStringLiteral("Cliente=   ")}, every);
        row("A-Z in any case", {QStringLiteral("Cliente=rOsSi")}, {1});
        row("capital accented letter", {QStringLiteral("Cliente=\u00C8lena")}, {2});
        row("small accented letter", {QStringLiteral("Cliente=\u00E8LENA")}, {3});
        row("accented small is not capital", {QStringLiteral("Cliente=CAF\u00C9")}, {});
        row("accented letter", {QStringLiteral("Cliente=caf\u00E9")}, {6});
        // The filter is Unicode and the cards are Windows-1252: the euro sign must become the byte
        // 0x80 before it is compared.
        row("euro byte 0x80", {QStringLiteral("Cliente=\u20AC")}, {6});
        row("byte 0xFF", {QStringLiteral("Cliente=\u00FF")}, {6});
        row("percent is a plain byte", {QStringLiteral("Cliente=100%")}, {4});
        row("percent alone", {QStringLiteral("Cliente=%")}, {4});
        row("underscore is a plain byte", {QStringLiteral("Cliente=o_a")}, {4});
        row("backslash is a plain byte", {QStringLiteral("Cliente=\\b")}, {4});
        // The ends are trimmed but the two blanks inside stay, so "dal  VERME" matches " dal
        // Verme " while the next row, with one blank, does not.
        row("filter trimmed, blanks inside kept", {QStringLiteral("Cliente=  dal  VERME  ")}, {9});
        row("one blank is not two", {QStringLiteral("Cliente=dal verme")}, {});
        row("longer than the field", {QStringLiteral("TelCel=333 1234567 333 1234567 333")}, {});
        row("longer than the text", {QStringLiteral("DataRit=15/03/2025 e poi")}, {});
        // A letter the cards cannot hold must find nothing. Dropping it, or dropping the filter,
        // would list cards.
        row("not in Windows-1252", {QStringLiteral("Cliente=\u03A9")}, {});
        row("text beyond the length byte", {QStringLiteral("Cliente=nascosto")}, {});
        row("text before the length byte's end", {QStringLiteral("Cliente=anna")}, {7});
        row("length byte beyond the room", {QStringLiteral("Cliente=xfine")}, {8});
        // "cd" stands behind the zero byte, so a search that ends the text at a zero would miss
        // card 10.
        row("zero byte in the field", {QStringLiteral("Cliente=cd")}, {10});
        row("one filter", {QStringLiteral("Prodotto=REVISIONE")}, {1, 2, 4});
        // Several filters must all hold: cards 1, 2 and 4 have the product, and only card 1 has
        // the customer as well.
        row("two filters", {QStringLiteral("Prodotto=revisione"), QStringLiteral("Cliente=rossi")},
            {1});
        row("two filters, one missing",
            {QStringLiteral("Prodotto=revisione"), QStringLiteral("Cliente=verdi")}, {});
        row("two filters, one blank", {QStringLiteral("Prodotto=rev"), QStringLiteral("Note= ")},
            {1, 2, 4, 5, 7});
    }
    // Checks each row in two ways: through the listing, which gives lines, and through the
    // archive's own scan with the same conditions, which gives whole cards and numbers.
    void find() {
        QFETCH(QStringList, filters);
        QFETCH(Numbers, expected);
        const CardSearch::FilterArguments arguments = CardSearch::filterArguments(filters);
        QVERIFY(arguments.ok());
        const CardSearch::CardFilters cardFilters(arguments.texts);
        for (const QString& location : m_locations) {
            CardLines lines;
            CardSearch::listMatchingCards(location, cardFilters, lines);
            QCOMPARE(linesOf(lines), expectedLines(expected));
            // The scan hands over the cards with their own numbers.
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            Numbers numbers;
            archive->ScanAllWhere(cardFilters.conditions(),
                                  [&](const TSchedaSondaggio& card, qint32 number) {
                                      // All bytes of the card are compared, the room behind short
                                      // texts included. A card that differs is noted with a
                                      // negative number, so the failed comparison shows which one
                                      // it was.
                                      if (std::memcmp(&card, &m_cards[number - 1], sizeof card))
                                          numbers << -number;
                                      else
                                          numbers << number;
                                      return true;
                                  });
            // Closed before comparing, because a failed QCOMPARE leaves the function at once.
            archive->Close();
            QCOMPARE(numbers, expected);
        }
        skipWithoutServer();
    }

    void recontact() {
        for (const QString& location : m_locations) {
            CardLines lines;
            CardSearch::listCardsToRecontact(location, lines);
            // Card 1 holds the plain flag, card 2 has it under a length byte of 200 and card 6 has
            // a 0x01 after it. "S\xCC", "Si", "s\xEC" and " S" are not the flag.
            QCOMPARE(linesOf(lines), expectedLines({1, 2, 6}));
        }
        skipWithoutServer();
    }

    void scanStopsWhenTold() {
        // A part of the archive, stopped at the second card that meets the conditions.
        CardSearch::FilterTexts texts;
        // The texts are kept by filter position, not by field, so the position is looked up.
        // Filters left empty set no condition.
        texts[std::size_t(CardSearch::filterOfField(u"Prodotto"))] = QStringLiteral("rev");
        const CardSearch::CardFilters filters(texts);
        for (const QString& location : m_locations) {
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            Numbers numbers;
            // "rev" meets cards 1, 2, 4, 5 and 7. Starting from 1 leaves out the first card, so
            // the start counts from 0.
            archive->ScanRangeWhere(1, 8, filters.conditions(),
                                    [&](const TSchedaSondaggio&, qint32 number) {
                                        numbers << number;
                                        // After card 2 the count is 1 and the scan goes on; after
                                        // card 4 it is 2 and the answer is false, so cards 5 and 7
                                        // must not arrive.
                                        return numbers.size() < 2;
                                    });
            archive->Close();
            QCOMPARE(numbers, Numbers({2, 4}));
        }
        skipWithoutServer();
    }

    void conditionsTheServerDoesNotSearch_data() {
        QTest::addColumn<CardConditions>("conditions");
        QTest::addColumn<Numbers>("expected");
        // The server keeps no lowered copy of the e-mail address: the desk tests it.
        CardConditions email;
        email.addContains(campoLayout(Campo::Email), QByteArray("example.it"));
        email.addContains(campoLayout(Campo::Prodotto), QByteArray("revisione"));
        QTest::newRow("a field no filter searches") << email << Numbers{4};
        // Beside a searched field, a whole field is compared on the desk.
        CardConditions flagged;
        flagged.addContains(campoLayout(Campo::Prodotto), QByteArray("revisione"));
        // Of the cards 1, 2 and 4 with this product, card 4 says "Si" and falls out when the whole
        // field is compared.
        flagged.addTrimmedEquals(campoLayout(Campo::Ricontatta), QByteArray("S\xEC"));
        QTest::newRow("a searched field and a whole field") << flagged << Numbers{1, 2};
    }
    void conditionsTheServerDoesNotSearch() {
        QFETCH(CardConditions, conditions);
        QFETCH(Numbers, expected);
        for (const QString& location : m_locations) {
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            Numbers numbers;
            archive->ScanAllWhere(conditions, [&](const TSchedaSondaggio&, qint32 number) {
                numbers << number;
                return true;
            });
            archive->Close();
            QCOMPARE(numbers, expected);
        }
        skipWithoutServer();
    }

    void summary_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<Numbers>("expected");
        QTest::addColumn<QString>("average");
        const IndexKind products = IndexKind::ProdottiServizi;
        // Cards 1 and 2 are dated exactly on the two edges. Their product scores are 7 and 9, so
        // the average is 8.
        QTest::newRow("both edges in")
            << products << QStringLiteral("revisione") << QStringLiteral("01/03/2025")
            << QStringLiteral("31/03/2025") << Numbers{1, 2} << QStringLiteral("8,00");
        QTest::newRow("both edges out")
            << products << QStringLiteral("REVISIONE") << QStringLiteral("02/03/2025")
            << QStringLiteral("30/03/2025") << Numbers{} << QStringLiteral("0,00");
        // One day more takes in card 4, dated 01/04/2025: (7 + 9 + 6) / 3 = 7,33. The blanks
        // around the search text must be trimmed.
        QTest::newRow("the day after")
            << products << QStringLiteral(" Revisione ") << QStringLiteral("01/03/2025")
            << QStringLiteral("01/04/2025") << Numbers{1, 2, 4} << QStringLiteral("7,33");
        // For employees the average comes from the other score, which both cards keep at the
        // default 7; the product scores would give 8,00.
        QTest::newRow("employees")
            << IndexKind::Dipendenti << QStringLiteral("romano") << QStringLiteral("01/03/2025")
            << QStringLiteral("31/03/2025") << Numbers{1, 2} << QStringLiteral("7,00");
        QTest::newRow("not in Windows-1252")
            << products << QStringLiteral("\u03A9") << QStringLiteral("01/01/2025")
            << QStringLiteral("31/12/2025") << Numbers{} << QStringLiteral("0,00");
        // Card 3 is in February and card 4 in April. The other eight give (7 + 9 + 6 x 6) / 8 = 52
        // / 8 = 6,50.
        QTest::newRow("no search text")
            << products << QString() << QStringLiteral("01/03/2025") << QStringLiteral("31/03/2025")
            << Numbers{1, 2, 5, 6, 7, 8, 9, 10} << QStringLiteral("6,50");
    }
    void summary() {
        QFETCH(IndexKind, kind);
        QFETCH(QString, search);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(Numbers, expected);
        QFETCH(QString, average);
        for (const QString& location : m_locations) {
            const Summary::Result result = Summary::build(kind, location, {search, start, end});
            QVERIFY(result.complete);
            QCOMPARE(linesOf(result.lines), expectedLines(expected));
            QCOMPARE(result.averageText, average);
        }
        skipWithoutServer();
    }
};

QTEST_GUILESS_MAIN(TestSearchKinds)
#include "tst_searchkinds.moc"
