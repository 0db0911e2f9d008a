// The archive's operations as every screen uses them, on the file and on a server alike: each
// case runs once on an archive file and once on a throwaway PostgreSQL cluster.
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>
#include <memory>
#include <numeric>
#include <set>

#include "core/archive/CardStore.h"
#include "core/archive/SurveyArchive.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"
#include "support/MarkedCard.h"
#include "support/TestServer.h"

namespace {

// Joins `count` cards with consecutive marks, so an expected archive can be pieced together:
// markedBytes(0, 2) + markedBytes(3, 2) is cards 0, 1, 3, 4. A count of 0 gives an empty array,
// which is what the copy of an empty archive is compared with.
QByteArray markedBytes(int first, int count) {
    QByteArray out;
    for (int i = first; i < first + count; ++i) out += bytesOf(markedCard(i));
    return out;
}

// A card whose 881 bytes run through every byte value, zeros and Windows-1252 letters included:
// whatever a card holds must come back as it was.
TSchedaSondaggio everyByte() {
    TSchedaSondaggio card;
    auto* bytes = reinterpret_cast<unsigned char*>(&card);
    // 7 shares no factor with 256, so i * 7 cut to a byte takes 256 different values before it
    // repeats: byte 0 is 0, byte 36 is 252, byte 37 wraps to 3. The 881 bytes go through that
    // cycle more than three times.
    for (std::size_t i = 0; i < sizeof card; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
    return card;
}

// Appends what the sink receives, so the result is the same whether the archive hands its bytes
// over in one piece or in several.
QByteArray copiedOut(SurveyArchive& archive) {
    QByteArray out;
    archive.CopyOut([&](QByteArrayView bytes) { out += bytes; });
    return out;
}

// Two server blocks of 2048 cards and 104 more, so deletions and searches also meet a block that
// is only partly full.
constexpr int kNumberedCards = 4200;

// Which change a row of changeOfManyCards asks for; the row carries the plan and the bytes
// expected after it, and the switch in the test carries it out.
enum class Plan { RemoveMiddle, RemoveLast, Rewrite, Replace, Nothing, Throws };

}  // namespace

// Makes Plan known to the meta-type system, through which addColumn and QFETCH pass their values.
// The macro has to stand at global scope, so it follows the end of the namespace.
Q_DECLARE_METATYPE(Plan)

class TestArchiveKinds : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    // Replaced by init() before each row, so the archive file, whose name is fixed, and the "go"
    // file never meet one left by an earlier row.
    std::unique_ptr<QTemporaryDir> m_dir;

    // A new empty archive of the row's kind.
    QString freshLocation() {
        // Reads the row's "kind" column, so it can be called only from a test whose data function
        // declares one.
        QFETCH(QString, kind);
        if (kind == u"file")
            return m_dir->filePath(QString::fromLatin1(ArchiveSettings::kFileName));
        // An empty location stands for "no server to run on"; filled() turns it into a null
        // pointer.
        if (!m_server->problem().isEmpty()) return {};
        return m_server->freshArchive();
    }

    // The archive of `count` marked cards (from 0), filled in one change.
    std::unique_ptr<SurveyArchive> filled(int count) {
        // The result is null only when the location is empty. Callers run SKIP_WITHOUT_SERVER()
        // first, which is why they use the pointer without checking it.
        const QString location = freshLocation();
        if (location.isEmpty()) return nullptr;
        auto archive = SurveyArchive::forLocation(location);
        archive->OpenOrCreate();
        // With a count of 0 no change is made at all, and the archive stays as OpenOrCreate left
        // it.
        if (count > 0) {
            archive->ChangeMany([&](CardsChange& change) {
                change.replaceWith([&](const ByteSink& sink) { sink(markedBytes(0, count)); });
            });
        }
        // Handed over still open: the tests read and write it without another OpenOrCreate.
        return archive;
    }

    static void addKinds() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file") << QStringLiteral("file");
        QTest::newRow("server") << QStringLiteral("server");
    }

