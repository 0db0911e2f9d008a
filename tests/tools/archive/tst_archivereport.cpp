// valutiva-archive report, as a scheduled job runs it: the printed summary written to a PDF (read
// back with pdftotext) or the workbook (read back by LibreOffice), for the dates given or the
// last whole month, and its answers to a command line that is not valid.
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "support/IndexTestCards.h"
#include "support/PdfText.h"
#include "support/ToolRun.h"

using namespace Qt::StringLiterals;

namespace {

using Run = ToolRun;

// TOOL_PATH is a string literal set by the build. No folder is given, so the tool starts in the
// test's own working directory. A run that crashes or overruns the default five minutes comes back
// with exit code -1, which no test here accepts.
Run runTool(const QStringList& args) {
    return runProgram(QStringLiteral(TOOL_PATH), args);
}

TSchedaSondaggio card(const QDate& date, const QString& product, const QString& score,
                      const QString& feedback) {
    TSchedaSondaggio c =
        indexCard(date.toString(u"dd/MM/yyyy"_s), product, score, u"Dip"_s, u"8"_s, u"Cliente"_s);
    PutField(c, Campo::Feedback, feedback);
    return c;
}

}  // namespace

// Each test runs the real program as a child process and judges it by its exit code, its output
// and the file it leaves. The temporary folder lasts for the whole object, so files of one test
// are still there for the next.
class TestArchiveReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_archive;

