// The rows of the export grids: what one pass over the archive keeps of each card, the cells
// the user edits, and which cards the two screens list.
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/export/SpreadsheetWriter.h"
#include "core/export/SurveyRows.h"
#include "core/record/SampleCards.h"
#include "core/record/Windows1252.h"
#include "core/settings/ArchiveSettings.h"

namespace {

const GridColumn kFieldColumns[] = {colDataRit,    colOraRit,     colProdotto, colDataPro,
                                    colGradPro,    colDipendente, colCelDip,   colVotoDip,
                                    colCliente,    colTelCel,     colEmail,    colFeedback,
                                    colRicontatta, colNote,       colOperatore};

template <int N>
void setRaw(ShortString<N>& field, const QByteArray& bytes, int lengthByte = -1) {
    const int n = qMin(int(bytes.size()), N);
    std::memcpy(field.data, bytes.constData(), std::size_t(n));
    field.len = quint8(lengthByte < 0 ? n : lengthByte);
}

// Writes the cards as the archive file, one record after the other.
void writeArchive(const QString& path, const QList<TSchedaSondaggio>& cards) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const TSchedaSondaggio& card : cards)
        QCOMPARE(f.write(reinterpret_cast<const char*>(&card), sizeof card), qint64(sizeof card));
}

TSchedaSondaggio datedCard(int index, const QString& dataRit) {
    TSchedaSondaggio card = sampleCard(quint64(index));
    PutField(card.DataRit, dataRit);
    PutField(card.Note, QStringLiteral("scheda %1").arg(index));
    return card;
}

QStringList notes(const SurveyRows& rows) {
    QStringList out;
    for (qsizetype r = 0; r < rows.count(); ++r) out << rows.text(r, colNote);
    return out;
}

}  // namespace

class TestExportRows : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString archivePath() const {
        return m_dir.filePath(QLatin1String(ArchiveSettings::kFileName));
    }

