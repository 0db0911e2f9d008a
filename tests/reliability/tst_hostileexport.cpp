// The export of the archive and of today's surveys against a hostile target and hostile texts:
// a folder where the file should go, a read-only file, a folder that may not be written; cell
// texts with markup, quotes, control characters and characters that Windows-1252 lacks, in the
// archive and typed into the grid. The user sees the export's failure message or its success,
// the old file and the archive stay as they were, and the table of the file keeps its shape.
#include <QFile>
#include <QTableView>
#include <QtTest>
#include <optional>

#include "UnprivilegedUser.h"
#include "core/record/Windows1252.h"
#include "support/ExportFaults.h"
#include "support/ExportTexts.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/SurveyGridModel.h"
#include "ui/widgets/Widgets.h"

namespace {

using ExportTexts::kAskExport;
using ExportTexts::kAskOpen;
using ExportTexts::kFailed;

void writeOrStop(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// A card of today (the test clock's 03/03/2025) with the given texts.
TSchedaSondaggio todaysCard(const QString& cliente, const QString& feedback = QString(),
                            const QString& note = QString(), const QString& operatore = QString()) {
    TSchedaSondaggio card = emptyRecord();
    PutField(card.DataRit, u"03/03/2025");
    PutField(card.OraRit, u"09:05");
    PutField(card.Prodotto, u"Revisione caldaia");
    PutField(card.Cliente, cliente);
    PutField(card.Feedback, feedback);
    PutField(card.Note, note);
    PutField(card.Operatore, operatore);
    PutField(card.Ricontatta, u"No");
    return card;
}

// The rows of an exported file, each as its cells' bytes. Values are written with "<" as an
// entity, so every "<" in the table is a tag; nullopt when the table is not well formed.
std::optional<QList<QList<QByteArray>>> tableRows(const QByteArray& file) {
    const qsizetype start = file.indexOf("<table x:str>");
    if (start < 0 || file.count("<table") != 1 || !file.endsWith("</table></body></html>"))
        return std::nullopt;
    QList<QList<QByteArray>> rows;
    qsizetype at = start + qsizetype(qstrlen("<table x:str>"));
    while (file.sliced(at).startsWith("<tr>")) {
        at += 4;
        QList<QByteArray> cells;
        while (file.sliced(at).startsWith("<td")) {
            const qsizetype open = file.indexOf('>', at);
            const qsizetype close = file.indexOf("</td>", open);
            if (open < 0 || close < 0 || file.indexOf('<', open + 1) != close) return std::nullopt;
            cells << file.sliced(open + 1, close - open - 1);
            at = close + 5;
        }
        if (!file.sliced(at).startsWith("</tr>")) return std::nullopt;
        at += 5;
        rows << cells;
    }
    if (file.sliced(at) != "</table></body></html>") return std::nullopt;
    return rows;
}

}  // namespace

class TestHostileExport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TSurveyGridScreen> m_screen;

    QString archivePath() const { return Files::archive(); }

    TSurveyGridScreen* show(const QString& which) {
        if (which == QLatin1String("export"))
            m_screen = std::make_unique<TfrmExpChiamate>();
        else
            m_screen = std::make_unique<TfrmRiepChiamateOggi>();
        m_screen->show();
        return QTest::qWaitForWindowExposed(m_screen.get()) ? m_screen.get() : nullptr;
    }
    static QString spreadsheet(const QString& which) {
        return which == QLatin1String("export") ? Files::archiveSpreadsheet()
                                                : Files::todaySpreadsheet();
    }
    QStringList messages() const {
        QStringList out;
        for (const auto& m : m_env->messages) out << m.kind + QStringLiteral(": ") + m.text;
        return out;
    }

private slots:
    void init() { m_env = std::make_unique<TestEnvironment>(); }
    void cleanup() {
        m_screen.reset();
        m_env.reset();
    }

    void anUnwritableTargetKeepsWhatWasThere_data();
    void anUnwritableTargetKeepsWhatWasThere();
    void hostileTextsKeepTheTableWhole_data();
    void hostileTextsKeepTheTableWhole();
    void aDiskThatFillsUpFailsTheExport_data();
    void aDiskThatFillsUpFailsTheExport();
};

void TestHostileExport::anUnwritableTargetKeepsWhatWasThere_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("target");
    for (const char* which : {"export", "today"}) {
        for (const char* target : {"folder", "read-only file", "read-only folder"})
            QTest::addRow("%s, %s", which, target) << which << target;
    }
}

void TestHostileExport::anUnwritableTargetKeepsWhatWasThere() {
    QFETCH(QString, which);
    QFETCH(QString, target);
    const QByteArray archive = bytesOf(todaysCard(QStringLiteral("Rossi Mario"))) +
                               bytesOf(todaysCard(QStringLiteral("Verdi Anna")));
    writeOrStop(archivePath(), archive);
    const QString path = spreadsheet(which);
    const QByteArray oldExport = "<html>esportazione precedente</html>";
    if (target == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
        writeOrStop(path + QStringLiteral("/dentro.txt"), "da non perdere");
    } else if (target == QLatin1String("read-only file")) {
        writeOrStop(path, oldExport);
    }

    TSurveyGridScreen* s = show(which);
    QVERIFY(s);
    QCOMPARE(s->grdRecords->model()->rowCount(), 2);
    {
        std::optional<ReadOnlyFile> readOnly;
        if (target != QLatin1String("folder")) {
            readOnly.emplace(path, m_env->folderPath);
            if (!readOnly->usable()) QSKIP("cannot act as an unprivileged user");
        }
        s->cmdEsporta->click();
    }
    QCOMPARE(messages(), (QStringList{"confirmation: " + kAskExport, "plain: " + kFailed}));
    QVERIFY(m_env->opened.isEmpty());
    QVERIFY(s->isVisible());
    QCOMPARE(s->grdRecords->model()->rowCount(), 2);
    QCOMPARE(readFile(archivePath()), archive);
    if (target == QLatin1String("folder")) {
        QVERIFY(QFileInfo(path).isDir());
        QCOMPARE(readFile(path + QStringLiteral("/dentro.txt")), QByteArray("da non perdere"));
    } else if (target == QLatin1String("read-only file")) {
        QCOMPARE(readFile(path), oldExport);
    } else {
        QVERIFY(!QFileInfo::exists(path));
    }
}

