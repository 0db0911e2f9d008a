// The lists built from a whole scan of the archive (find, every card, the export grid) against
// the same cards read one by one with ReadAt: the same lines and rows, in archive order, for
// archives on both sides of the scan's block size, with and without a partial card at the end,
// whether the archive is read in one part or in several at once. A failure in any part leaves
// the lines of the cards before it, as a scan from first to last would. And the substring test
// of the filters against the plain way of lowering a copy first.
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include "core/export/SurveyRows.h"
#include "core/record/SampleCards.h"
#include "core/search/CardLine.h"
#include "core/search/CardSearch.h"
#include "support/FindTestCards.h"

namespace {

constexpr int kBlock = TArchivioSondaggi::kScanBlockRecords;

QByteArray loweredAZ(QByteArrayView bytes) {
    QByteArray out = bytes.toByteArray();
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c + 32);
    }
    return out;
}

// The cards written one by one: sample cards, every fifth with a customer that the two-filter
// search below finds.
bool writeSampleArchive(const QString& path, int cards, int tail) {
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) {
        TSchedaSondaggio card = sampleCard(quint64(i));
        if (i % 5 == 0) PutField(card.Cliente, QStringLiteral("ROSSI Niccolò %1").arg(i));
        bytes.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    bytes += QByteArray(tail, '\x7f');
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

QList<TSchedaSondaggio> readOneByOne(const QString& path) {
    QList<TSchedaSondaggio> cards;
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    const qint32 count = archive.Count();
    for (qint32 i = 0; i < count; ++i) cards << archive.ReadAt(i);
    archive.Close();
    return cards;
}

QStringList texts(const CardLines& lines) {
    QStringList out;
    for (qsizetype i = 0; i < lines.size(); ++i) out << lines.text(i);
    return out;
}

}  // namespace

