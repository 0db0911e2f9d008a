// `valutiva-bench suite --markdown FILE` writes docs/performance.md whole: the introduction
// kept in the bench, then the very tables the suite prints; a file it cannot write is said
// before the long run.
#include <QProcess>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

Run runBench(const QStringList& args) {
    QProcess bench;
    bench.start(QStringLiteral(BENCH_PATH), args);
    Run run;
    if (!bench.waitForFinished(540000)) {
        bench.kill();
        bench.waitForFinished();
        return run;
    }
    run.exitCode = bench.exitStatus() == QProcess::NormalExit ? bench.exitCode() : -1;
    run.out = QString::fromUtf8(bench.readAllStandardOutput());
    run.err = QString::fromUtf8(bench.readAllStandardError());
    return run;
}

QString readText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

const QString kFigures = u"## Figures\n\n"_s;

}  // namespace

class TestPerformanceDocument : public QObject {
    Q_OBJECT
private slots:
    void documentHoldsIntroductionAndTheRunsTables();
    void refusedOptions_data();
    void refusedOptions();
};

void TestPerformanceDocument::documentHoldsIntroductionAndTheRunsTables() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString document = dir.filePath(u"performance.md"_s);
    const Run run =
        runBench({u"suite"_s, u"--sizes"_s, u"200"_s, u"--runs"_s, u"1"_s, u"--folder"_s,
                  dir.filePath(u"archives"_s), u"--markdown"_s, document});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    const QString written = readText(document);
    const qsizetype figures = written.indexOf(kFigures);
    QVERIFY(figures > 0);
    const QString introduction = written.left(figures + kFigures.size());
    QVERIFY(introduction.startsWith(u"# Performance\n"_s));
    QVERIFY(introduction.contains(u"valutiva-bench suite --markdown docs/performance.md"_s));
    // The figures are the suite's own standard output, not a second run of its printing.
    QCOMPARE(written.mid(figures + kFigures.size()), run.out);
    for (const QString& part : {u"Machine: "_s, u"\nTaken "_s, u"### 200 cards"_s,
                                u"### Start-up to the password screen"_s,
                                u"### Targets (200 cards)"_s, u"| find, 2 filters"_s})
        QVERIFY2(run.out.contains(part), qPrintable(part));
    // The committed document begins as the bench writes it, so the two cannot drift apart.
    const QString committed = readText(QStringLiteral(DOCUMENT_PATH));
    QVERIFY(!committed.isEmpty());
    QCOMPARE(committed.left(introduction.size()), introduction);
}

void TestPerformanceDocument::refusedOptions_data() {
    QTest::addColumn<QStringList>("markdown");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no file named") << QStringList{u"--markdown"_s} << 2;
    QTest::newRow("folder missing")
        << QStringList{u"--markdown"_s, u"missing/performance.md"_s} << 1;
    QTest::newRow("a folder as the file") << QStringList{u"--markdown"_s, u"."_s} << 1;
}

void TestPerformanceDocument::refusedOptions() {
    QFETCH(QStringList, markdown);
    QFETCH(int, exitCode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString archives = dir.filePath(u"archives"_s);
    QStringList args{u"suite"_s, u"--sizes"_s,  u"200"_s, u"--runs"_s,
                     u"1"_s,     u"--folder"_s, archives};
    for (const QString& a : markdown) args << (a.startsWith(u"--"_s) ? a : dir.filePath(a));
    const Run run = runBench(args);
    QCOMPARE(run.exitCode, exitCode);
    // Refused before any archive was written for the run.
    QVERIFY(!QFileInfo::exists(archives + u"/n200"_s));
    if (exitCode == 1) QVERIFY2(run.err.contains(u"cannot write"_s), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestPerformanceDocument)
#include "tst_performancedocument.moc"