private slots:
    void init() { QFile::remove(archivePath()); }

    // Every cell reads as GetField reads its field, the rows holding only card numbers and
    // reading their cards from the archive a block at a time: rows on both sides of a block
    // boundary come back intact, asked for in order or backwards, and a card deleted since
    // the rows were made shows empty cells.
    void cellsReadAsGetField() {
        QList<TSchedaSondaggio> cards{emptyRecord()};
        for (int i = 0; i < 5000; ++i) {
            TSchedaSondaggio card = sampleCard(quint64(i));
            if (i % 3 == 0) {
                PutField(card.Feedback, QString(250, QChar(u'à')));
                PutField(card.Note, QStringLiteral("n%1 ").arg(i).leftJustified(250, u'x'));
                PutField(card.Prodotto, QString(50, QChar(u'€')));
            }
            cards << card;
        }
        writeArchive(archivePath(), cards);
        SurveyRows rows(archivePath());
        QList<int> listed;
        for (int i = 0; i < cards.size(); ++i) {
            if (i % 7 == 3) continue;  // gaps between the listed cards
            listed << i;
            rows.append(qint32(i + 1));
        }
        rows.append(qint32(cards.size() + 1));  // a card no longer in the archive
        QCOMPARE(rows.count(), qsizetype(listed.size() + 1));
        const auto check = [&](int row) {
            QCOMPARE(rows.text(row, colNum), QString::number(row + 1));
            const TSchedaSondaggio card = row < listed.size() ? cards[listed[row]] : emptyRecord();
            for (GridColumn c : kFieldColumns) {
                if (rows.text(row, c) != GetField(card, campoOfColumn(c)))
                    QFAIL(
                        qPrintable(QStringLiteral("row %1 column %2: %3 instead of %4")
                                       .arg(row)
                                       .arg(int(c))
                                       .arg(rows.text(row, c), GetField(card, campoOfColumn(c)))));
            }
        };
        for (int row = 0; row < rows.count(); ++row) check(row);
        for (int row = int(rows.count()) - 1; row >= 0; row -= 5) check(row);
        int visited = 0;
        rows.forEachRow([&](qsizetype row, const SurveyRows::StoredRow& stored) {
            const TSchedaSondaggio card =
                row < listed.size() ? cards[listed[int(row)]] : emptyRecord();
            for (GridColumn c : kFieldColumns)
                if (fromWindows1252(stored[std::size_t(c) - 1]) != GetField(card, campoOfColumn(c)))
                    return false;
            ++visited;
            return true;
        });
        QCOMPARE(visited, rows.count());
        // Card numbers only: a few bytes a row, nothing of the cards.
        QVERIFY(rows.storageBytes() < rows.count() * 8);
    }

    // Rows whose archive can no longer be read show empty cells, but are never written as
    // such: the spreadsheet fails instead.
    void rowsOfAnArchiveThatCannotBeReadAreNotWritten() {
        writeArchive(archivePath(), {sampleCard(1), sampleCard(2)});
        SurveyRows rows(archivePath());
        rows.append(qint32(1));
        rows.append(qint32(2));
        QCOMPARE(rows.text(1, colCliente), GetField(sampleCard(2).Cliente));
        const QString sheet = m_dir.filePath(QStringLiteral("foglio.xls"));
        QVERIFY(writeSpreadsheet(sheet, QStringLiteral("Registro Sondaggi"), rows));

        SurveyRows unreadable(m_dir.filePath(QStringLiteral("cartella")));
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("cartella")));
        unreadable.append(qint32(1));
        QCOMPARE(unreadable.text(0, colCliente), QString());
        QVERIFY(!writeSpreadsheet(sheet, QStringLiteral("Registro Sondaggi"), unreadable));
        QVERIFY_THROWS_EXCEPTION(
            ArchiveError, unreadable.forEachRow([](qsizetype, const auto&) { return true; }));
    }

    // Stored bytes with blanks and control characters around them, a damaged length byte and
    // the C1 bytes that are no blanks.
    void storedFieldsAreTrimmedAsGetFieldTrims_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("lengthByte");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blanks") << QByteArray("  Rossi Mario  ") << -1 << "Rossi Mario";
        QTest::newRow("controls") << QByteArray("\t\r\n\x01Rossi\x1F ") << -1 << "Rossi";
        QTest::newRow("inside kept") << QByteArray(" a \t b ") << -1 << "a \t b";
        QTest::newRow("only blanks") << QByteArray("   \t ") << -1 << "";
        QTest::newRow("C1 bytes stay") << QByteArray("\x81Rossi\x9D") << -1 << "\u0081Rossi\u009D";
        QTest::newRow("accents") << QByteArray(" Cant\xF9 \x80 ") << -1 << "Cantù €";
        QTest::newRow("length beyond capacity") << QByteArray(50, 'z') << 200 << QString(50, u'z');
        QTest::newRow("bytes after length ignored") << QByteArray("abcdef") << 3 << "abc";
    }
    void storedFieldsAreTrimmedAsGetFieldTrims() {
        QFETCH(QByteArray, stored);
        QFETCH(int, lengthByte);
        QFETCH(QString, shown);
        TSchedaSondaggio card = emptyRecord();
        PutField(card.DataRit, u"01/02/2025");
        setRaw(card.Cliente, stored, lengthByte);
        SurveyRows rows;
        rows.append(card);
        QCOMPARE(rows.text(0, colCliente), shown);
        QCOMPARE(rows.text(0, colCliente), GetField(card.Cliente));
    }

    // Edits are overrides of single cells: the other cells and the stored bytes stay.
    void editsOverrideOneCell() {
        SurveyRows rows;
        for (int i = 0; i < 3; ++i) {
            TSchedaSondaggio card = sampleCard(quint64(i));
            PutField(card.Note, QStringLiteral("scheda %1").arg(i));
            rows.append(card);
        }
        const QString before = rows.text(1, colNote);
        const QByteArray storedBefore = rows.storedBytes(1, colNote).toByteArray();

        rows.setText(1, colNote, QStringLiteral("  nota ritoccata Ω "));
        QCOMPARE(rows.text(1, colNote), QStringLiteral("  nota ritoccata Ω "));
        QVERIFY(rows.editedText(1, colNote));
        QCOMPARE(rows.storedBytes(1, colNote).toByteArray(), storedBefore);
        QCOMPARE(rows.text(0, colNote), QStringLiteral("scheda 0"));
        QCOMPARE(rows.text(2, colNote), QStringLiteral("scheda 2"));
        QCOMPARE(rows.text(1, colOperatore), GetField(sampleCard(1).Operatore));
        QVERIFY(!rows.editedText(1, colOperatore));

        rows.setText(1, colNote, QString());
        QCOMPARE(rows.text(1, colNote), QString());
        QVERIFY(rows.editedText(1, colNote));

        // Typing the stored text back is no edit at all.
        rows.setText(1, colNote, before);
        QVERIFY(!rows.editedText(1, colNote));
        QCOMPARE(rows.text(1, colNote), before);

        // The running number is not a cell the user can change.
        rows.setText(2, colNum, QStringLiteral("99"));
        QCOMPARE(rows.text(2, colNum), QStringLiteral("3"));
    }

    void theExportListsEveryCardWithASurveyDate() {
        TSchedaSondaggio undated = sampleCard(1);
        PutField(undated.DataRit, QString());
        TSchedaSondaggio blankDate = sampleCard(2);
        setRaw(blankDate.DataRit, QByteArray("  \t  "));
        writeArchive(archivePath(),
                     {datedCard(0, "12/05/2021"), undated, datedCard(3, "01/01/2020"), blankDate,
                      datedCard(4, "3/3/2025")});
        const SurveyRows rows = loadSurveyRows(archivePath(), hasSurveyDate);
        QCOMPARE(notes(rows), QStringList({"scheda 0", "scheda 3", "scheda 4"}));
        // Numbered without gaps for the skipped cards.
        QCOMPARE(rows.text(1, colNum), QStringLiteral("2"));
        QCOMPARE(rows.text(2, colDataRit), QStringLiteral("3/3/2025"));
    }

    void aMissingArchiveIsCreatedEmpty() {
        QVERIFY(!QFile::exists(archivePath()));
        QVERIFY(loadSurveyRows(archivePath(), hasSurveyDate).isEmpty());
        QVERIFY(QFile::exists(archivePath()));
        QCOMPARE(QFileInfo(archivePath()).size(), 0);
    }

    void anArchiveThatCannotBeOpenedGivesNoRows() {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("cartella.pro")));
        QVERIFY(loadSurveyRows(m_dir.filePath(QStringLiteral("cartella.pro")), hasSurveyDate)
                    .isEmpty());
    }

    // A partial record at the end of the file is no card.
    void aPartialLastRecordIsNoRow() {
        writeArchive(archivePath(), {datedCard(0, "12/05/2021"), datedCard(1, "13/05/2021")});
        QFile f(archivePath());
        QVERIFY(f.open(QIODevice::Append));
        f.write(QByteArray(100, '\x0A'));
        f.close();
        QCOMPARE(notes(loadSurveyRows(archivePath(), hasSurveyDate)),
                 QStringList({"scheda 0", "scheda 1"}));
    }

    // The stored date, trimmed, against today's date as "dd/mm/yyyy".
    void todaysCards_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("lengthByte");
        QTest::addColumn<bool>("listed");
        const QDate d(2014, 3, 5);
        QTest::newRow("same date") << d << QByteArray("05/03/2014") << -1 << true;
        QTest::newRow("damaged length read as capacity")
            << d << QByteArray("05/03/2014") << 40 << true;
        QTest::newRow("short form never") << d << QByteArray("5/3/2014") << -1 << false;
        QTest::newRow("short form with blanks") << d << QByteArray(" 5/3/2014 ") << -1 << false;
        QTest::newRow("two-digit year") << d << QByteArray("05/03/14") << -1 << false;
        QTest::newRow("day before") << d << QByteArray("04/03/2014") << -1 << false;
        QTest::newRow("other year") << d << QByteArray("05/03/2015") << -1 << false;
        QTest::newRow("month and day swapped") << d << QByteArray("03/05/2014") << -1 << false;
        QTest::newRow("dashes") << d << QByteArray("05-03-2014") << -1 << false;
        QTest::newRow("empty") << d << QByteArray() << -1 << false;
        QTest::newRow("first of the year")
            << QDate(2025, 1, 1) << QByteArray("01/01/2025") << -1 << true;
    }
    void todaysCards() {
        QFETCH(QDate, today);
        QFETCH(QByteArray, stored);
        QFETCH(int, lengthByte);
        QFETCH(bool, listed);
        TSchedaSondaggio card = sampleCard(7);
        setRaw(card.DataRit, stored, lengthByte);
        QCOMPARE(surveyedOn([&] { return today; })(card), listed);
    }

    // Today's date is asked for each card: a scan that runs past midnight lists, from then
    // on, the cards of the new day.
    void todayIsTakenAfreshForEachCard() {
        writeArchive(archivePath(), {datedCard(0, "31/12/2024"), datedCard(1, "01/01/2025"),
                                     datedCard(2, "31/12/2024"), datedCard(3, "01/01/2025"),
                                     datedCard(4, "31/12/2024")});
        int asked = 0;
        const SurveyRows rows =
            loadSurveyRows(archivePath(), surveyedOn([&] {
                               ++asked;
                               return asked <= 2 ? QDate(2024, 12, 31) : QDate(2025, 1, 1);
                           }));
        // The last card, of a day already past at the fourth reading, needs no reading.
        QCOMPARE(asked, 4);
        QCOMPARE(notes(rows), QStringList({"scheda 0", "scheda 3"}));
        QCOMPARE(rows.text(1, colNum), QStringLiteral("2"));
    }
};

QTEST_GUILESS_MAIN(TestExportRows)
#include "tst_exportrows.moc"