class TestScanLists : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void listsFollowTheArchive_data() {
        QTest::addColumn<int>("cards");
        QTest::addColumn<int>("tail");
        const std::pair<const char*, int> sizes[] = {
            {"empty", 0},
            {"one card", 1},
            {"two cards", 2},
            {"seven cards", 7},
            {"one block less one", kBlock - 1},
            {"one block", kBlock},
            {"one block and one", kBlock + 1},
            {"three blocks and five", 3 * kBlock + 5},
        };
        for (int tail : {0, 300}) {
            for (const auto& [name, cards] : sizes)
                QTest::addRow("%s%s", name, tail ? " + partial card" : "") << cards << tail;
        }
    }
    void listsFollowTheArchive() {
        QFETCH(int, cards);
        QFETCH(int, tail);
        const QString path = m_dir.filePath(QStringLiteral("Registro_Sondaggi.pro"));
        QVERIFY(writeSampleArchive(path, cards, tail));
        const QList<TSchedaSondaggio> expected = readOneByOne(path);
        QCOMPARE(expected.size(), cards);

        // Two filters, as typed on the find screen.
        std::array<QString, CardSearch::kFilterCount> typed;
        typed[2] = QStringLiteral(" E ");    // Prodotto
        typed[6] = QStringLiteral("rossi");  // Cliente
        const CardSearch::CardFilters filters(typed);
        QStringList wanted;
        QStringList every;
        for (const TSchedaSondaggio& card : expected) {
            every << CardLine::text(card);
            if (loweredAZ(rawField(card.Prodotto)).contains("e") &&
                loweredAZ(rawField(card.Cliente)).contains("rossi"))
                wanted << CardLine::text(card);
        }
        QVERIFY(cards < 5 || !wanted.isEmpty());
        for (const int parts : {1, 2, 3, 4, 15}) {
            CardLines found;
            CardSearch::listCardLinesInParts(
                path, [&](const TSchedaSondaggio& r) { return filters.matching(r) >= 2; }, found,
                parts);
            QCOMPARE(texts(found), wanted);
            CardLines all;
            CardSearch::listCardLinesInParts(
                path, [](const TSchedaSondaggio&) { return true; }, all, parts);
            QCOMPARE(texts(all), every);
        }
        CardLines chosen;
        CardSearch::listCardLines(
            path, [](const TSchedaSondaggio&) { return true; }, chosen);
        QCOMPARE(texts(chosen), every);

        const SurveyRows rows = loadSurveyRows(path, CardFilter(hasSurveyDate));
        QCOMPARE(rows.count(), qsizetype(cards));
        for (int i = 0; i < cards; ++i) {
            for (int c = colDataRit; c < kGridColumnCount; ++c) {
                const auto column = GridColumn(c);
                if (rows.text(i, column) != GetField(expected[i], campoOfColumn(column)))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2").arg(i).arg(c)));
            }
        }
    }

    // `accept` fails on the cards whose customer is "GUASTO": whichever part of the archive
    // they lie in, the lines of the cards before the first one are kept, in order, and its
    // failure reaches the caller.
    void failureKeepsTheLinesBeforeIt_data() {
        QTest::addColumn<int>("parts");
        QTest::addColumn<QList<int>>("broken");  // indices of the failing cards
        const int n = 4 * kBlock;
        QTest::newRow("one part") << 1 << QList<int>{n / 2};
        QTest::newRow("first of two parts") << 2 << QList<int>{5};
        QTest::newRow("second of two parts") << 2 << QList<int>{n / 2 + 5};
        QTest::newRow("first card of the second part") << 2 << QList<int>{n / 2};
        QTest::newRow("last card, four parts") << 4 << QList<int>{n - 1};
        QTest::newRow("second and fourth of four parts") << 4 << QList<int>{n / 4 + 1, n - 2};
        QTest::newRow("first and third of three parts") << 3 << QList<int>{1, 2 * n / 3 + 1};
    }
    void failureKeepsTheLinesBeforeIt() {
        QFETCH(int, parts);
        QFETCH(QList<int>, broken);
        const int n = 4 * kBlock;
        const QString path = m_dir.filePath(QStringLiteral("guasto.pro"));
        QByteArray bytes;
        QStringList before;
        for (int i = 0; i < n; ++i) {
            TSchedaSondaggio card = sampleCard(quint64(i));
            if (broken.contains(i)) PutField(card.Cliente, QStringLiteral("GUASTO"));
            PutField(card.Note, i % 3 == 0 ? QStringLiteral("prendi") : QString());
            if (i < broken.first() && i % 3 == 0) before << CardLine::text(card);
            bytes.append(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();

        const QByteArray guasto("GUASTO");
        CardLines lines;
        bool failed = false;
        try {
            CardSearch::listCardLinesInParts(
                path,
                [&](const TSchedaSondaggio& r) {
                    if (rawField(r.Cliente) == QByteArrayView(guasto))
                        throw std::runtime_error("guasto");
                    return rawField(r.Note) == QByteArrayView("prendi");
                },
                lines, parts);
        } catch (const std::runtime_error&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(texts(lines), before);
    }

    // Random texts over letters of both cases, accented and other bytes, and needles cut out
    // of them or made up: the walk that lowers as it goes finds what lowering a copy finds.
    void containsAgreesWithLoweringACopy() {
        QRandomGenerator random(881);
        const QByteArray alphabet("aAbBzZ@[`{ \xe0\xc0\xe8\xc8\x80");
        const auto pick = [&] { return alphabet[random.bounded(int(alphabet.size()))]; };
        int found = 0;
        for (int round = 0; round < 20000; ++round) {
            QByteArray text;
            const int length = random.bounded(40);
            for (int i = 0; i < length; ++i) text += pick();
            QByteArray needle;
            if (length > 0 && random.bounded(2) == 0) {
                const int from = random.bounded(length);
                needle = text.mid(from, 1 + random.bounded(qMin(4, length - from)));
            } else {
                for (int i = random.bounded(1, 4); i > 0; --i) needle += pick();
            }
            needle = loweredAZ(needle);
            const bool expected = loweredAZ(text).contains(needle);
            found += expected;
            if (CardSearch::containsLowerAZ(text, needle) != expected)
                QFAIL(qPrintable(QStringLiteral("text \"%1\", needle \"%2\"")
                                     .arg(QString::fromLatin1(text), QString::fromLatin1(needle))));
        }
        QVERIFY(found > 5000);  // both answers were tested often
    }
};

QTEST_GUILESS_MAIN(TestScanLists)
#include "tst_scanlists.moc"