// A macro and not a function, because QSKIP returns from the function it is written in and must
// end the test itself. The do/while block keeps the fetched `kind` local, so a test may fetch its
// own. Rows of kind "file" run even when there is no server.
#define SKIP_WITHOUT_SERVER()                                                            \
    do {                                                                                 \
        QFETCH(QString, kind);                                                           \
        if (kind == u"server" && !m_server->problem().isEmpty())                         \
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem())); \
    } while (false)

private slots:
    void initTestCase() {
        // One server lasts for the whole run; rows are kept apart by asking it for a fresh archive
        // each time.
        m_server = std::make_unique<TestServer>();
    }
    void cleanupTestCase() {
        m_server.reset();
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void appendReadWriteAndCount_data() {
        addKinds();
    }
    void appendReadWriteAndCount() {
        SKIP_WITHOUT_SERVER();
        const QString location = freshLocation();
        {
            const auto archive = SurveyArchive::forLocation(location);
            archive->OpenOrCreate();
            QCOMPARE(archive->Count(), 0);
            // Append answers with the new card's number, counted from 1, while WriteAt and ReadAt
            // take an index counted from 0. So WriteAt(1, ...) below replaces card number 2.
            QCOMPARE(archive->Append(markedCard(0)), 1);
            QCOMPARE(archive->Append(markedCard(1)), 2);
            QCOMPARE(archive->Append(markedCard(2)), 3);
            archive->WriteAt(1, markedCard(7));
            archive->Close();
        }
        // A later access sees what the first one saved.
        const auto again = SurveyArchive::forLocation(location);
        // On a location that already holds an archive, OpenOrCreate must open it and keep its
        // cards: the three saved above are counted next.
        again->OpenOrCreate();
        QCOMPARE(again->Count(), 3);
        // Marks 0, 7, 2: the overwrite took the place of mark 1 and moved nothing around it.
        QCOMPARE(copiedOut(*again), markedBytes(0, 1) + markedBytes(7, 1) + markedBytes(2, 1));
        QCOMPARE(again->Append(markedCard(3)), 4);
    }

    void cardsComeBackByteForByte_data() {
        addKinds();
    }
    // One card is read back in three ways, by index, by scan and by copy, since each could alter
    // the bytes on its own.
    void cardsComeBackByteForByte() {
        SKIP_WITHOUT_SERVER();
        const auto archive = filled(0);
        const TSchedaSondaggio card = everyByte();
        QCOMPARE(archive->Append(card), 1);
        QCOMPARE(bytesOf(archive->ReadAt(0)), bytesOf(card));
        QByteArray scanned;
        archive->ScanAll([&](const TSchedaSondaggio& c, qint32) {
            scanned += bytesOf(c);
            // The callback's answer decides whether the scan goes on; true asks for the next card.
            return true;
        });
        QCOMPARE(scanned, bytesOf(card));
        QCOMPARE(copiedOut(*archive), bytesOf(card));
    }

    // Three cards have indexes 0 to 2, so 3 is the first index past the end; in an empty archive
    // that is already 0.
    void cardOutsideTheArchive_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("cards");
        QTest::addColumn<bool>("write");
        QTest::addColumn<int>("index");
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: read -1", kind) << k << 3 << false << -1;
            QTest::addRow("%s: read count", kind) << k << 3 << false << 3;
            QTest::addRow("%s: read empty archive", kind) << k << 0 << false << 0;
            QTest::addRow("%s: write count", kind) << k << 3 << true << 3;
        }
    }
    void cardOutsideTheArchive() {
        SKIP_WITHOUT_SERVER();
        QFETCH(int, cards);
        QFETCH(bool, write);
        QFETCH(int, index);
        const auto archive = filled(cards);
        // The cast gives both branches of the conditional the type void, which it needs because
        // WriteAt returns nothing and ReadAt returns a card.
        QVERIFY_THROWS_EXCEPTION(ArchiveError, write ? archive->WriteAt(index, markedCard(9))
                                                     : void(archive->ReadAt(index)));
        QVERIFY(!archive->isOpen());  // the failure ended the access
        // Needed before the copy, since the failed call closed the archive. The copy then shows
        // that the refused access left the cards as they were.
        archive->OpenOrCreate();
        QCOMPARE(copiedOut(*archive), markedBytes(0, cards));
    }

    // The save expects mark 1 and brings mark 8. A stored 1 is what was opened and a stored 8 is
    // already the result wanted, so both pass; a stored 5 is someone else's work and must be
    // refused.
    void overwriteOnlyWhatWasOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stored");  // the mark card 2 holds when the save comes
        QTest::addColumn<bool>("written");
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: unchanged", kind) << k << 1 << true;
            QTest::addRow("%s: holds the new card already", kind) << k << 8 << true;
            QTest::addRow("%s: changed by another desk", kind) << k << 5 << false;
        }
    }
    void overwriteOnlyWhatWasOpened() {
        SKIP_WITHOUT_SERVER();
        QFETCH(int, stored);
        QFETCH(bool, written);
        const auto archive = filled(3);
        // Plays the other desk: it puts the row's mark in card 2 between the opening, taken to
        // have seen mark 1, and the save.
        archive->WriteAt(1, markedCard(stored));
        const auto save = [&] { archive->WriteAtIfUnchanged(1, markedCard(1), markedCard(8)); };
        if (written) {
            save();
        } else {
            QVERIFY_THROWS_EXCEPTION(ArchiveCardChanged, save());
            archive->OpenOrCreate();
        }
        // After a refusal the other desk's card must still be there: with 5 stored, card 2 reads 5
        // and not 8.
        QCOMPARE(bytesOf(archive->ReadAt(1)), bytesOf(markedCard(written ? 8 : stored)));
        QCOMPARE(archive->Count(), 3);
    }

    void overwriteOfACardNoLongerThere_data() {
        addKinds();
    }
    void overwriteOfACardNoLongerThere() {
        SKIP_WITHOUT_SERVER();
        const auto archive = filled(2);
        // Written out instead of using QVERIFY_THROWS_EXCEPTION because the exception's card
        // number is checked too. QFAIL is reached only if nothing was thrown.
        try {
            archive->WriteAtIfUnchanged(2, markedCard(2), markedCard(8));
            QFAIL("the overwrite of a card past the last was made");
        } catch (const ArchiveCardChanged& e) {
            // The exception names the card by its number, counted from 1: index 2 is card 3.
            QCOMPARE(e.cardNumber(), 3);
        }
        archive->OpenOrCreate();
        QCOMPARE(copiedOut(*archive), markedBytes(0, 2));
    }

    // Card numbers start at 1, so a stopAt of 0 matches no card and the scan runs to the end.
    void scanVisitsInOrderAndStops_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stopAt");
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: first card", kind) << k << 1;
            QTest::addRow("%s: last card of a server block", kind) << k << 2048;
            QTest::addRow("%s: first card of the next block", kind) << k << 2049;
            QTest::addRow("%s: never", kind) << k << 0;
        }
    }
    void scanVisitsInOrderAndStops() {
        SKIP_WITHOUT_SERVER();
        QFETCH(int, stopAt);
        // More than two blocks of 2048 (4096), so a full scan crosses two block ends and finishes
        // in a partly filled block.
        constexpr int kCards = 4500;
        const auto archive = filled(kCards);
        int visited = 0;
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            ++visited;
            // Card n was filled with mark n - 1, so on visit n the number must be n and the mark n
            // - 1. A card out of place stops the scan there, leaving `visited` at its position.
            if (number != visited || markOf(card) != visited - 1) return false;
            return number != stopAt;
        });
        QCOMPARE(visited, stopAt == 0 ? kCards : stopAt);

        // A range of the same cards, across a block's end.
        QList<int> marks;
        // The range is given as a first index and a length: indexes 2040 to 2059, numbers 2041 to
        // 2060, with the block's end between 2048 and 2049. A card whose number and mark disagree
        // enters the list as -1, which shows its place in a failure.
        archive->ScanRange(2040, 20, [&](const TSchedaSondaggio& card, qint32 number) {
            marks.append(number == markOf(card) + 1 ? markOf(card) : -1);
            return true;
        });
        QList<int> expected;
        for (int i = 2040; i < 2060; ++i) expected.append(i);
        QCOMPARE(marks, expected);
        // Index 4499 exists but 4500 does not. A range that runs past the last card must throw,
        // not quietly deliver the part that is there.
        QVERIFY_THROWS_EXCEPTION(ArchiveError,
                                 archive->ScanRange(kCards - 1, 2, [](auto&&...) { return true; }));
    }

    // Rows start from marks 0 to 4. `after` holds the whole archive expected, and `changed` is
    // both what ChangeMany must return and whether its second callable must run.
    void changeOfManyCards_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<Plan>("plan");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("changed");
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: remove a card in the middle", kind)
                << k << Plan::RemoveMiddle << markedBytes(0, 2) + markedBytes(3, 2) << true;
            QTest::addRow("%s: remove the last card", kind)
                << k << Plan::RemoveLast << markedBytes(0, 4) << true;
            QTest::addRow("%s: rewrite two cards", kind)
                << k << Plan::Rewrite
                << markedBytes(9, 1) + markedBytes(1, 2) + markedBytes(9, 1) + markedBytes(4, 1)
                << true;
            QTest::addRow("%s: replace every card", kind)
                << k << Plan::Replace << markedBytes(20, 3) << true;
            QTest::addRow("%s: nothing to change", kind)
                << k << Plan::Nothing << markedBytes(0, 5) << false;
        }
    }
    void changeOfManyCards() {
        SKIP_WITHOUT_SERVER();
        QFETCH(Plan, plan);
        QFETCH(QByteArray, after);
        QFETCH(bool, changed);
        const auto archive = filled(5);
        QByteArray backup;
        bool logged = false;
        const bool made = archive->ChangeMany(
            [&](CardsChange& change) {
                QCOMPARE(change.count(), 5);
                // Taken before the plan touches anything, so the backup must hold the five
                // original cards whichever plan follows.
                change.copyOut([&](QByteArrayView bytes) { backup += bytes; });
                switch (plan) {
                    case Plan::RemoveMiddle:
                        change.remove(2);
                        break;
                    case Plan::RemoveLast:
                        change.remove(4);
                        break;
                    case Plan::Rewrite:
                        change.writeAt(0, markedCard(9));
                        // Index 3 is written twice within one change, first with a card read
                        // through the change itself. The archive must end with marks 9, 1, 2, 9,
                        // 4.
                        change.writeAt(3, change.readAt(0));
                        change.writeAt(3, markedCard(9));
                        break;
                    case Plan::Replace:
                        change.replaceWith([](const ByteSink& sink) {
                            // In pieces that split cards, as a backup file is read.
                            const QByteArray bytes = markedBytes(20, 3);
                            // Three cards are 2643 bytes. The first piece holds one card and 119
                            // bytes of the second; the other 1643 bytes bring its remaining 762
                            // and the third card. The receiver has to join the pieces before it
                            // cuts them into cards.
                            sink(bytes.first(1000));
                            sink(bytes.sliced(1000));
                        });
                        break;
                    case Plan::Nothing:
                    case Plan::Throws:
                        break;
                }
            },
            [&] { logged = true; });
        // A plan that edits nothing must return false and leave the second callable uncalled, so
        // no log line appears for a change that did not happen.
        QCOMPARE(made, changed);
        QCOMPARE(logged, changed);
        QCOMPARE(backup, markedBytes(0, 5));
        QCOMPARE(copiedOut(*archive), after);
        // A card takes 881 bytes, so the expected bytes also give the count: four cards are 3524
        // bytes.
        QCOMPARE(archive->Count(), qint32(after.size() / 881));
    }

    // Deletions anywhere, one after another: every way of reading the archive gives each card
    // left the number it has once the deleted ones are gone, and what comes after (an
    // overwrite, a save, another deletion, a new access) goes where those numbers say.
    void deletionsKeepTheNumbering_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QList<int>>("deleted");  // card numbers, each in the archive of then
        constexpr int kLast = kNumberedCards;
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: the first card", kind) << k << QList<int>{1};
            QTest::addRow("%s: the first card three times", kind) << k << QList<int>{1, 1, 1};
            // Each number counts in the archive left by the deletions before it. Here the cards
            // that go were first numbered 30, 3, 13, 14, 4004 and 33: after four deletions below
            // it, the old card 33 is number 29.
            QTest::addRow("%s: scattered, some twice", kind)
                << k << QList<int>{30, 3, 12, 12, 4000, 29};
            // Removes the cards first numbered 2049, 2048 and 2047, then 2053, which by then has
            // moved down three places to 2050.
            QTest::addRow("%s: across a server block's end", kind)
                << k << QList<int>{2049, 2048, 2047, 2050};
            QTest::addRow("%s: the last, then the one before", kind)
                << k << QList<int>{kLast, kLast - 1};
            // The numbers are 4197, 4197, 4196, 4196, 4196. Together they remove the original
            // cards 4196 to 4200, and the last deletion takes what is then the final card.
            QTest::addRow("%s: near the end, then up to the end", kind)
                << k << QList<int>{kLast - 3, kLast - 3, kLast - 4, kLast - 4, kLast - 4};
        }
    }
    void deletionsKeepTheNumbering() {
        SKIP_WITHOUT_SERVER();
        QFETCH(QList<int>, deleted);
        const auto archive = filled(kNumberedCards);
        // The model the archive is checked against: marks[n - 1] is the mark that card number n
        // must carry. Whatever changes the archive below must change this vector in the same way.
        std::vector<int> marks(kNumberedCards);
        std::iota(marks.begin(), marks.end(), 0);
        // Takes a card number and removes that card from archive and model alike. Each deletion is
        // a ChangeMany of its own, so the next number already refers to the shorter archive.
        const auto remove = [&](int number) {
            archive->ChangeMany([&](CardsChange& change) { change.remove(number - 1); });
            marks.erase(marks.begin() + (number - 1));
        };
        for (const int number : deleted) remove(number);

        // Takes the archive as a parameter so that a second access can be checked too, and reads
        // `marks` by reference, so each call compares with the model as it stands at that moment.
        const auto checkEveryWay = [&](SurveyArchive& a) {
            const int count = int(marks.size());
            QCOMPARE(a.Count(), count);
            // Mismatches are counted and compared after the scan, because a failing QCOMPARE does
            // a plain return, which a callback that must answer true or false cannot contain.
            int wrong = 0;
            int visited = 0;
            a.ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
                if (number != visited + 1 || markOf(card) != marks[std::size_t(visited)]) ++wrong;
                ++visited;
                return true;
            });
            QCOMPARE(visited, count);
            QCOMPARE(wrong, 0);
            QList<int> range;
            a.ScanRange(2040, 20, [&](const TSchedaSondaggio& card, qint32 number) {
                // A card that does not carry its number's mark enters the list negated, so a
                // failure shows which number was wrong.
                range.append(marks[std::size_t(number - 1)] == markOf(card) ? number : -number);
                return true;
            });
            QList<int> expectedRange;
            for (int n = 2041; n <= 2060; ++n) expectedRange.append(n);
            QCOMPARE(range, expectedRange);

            // A search the server makes on its index, and one it makes on the cards.
            CardConditions contains;
            // The note reads "scheda " and then the mark, so this text is found where the mark
            // begins with 4: 4, 40 to 49, 400 to 499, 4000 to 4199. "scheda 14" does not contain
            // it. The expected list below applies the same rule to the model.
            contains.addContains(campoLayout(Campo::Note), QByteArray("scheda 4"));
            QList<int> found;
            QList<int> expected;
            a.ScanAllWhere(contains, [&](const TSchedaSondaggio& card, qint32 number) {
                found.append(marks[std::size_t(number - 1)] == markOf(card) ? number : -number);
                return true;
            });
            for (int i = 0; i < count; ++i) {
                if (QString::number(marks[std::size_t(i)]).startsWith(u'4')) expected.append(i + 1);
            }
            QCOMPARE(found, expected);
            // A card number, not an index, hence the - 1 when its mark is looked up. Marks are
            // distinct in the model, so the search for the whole text must find this one card.
            const int middle = count / 2;
            CardConditions equals;
            equals.addTrimmedEquals(
                campoLayout(Campo::Note),
                QStringLiteral("scheda %1").arg(marks[std::size_t(middle - 1)]).toLatin1());
            found.clear();
            a.ScanAllWhere(equals, [&](const TSchedaSondaggio&, qint32 number) {
                found.append(number);
                return true;
            });
            QCOMPARE(found, QList<int>{middle});

            // The lines of a list, one statement for the server.
            const std::vector<qint32> wanted = {count, 1, 0, middle, count + 1, 31};
            QList<int> lines;
            a.ReadNumbered(wanted, [&](qsizetype i, const TSchedaSondaggio* card) {
                lines.append(card ? markOf(*card) : -1 - int(i));
            });
            // Five lines for six numbers. The 0 at position 2 produces no call, while count + 1 at
            // position 4 is reported with a null card and recorded as -1 - 4 = -5. The others come
            // in the order asked, not in the archive's order.
            QCOMPARE(lines, (QList<int>{marks.back(), marks.front(), marks[std::size_t(middle - 1)],
                                        -5, marks[30]}));
            for (const int index : {0, 28, 2046, count - 1})
                QCOMPARE(markOf(a.ReadAt(index)), marks[std::size_t(index)]);
        };
        checkEveryWay(*archive);

        // Succeeds only if index 28 really holds the card the model says, so the save itself
        // proves the numbering after the deletions.
        archive->WriteAtIfUnchanged(28, markedCard(marks[28]), markedCard(9000));
        marks[28] = 9000;
        // marks[28] is now 9000, but index 29 holds the next card, so the expected card does not
        // match and the save must be refused.
        QVERIFY_THROWS_EXCEPTION(ArchiveCardChanged, archive->WriteAtIfUnchanged(
                                                         29, markedCard(marks[28]), markedCard(1)));
        archive->OpenOrCreate();
        // The new number must follow the cards left and not those ever stored: with 4199 left, the
        // next is 4200.
        QCOMPARE(archive->Append(markedCard(9001)), qint32(marks.size() + 1));
        marks.push_back(9001);
        // A deletion near the start moves down both the overwritten card, from number 29 to 28,
        // and the one just appended.
        remove(2);
        checkEveryWay(*archive);
        QByteArray expectedBytes;
        for (const int mark : marks) expectedBytes += bytesOf(markedCard(mark));
        QCOMPARE(copiedOut(*archive), expectedBytes);

        // A second access has only what is stored to go by, so its numbering must agree with the
        // model without help from the first one's state.
        const auto again = SurveyArchive::forLocation(archive->location());
        again->OpenOrCreate();
        checkEveryWay(*again);
    }

    // A plan that throws leaves the archive as it was; once the change is committed, a step
    // after it that throws (the log's line) undoes nothing.
    void failedChangeLeavesTheArchive_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("inPlan");
        for (const char* kind : {"file", "server"}) {
            const QString k = QString::fromLatin1(kind);
            QTest::addRow("%s: the plan throws", kind) << k << true;
            QTest::addRow("%s: the step after the commit throws", kind) << k << false;
        }
    }
    void failedChangeLeavesTheArchive() {
        SKIP_WITHOUT_SERVER();
        QFETCH(bool, inPlan);
        const auto archive = filled(4);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, archive->ChangeMany(
                                                         [&](CardsChange& change) {
                                                             // Later steps of a plan use the numbering its
                                                             // earlier ones left: with card 0 gone the marks are
                                                             // 1, 2, 3, so index 1 is mark 2, and the result is
                                                             // 1, 9, 3.
                                                             change.remove(0);
                                                             change.writeAt(1, markedCard(9));
                                                             if (inPlan)
                                                                 throw std::runtime_error("plan");
                                                         },
                                                         [] { throw std::runtime_error("log"); }));
        archive->OpenOrCreate();
        const QByteArray changed =
            bytesOf(markedCard(1)) + bytesOf(markedCard(9)) + bytesOf(markedCard(3));
        QCOMPARE(copiedOut(*archive), inPlan ? markedBytes(0, 4) : changed);
        // The number given shows which state was kept: 5 after the original four cards, 4 after
        // the three of the committed change.
        QCOMPARE(archive->Append(markedCard(4)), inPlan ? 5 : 4);
    }

    void registerMovesAndSaves_data() {
        addKinds();
    }
    void registerMovesAndSaves() {
        SKIP_WITHOUT_SERVER();
        const QString location = freshLocation();
        const CardStore store(location);
        // On a location where nothing has been saved yet, browsing must report an empty archive
        // instead of failing.
        QVERIFY(store.browse(CardStore::Move::Last, std::nullopt).empty);
        // Without a number the card is saved as a new one, and the answer carries the number it
        // was given.
        QCOMPARE(store.save(markedCard(0), std::nullopt).number, 1);
        QCOMPARE(store.save(markedCard(1), std::nullopt).number, 2);
        const CardStore::Browsed last = store.browse(CardStore::Move::Last, std::nullopt);
        QVERIFY(last.card);
        QCOMPARE(last.card->number, 2);
        // Number 2 is the last card, so there is nothing to move on to and no card comes back.
        QVERIFY(!store.browse(CardStore::Move::Next, 2).card);
        // last.card is the card as it was read, mark 1 at number 2; it tells the store both where
        // to write and what it should still find there.
        const CardStore::Saved saved = store.saveIfUnchanged(markedCard(5), last.card);
        QCOMPARE(int(saved.outcome), int(CardStore::Saved::Outcome::Overwritten));
        // last.card still holds mark 1 while the archive now has mark 5, so the same opened card
        // cannot be used for a second save.
        QVERIFY_THROWS_EXCEPTION(ArchiveCardChanged,
                                 store.saveIfUnchanged(markedCard(6), last.card));
        QCOMPARE(bytesOf(store.read(2).record), bytesOf(markedCard(5)));
        QCOMPARE(store.count(), 2);
    }

    // Several desks save new cards at once: every card is kept, under distinct consecutive
    // numbers, each the number its desk was told.
    void desksAppendAtOnce_data() {
        addKinds();
    }
    void desksAppendAtOnce() {
        SKIP_WITHOUT_SERVER();
        const QString location = freshLocation();
        // Written only after all the desks have started, as the common signal for them to begin.
        const QString go = m_dir->filePath(QStringLiteral("go"));
        constexpr int kDesks = 3;
        constexpr int kEach = 60;
        std::vector<std::unique_ptr<QProcess>> desks;
        for (int d = 0; d < kDesks; ++d) {
            desks.push_back(std::make_unique<QProcess>());
            // Marks start at d * 1000, so the desks write 0 to 59, 1000 to 1059 and 2000 to 2059.
            // No mark can come from two desks, and a mark alone identifies a card.
            desks.back()->start(QStringLiteral(APPENDER_PATH),
                                {location, QString::number(d * 1000), QString::number(kEach), go});
            QVERIFY(desks.back()->waitForStarted());
        }
        QVERIFY(writeFile(go, "go"));
        std::map<int, int> told;  // mark -> number
        for (auto& desk : desks) {
            QVERIFY(desk->waitForFinished(120000));
            QCOMPARE(desk->exitCode(), 0);
            for (const QByteArray& line : desk->readAllStandardOutput().split('\n')) {
                // A desk's line is "mark number". The empty piece after the final newline has one
                // part and is passed over.
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() == 2) told[parts[0].toInt()] = parts[1].toInt();
            }
        }
        QCOMPARE(int(told.size()), kDesks * kEach);
        const auto archive = SurveyArchive::forLocation(location);
        archive->OpenOrCreate();
        QCOMPARE(archive->Count(), kDesks * kEach);
        std::set<int> seen;
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            const int mark = markOf(card);
            // A mark enters the set only if its card stands under the number the desk was told.
            // With 180 cards counted and 180 distinct marks here, none is lost, doubled or told a
            // wrong number.
            if (told.count(mark) && told[mark] == number) seen.insert(mark);
            return true;
        });
        QCOMPARE(int(seen.size()), kDesks * kEach);
    }

    // The server stops while a desk saves and comes back: every card the desk was told saved
    // is there, under the number it was told, and no card is there twice.
    void serverStoppedDuringSaves() {
        // This test has no data rows, hence no "kind" column for SKIP_WITHOUT_SERVER() to fetch;
        // it makes the same check itself.
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        const QString location = m_server->freshArchive();
        const QString go = m_dir->filePath(QStringLiteral("go"));
        constexpr int kCards = 400;
        QProcess desk;
        // Only here is the desk started with --retry: it must outlast the stop and still finish
        // with exit code 0.
        desk.start(QStringLiteral(APPENDER_PATH),
                   {location, QStringLiteral("0"), QString::number(kCards), go,
                    QStringLiteral("--retry")});
        QVERIFY(desk.waitForStarted());
        QVERIFY(writeFile(go, "go"));
        // Gathers the output across polls: readAllStandardOutput empties the buffer, so what one
        // poll reads must be kept for the next. The stop comes after 20 lines of 400, leaving most
        // of the saves still to be made.
        QByteArray out;
        // Stopped once the desk is well under way.
        QTRY_VERIFY_WITH_TIMEOUT((out += desk.readAllStandardOutput()).count('\n') >= 20, 60000);
        QVERIFY(m_server->stop(true));
        // Keeps the server down for a moment, so that the desk has time to run into the outage
        // before the restart.
        QTest::qWait(300);
        QVERIFY(m_server->start());
        QVERIFY(desk.waitForFinished(120000));
        QCOMPARE(desk.exitCode(), 0);
        // Adds what the desk printed after the last poll; without it the later cards would be
        // missing from `told`.
        out += desk.readAllStandardOutput();

        std::map<int, int> told;  // mark -> number
        for (const QByteArray& line : out.split('\n')) {
            const QList<QByteArray> parts = line.split(' ');
            if (parts.size() == 2) told[parts[0].toInt()] = parts[1].toInt();
        }
        QCOMPARE(int(told.size()), kCards);
        const auto archive = SurveyArchive::forLocation(location);
        archive->OpenOrCreate();
        // Catches a card saved twice, once before the stop and again on a retry: the map has one
        // entry per mark and would still hold 400, but the archive would count 401.
        QCOMPARE(archive->Count(), kCards);
        std::set<int> marks;
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
            const int mark = markOf(card);
            if (told.count(mark) && told[mark] == number) marks.insert(mark);
            return true;
        });
        QCOMPARE(int(marks.size()), kCards);
    }
};

// Runs with a QCoreApplication, so no display is needed, while QProcess and the timed waits still
// get their event loop. The moc include that follows is needed because the Q_OBJECT class is
// defined in a .cpp.
QTEST_GUILESS_MAIN(TestArchiveKinds)
#include "tst_archivekinds.moc"