private slots:
    // Qt Test calls this before every test function and before each data row, so each starts from
    // a newly written archive. The dates are counted from today because --mese-precedente depends
    // on the current date.
    void init() {
        m_archive = m_dir.filePath(u"Registro_Sondaggi.pro"_s);
        QFile::remove(m_archive);
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        // addMonths() cuts the day to the length of the month (31 March gives 28 or 29 February),
        // so only its year and month are used. From day 1, adding 0 to 2 days stays in that month,
        // and taking away 3 or 4 lands in the one before.
        const QDate first(lastMonth.year(), lastMonth.month(), 1);
        QList<TSchedaSondaggio> cards;
        // Last month: 3 promoters, 3 detractors who write of "attesa"; the month before: 2
        // detractors.
        for (int i = 0; i < 3; ++i) {
            cards << card(first.addDays(i), u"Caldaia"_s, u"10"_s, u"Personale gentile"_s);
            cards << card(first.addDays(i), u"Caldaia"_s, u"2"_s, u"Attesa lunga!"_s);
        }
        cards << card(first.addDays(-3), u"Caldaia"_s, u"4"_s, u"Attesa"_s);
        cards << card(first.addDays(-4), u"Stufa"_s, u"5"_s, QString());
        writeArchive(m_archive, cards);
    }

    void lastMonthToPdf() {
        const QString pdf = m_dir.filePath(u"mese.pdf"_s);
        QFile::remove(pdf);
        const Run r = runTool(
            {u"report"_s, m_archive, u"prodotti"_s, u"--mese-precedente"_s, u"--confronto"_s, pdf});
        QCOMPARE(r.exitCode, 0);
        // Three cards of each score make six; the two older ones are not counted here, even though
        // --confronto reads them for the comparison.
        QVERIFY2(r.out.contains(u"6 schede"), qPrintable(r.out + r.err));
        // simplified() turns line breaks and runs of spaces into single spaces, so a phrase is
        // found however the page lays it out.
        const QString text = PdfText::text(pdf).simplified();
        // Three promoters less three detractors over six votes is 0. The margin agrees with 1.96 ×
        // 100 / √6, about 80.
        QVERIFY2(text.contains(u"NPS (DA -100 A +100): 0 ± 80 punti"), qPrintable(text));
        QVERIFY(text.contains(u"PROMOTORI (9-10): 50,0% (3)"));
        QVERIFY(text.contains(u"CONFRONTO CON IL PERIODO PRECEDENTE"));
        // Two detractors before, none of them a promoter: the NPS rose by 100.
        QVERIFY(text.contains(u"NPS ora 0 prima -100 ▲ +100"));
        QVERIFY(text.contains(u"COSA NON VA (TEMI DEI DETRATTORI): attesa"));
        QVERIFY(text.contains(u"COSA APPREZZANO (TEMI DEI PROMOTORI): gentile"));
        // The page of charts follows, with the NPS on it.
        QCOMPARE(PdfText::info(pdf).pages, 2);
        QVERIFY(PdfText::text(pdf, 2).contains(u"NPS: 0 ± 80 punti"));

        // A scheduled job writes the same name every month: the file is replaced, whole.
        const Run again =
            runTool({u"report"_s, m_archive, u"prodotti"_s, u"--mese-precedente"_s, pdf});
        QCOMPARE(again.exitCode, 0);
        const QString replaced = PdfText::text(pdf).simplified();
        // This run leaves out --confronto, so the heading would still be found only if the first
        // PDF had survived.
        QVERIFY2(!replaced.contains(u"CONFRONTO CON IL PERIODO PRECEDENTE"), qPrintable(replaced));
        QVERIFY(replaced.contains(u"PROMOTORI (9-10): 50,0% (3)"));
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList({u"*mese*"_s}, QDir::Files | QDir::Hidden),
                 QStringList{u"mese.pdf"_s});
    }

    // Days 1 and 2 hold two cards each, hence four. The text is given in lower case and the
    // product is "Caldaia", so the count also shows that case is ignored.
    void datesAndTextToXlsx() {
        const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
        if (soffice.isEmpty()) QSKIP("soffice is not installed");
        const QString xlsx = m_dir.filePath(u"riepilogo.xlsx"_s);
        const QDate lastMonth = QDate::currentDate().addMonths(-1);
        const Run r = runTool(
            {u"report"_s, m_archive, u"prodotti"_s, u"--dal"_s,
             QDate(lastMonth.year(), lastMonth.month(), 1).toString(u"dd/MM/yyyy"_s), u"--al"_s,
             QDate(lastMonth.year(), lastMonth.month(), 2).toString(u"dd/MM/yyyy"_s), u"--testo"_s,
             u"caldaia"_s, xlsx});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.out.contains(u"4 schede"), qPrintable(r.out + r.err));
        const QString out = m_dir.filePath(u"converted"_s);
        QProcess convert;
        // A profile of its own keeps the conversion apart from the user's LibreOffice settings and
        // from an instance already open. The fods format is a single plain XML file, which can be
        // searched as text.
        convert.start(soffice, {u"--headless"_s, u"--norestore"_s,
                                u"-env:UserInstallation="_s +
                                    QUrl::fromLocalFile(m_dir.filePath(u"profile"_s)).toString(),
                                u"--convert-to"_s, u"fods"_s, u"--outdir"_s, out, xlsx});
        QVERIFY(convert.waitForFinished(300000));
        QFile converted(out + u"/riepilogo.fods"_s);
        // waitForFinished() is also true when the conversion ends with an error; a missing result
        // is caught here.
        QVERIFY(converted.open(QIODevice::ReadOnly));
        const QString book = QString::fromUtf8(converted.readAll());
        QVERIFY(book.contains(u"Riepilogo"));
        // The apostrophe may be written as an XML entity or as it is; both are valid.
        QVERIFY(book.contains(u"Voti contati per l&apos;NPS") ||
                book.contains(u"Voti contati per l'NPS"));
        QVERIFY(book.contains(u"Promotori (9-10)"));
        QVERIFY(!book.contains(u"Periodo precedente"));  // no --confronto
    }

    void commandLinesThatAreNotValid_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no kind") << QStringList{u"x.pdf"_s} << "prodotti o dipendenti";
        QTest::newRow("no dates") << QStringList{u"prodotti"_s, u"x.pdf"_s} << "--dal e --al";
        QTest::newRow("dates and last month")
            << QStringList{u"prodotti"_s, u"--dal"_s,      u"01/01/2025"_s,
                           u"--al"_s,     u"31/01/2025"_s, u"--mese-precedente"_s,
                           u"x.pdf"_s}
            << "non entrambi";
        // The date has the right form, but February has no day 31.
        QTest::newRow("a date that is not one")
            << QStringList{u"dipendenti"_s, u"--dal"_s,      u"31/02/2025"_s,
                           u"--al"_s,       u"31/03/2025"_s, u"x.pdf"_s}
            << "GG/MM/AAAA";
        QTest::newRow("dates the wrong way round")
            << QStringList{u"dipendenti"_s, u"--dal"_s,      u"02/02/2025"_s,
                           u"--al"_s,       u"01/02/2025"_s, u"x.pdf"_s}
            << "successiva";
        // Kind and period are valid here, leaving the extension as the one thing to refuse.
        QTest::newRow("another kind of file")
            << QStringList{u"prodotti"_s, u"--mese-precedente"_s, u"x.csv"_s} << ".pdf o .xlsx";
    }
    void commandLinesThatAreNotValid() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Run r = runTool(QStringList{u"report"_s, m_archive} + args);
        // Exit code 2 has to come from the tool itself, since a crash or a timeout gives -1.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QVERIFY(!QFile::exists(m_dir.filePath(u"x.pdf"_s)));
    }
};

QTEST_GUILESS_MAIN(TestArchiveReport)
#include "tst_archivereport.moc"
