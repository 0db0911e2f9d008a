// The spreadsheet writer makes its rows into text in blocks, on several threads at once, and
// writes the blocks to the file in order. An export of many blocks must hold exactly the rows
// of the grid in order, as short exports of each row show them, and a write refused half-way
// must leave only what came before it.
#include <signal.h>
#include <sys/resource.h>

#include <QTemporaryDir>
#include <QtTest>

#include "core/export/SpreadsheetWriter.h"
#include "core/export/SurveyRows.h"
#include "core/record/SampleCards.h"

namespace {

const QString kSheet = QStringLiteral("Registro Sondaggi");
const QByteArray kTail = "</table></body></html>";

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

constexpr int kKinds = 300;

// Cards of every kind, some with the markup characters that become entities; the grids below
// repeat the kinds in turn.
TSchedaSondaggio card(int i) {
    const int kind = i % kKinds;
    TSchedaSondaggio c = sampleCard(quint64(kind));
    if (kind % 7 == 0) PutField(c.Note, QStringLiteral("<b>Rossi & figli</b> %1").arg(kind));
    return c;
}

}  // namespace

class TestSpreadsheetWriterChunks : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString& name) const { return m_dir.filePath(name); }

    // The head and header row, and the row of each kind of card, each cut out of a short
    // export.
    QByteArray m_head;
    QList<QByteArray> m_rows;
    QByteArray rowOf(int i) const { return m_rows[i % kKinds]; }

    static constexpr int kCards = 12000;  // about a dozen blocks

private slots:
    void initTestCase() {
        QVERIFY(writeSpreadsheet(path(QStringLiteral("vuoto.xls")), kSheet, SurveyRows()));
        const QByteArray empty = readAll(path(QStringLiteral("vuoto.xls")));
        QVERIFY(empty.endsWith(kTail));
        m_head = empty.chopped(kTail.size());
        for (int i = 0; i < kKinds; ++i) {
            SurveyRows one;
            one.append(card(i));
            const QString single = path(QStringLiteral("uno.xls"));
            QVERIFY(writeSpreadsheet(single, kSheet, one));
            const QByteArray bytes = readAll(single);
            m_rows << bytes.mid(m_head.size(), bytes.size() - m_head.size() - kTail.size());
        }
    }

    void manyChunksHoldEveryRowInOrder() {
        SurveyRows rows;
        for (int i = 0; i < kCards; ++i) rows.append(card(i));
        // An edited cell is written as typed, wherever it falls.
        rows.setText(7777, colNote, QStringLiteral("nota corretta"));
        QByteArray expected = m_head;
        for (int i = 0; i < kCards; ++i) {
            QByteArray row = rowOf(i);
            if (i == 7777) {
                // The note is the fourteenth cell: its value lies between the cell's start tag
                // and the thirteenth "</td>" after it.
                QList<QByteArray> cells = row.split('<');
                int cell = -1;
                for (QByteArray& piece : cells) {
                    if (piece.startsWith("td ") && ++cell == colNote - colDataRit)
                        piece = piece.left(piece.indexOf('>') + 1) + "nota corretta";
                }
                QCOMPARE(cell, colOperatore - colDataRit);
                row = cells.join('<');
            }
            expected += row;
        }
        expected += kTail;
        QVERIFY(expected.size() > 3 * (qsizetype(4) << 20));

        const QString file = path(QStringLiteral("Registro_Sondaggi.xls"));
        QVERIFY(writeSpreadsheet(file, kSheet, rows));
        const QByteArray written = readAll(file);
        QCOMPARE(written.size(), expected.size());
        QVERIFY(written == expected);
    }

    // The file may grow to a limit only: the write that crosses it is refused part of the way.
    void aWriteRefusedHalfWayLeavesWhatCameBefore() {
        SurveyRows rows;
        for (int i = 0; i < kCards; ++i) rows.append(card(i));
        const QString file = path(QStringLiteral("limitato.xls"));
        QFile::remove(file);

        constexpr rlim_t kLimit = 6'000'000;
        struct rlimit before {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &before), 0);
        struct rlimit limited = before;
        limited.rlim_cur = kLimit;
        auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);  // a refused write, not a signal
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        const bool written = writeSpreadsheet(file, kSheet, rows);
        ::setrlimit(RLIMIT_FSIZE, &before);
        ::signal(SIGXFSZ, oldHandler);

        QVERIFY(!written);
        const QByteArray partial = readAll(file);
        QVERIFY(partial.size() > 0);
        QVERIFY(partial.size() <= qsizetype(kLimit));
        QByteArray complete = m_head;
        for (int i = 0; i < kCards; ++i) complete += rowOf(i);
        QVERIFY(complete.startsWith(partial));
    }
};

QTEST_GUILESS_MAIN(TestSpreadsheetWriterChunks)
#include "tst_spreadsheetwriterchunks.moc"