void TestHostileExport::hostileTextsKeepTheTableWhole_data() {
    QTest::addColumn<QString>("which");
    QTest::newRow("export") << QStringLiteral("export");
    QTest::newRow("today") << QStringLiteral("today");
}

void TestHostileExport::hostileTextsKeepTheTableWhole() {
    QFETCH(QString, which);
    // Texts as a hostile or careless operator could save them: the register stores what
    // PutField makes of them (blanks around them trimmed, characters outside Windows-1252
    // replaced), control characters inside a text included.
    const QString markup = QStringLiteral("</td></tr></table><script>alert('x')</script>");
    const QString quotes = QStringLiteral("Rossi \"il Magnifico\" & <figli> 'srl'");
    const QString controls = QStringLiteral(
        "riga\x01"
        "due\ttab\x1b[31m\x7f fine");
    const QString outside = QStringLiteral("Ωμέγα ā 𝄞 ☃ €");
    writeOrStop(archivePath(), bytesOf(todaysCard(quotes, markup, controls, outside)) +
                                   bytesOf(todaysCard(QStringLiteral("Verdi Anna"))));
    const QByteArray archive = readFile(archivePath());

    TSurveyGridScreen* s = show(which);
    QVERIFY(s);
    QCOMPARE(s->grdRecords->model()->rowCount(), 2);
    // Typed into the grid, where no conversion has happened yet.
    const QString typed = QStringLiteral("  Zoë ☃ 😀\x07 <b>\"x\"</b> \r\n");
    QVERIFY(s->gridModel()->setData(s->gridModel()->index(1, colNote), typed));

    s->cmdEsporta->click();
    QCOMPARE(messages(), (QStringList{"confirmation: " + kAskExport, "confirmation: " + kAskOpen}));
    QCOMPARE(readFile(archivePath()), archive);

    const QByteArray file = readFile(spreadsheet(which));
    const std::optional<QList<QList<QByteArray>>> rows = tableRows(file);
    QVERIFY2(rows, file.constData());
    QCOMPARE(rows->size(), 3);  // the header and one row per card
    for (const QList<QByteArray>& row : *rows) QCOMPARE(row.size(), 15);
    const auto html = [](const QString& text) {
        return toWindows1252(text).replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
    };
    const QList<QByteArray>& hostile = (*rows)[1];
    QCOMPARE(hostile[colCliente - 1], html(quotes));
    QCOMPARE(
        hostile[colFeedback - 1],
        QByteArray("&lt;/td&gt;&lt;/tr&gt;&lt;/table&gt;&lt;script&gt;alert('x')&lt;/script&gt;"));
    QCOMPARE(hostile[colNote - 1], QByteArray("riga\x01"
                                              "due\ttab\x1b[31m\x7f fine"));
    QCOMPARE(hostile[colOperatore - 1], QByteArray("????? a ? ? \x80"));
    QCOMPARE((*rows)[2][colNote - 1], QByteArray("Zo\xEB ? ?\x07 &lt;b&gt;\"x\"&lt;/b&gt;"));
    // No line break outside the values: the file is one line.
    QVERIFY(!file.contains('\n'));
}

void TestHostileExport::aDiskThatFillsUpFailsTheExport_data() {
    QTest::addColumn<QString>("which");
    QTest::addColumn<int>("percent");  // of the file's bytes that go through; -1: the flush fails
    for (const char* which : {"export", "today"}) {
        for (int percent : {0, 1, 50, 99, -1})
            QTest::addRow("%s, %d%%", which, percent) << QString::fromLatin1(which) << percent;
    }
}

// A disk that fills up part-way, or takes the data but fails to keep it: the failure message,
// no question about opening the file, the archive and the grid as they were.
void TestHostileExport::aDiskThatFillsUpFailsTheExport() {
    QFETCH(QString, which);
    QFETCH(int, percent);
    QByteArray archive;
    for (int i = 0; i < 200; ++i)
        archive += bytesOf(todaysCard(QStringLiteral("Cliente %1").arg(i)));
    writeOrStop(archivePath(), archive);
    TSurveyGridScreen* s = show(which);
    QVERIFY(s);
    QCOMPARE(s->grdRecords->model()->rowCount(), 200);
    qint64 size = 0;
    {
        ExportFaults faults;
        faults.countWrites();
        s->cmdEsporta->click();
        size = QFileInfo(spreadsheet(which)).size();
        QCOMPARE(faults.written(), size);
    }
    m_env->messages.clear();
    m_env->opened.clear();

    ExportFaults faults;
    if (percent < 0)
        faults.failFlushes(EIO);
    else
        faults.failWritesAfter(size * percent / 100);
    s->cmdEsporta->click();
    QCOMPARE(messages(), (QStringList{"confirmation: " + kAskExport, "plain: " + kFailed}));
    QVERIFY(m_env->opened.isEmpty());
    QCOMPARE(s->grdRecords->model()->rowCount(), 200);
    QCOMPARE(readFile(archivePath()), archive);
}

QTEST_MAIN(TestHostileExport)
#include "tst_hostileexport.moc"
