// The exports for other programs on a disk that fills up part-way: the cards' workbook, their
// CSV file and the summary's workbook, written by the core as the tool writes them and from a
// screen's button, with every write of the export refused once N bytes have gone through, for
// many N. The export fails and says why in Italian, an older file of the target's name stays
// as it was, no file of the export's own is left behind, and libxlsxwriter prints nothing of
// its own on standard error.
#include <QDir>
#include <QPushButton>
#include <QTemporaryFile>
#include <QtTest>
#include <cerrno>
#include <cstdio>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "core/export/CardExport.h"
#include "core/export/ExportFile.h"
#include "core/export/SummaryExport.h"
#include "core/settings/ArchiveSettings.h"
#include "support/ExportFaults.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/widgets/CardFileExport.h"
#include "ui/widgets/Files.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int kCards = 1000;
const QByteArray kOlder = "il file di prima";

QList<TSchedaSondaggio> manyCards() {
    QList<TSchedaSondaggio> cards;
    for (int i = 0; i < kCards; ++i) {
        TSchedaSondaggio c = registerCard(u"Cliente %1"_s.arg(i), u"Caldaia"_s,
                                          u"Nota della scheda %1, scritta per intero"_s.arg(i));
        PutField(c, Campo::DataRit, u"03/03/2025"_s);
        cards << c;
    }
    return cards;
}

const Summary::Request kRequest{u"caldaia"_s, u"01/03/2025"_s, u"31/03/2025"_s};

// What standard error receives while it lives.
class StandardError {
public:
    StandardError() {
        m_file.open();
        std::fflush(stderr);
        m_saved = ::dup(2);
        ::dup2(int(m_file.handle()), 2);
    }
    ~StandardError() { restore(); }
    QByteArray text() {
        restore();
        m_file.seek(0);
        return m_file.readAll();
    }

private:
    void restore() {
        if (m_saved < 0) return;
        std::fflush(stderr);
        ::dup2(m_saved, 2);
        ::close(m_saved);
        m_saved = -1;
    }
    QTemporaryFile m_file;
    int m_saved = -1;
};

// Bytes after which the disk is full, spread over an export that writes `total` bytes: the
// first ones, the edges of the usual buffers, thirty-two steps, and the workbook's last record.
// (A workbook's size varies by a byte or two with the time it names as its making.)
QList<qint64> limits(qint64 total) {
    QList<qint64> out{0, 1, 2, 100, 4095, 4096, 4097, 65536};
    for (int i = 1; i < 32; ++i) out << total * i / 32;
    out << total - 4096 << total - 16;
    out.removeIf([total](qint64 n) { return n < 0 || n >= total; });
    return out;
}

}  // namespace

class TestFullDisk : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    QString target(const QString& what) const {
        return m_env->file(what == u"csv" ? u"schede.csv"_s : u"schede.xlsx"_s);
    }
    // The export of `what` by the core, as the tool and the benchmark call it.
    static FileExport::Result write(const QString& what, const QString& path) {
        if (what == u"summary") {
            const SummaryExport::Figures figures{
                u"Caldaia"_s, u"marzo 2025"_s, kCards, 7.0 * kCards, {}};
            return SummaryExport::write(
                path, FileExport::Format::Xlsx, IndexKind::ProdottiServizi, figures,
                SummaryExport::listed(Files::archive(), IndexKind::ProdottiServizi, kRequest));
        }
        const ArchiveCards cards(Files::archive(), chooseWhere(hasSurveyDate));
        return FileExport::writeCards(
            path, what == u"csv" ? FileExport::Format::Csv : FileExport::Format::Xlsx, u"Schede"_s,
            cards);
    }
    // The same export from a screen's button; the message it shows.
    QString click(const QString& what) {
        m_env->messages.clear();
        m_env->saveAnswer = QFileInfo(target(what)).fileName();
        if (what == u"summary") {
            TSummaryScreen screen(IndexKind::ProdottiServizi, nullptr);
            screen.setRequest(kRequest);
            screen.show();
            screen.btnEsportaXlsx->click();
        } else {
            TfrmExpChiamate screen;
            screen.show();
            (what == u"csv" ? screen.btnEsportaCsv : screen.btnEsportaXlsx)->click();
        }
        return m_env->lastMessage();
    }
    QStringList entries() const {
        QStringList names =
            QDir(m_env->folderPath)
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        names.sort();
        return names;
    }
    QStringList expectedEntries(const QString& what) const {
        QStringList names{QLatin1String(ArchiveSettings::kFileName),
                          QFileInfo(target(what)).fileName()};
        names.sort();
        return names;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        writeArchive(Files::archive(), manyCards());
    }
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void failsWholeWhereverTheDiskFills_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("fromScreen");
        for (const char* what : {"xlsx", "csv", "summary"}) {
            QTest::addRow("%s, core", what) << QString::fromLatin1(what) << false;
            QTest::addRow("%s, screen", what) << QString::fromLatin1(what) << true;
        }
    }
    void failsWholeWhereverTheDiskFills() {
        QFETCH(QString, what);
        QFETCH(bool, fromScreen);
        const QString path = target(what);
        const QString shown = QDir::toNativeSeparators(path);
        qint64 total = 0;
        {
            ExportFaults faults;
            faults.countWrites();
            const FileExport::Result whole = write(what, path);
            QCOMPARE(whole.outcome, FileExport::Outcome::Written);
            QCOMPARE(whole.cards, kCards);
            total = faults.written();
        }
        // Every byte of the file went through the calls; a workbook's temporary files too.
        const qint64 size = QFileInfo(path).size();
        QVERIFY(what == u"csv" ? total == size : total > 2 * size);

        for (const qint64 limit : limits(total)) {
            const QByteArray n = QByteArray::number(limit);
            QVERIFY(writeFile(path, kOlder));
            ExportFaults faults;
            faults.failWritesAfter(limit);
            StandardError standardError;
            if (fromScreen) {
                QCOMPARE(click(what), CardFileExport::kFailedBecause.arg(
                                          shown, u"lo spazio sul disco è esaurito"_s));
            } else {
                const FileExport::Result result = write(what, path);
                QVERIFY2(result.outcome == FileExport::Outcome::Failed, n);
                QVERIFY2(result.error == ENOSPC, n);
            }
            QVERIFY2(standardError.text().isEmpty(), n);
            QVERIFY2(readFile(path) == kOlder, n);
            QVERIFY2(entries() == expectedEntries(what), qPrintable(entries().join(u' ')));
        }
    }

    // The data reaching the disk is written too: a disk that takes the data but fails to keep
    // it fails the export.
    void aFailedFlushFailsTheExport_data() {
        QTest::addColumn<QString>("what");
        for (const char* what : {"xlsx", "csv", "summary"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void aFailedFlushFailsTheExport() {
        QFETCH(QString, what);
        const QString path = target(what);
        QVERIFY(writeFile(path, kOlder));
        ExportFaults faults;
        faults.failFlushes(EIO);
        const FileExport::Result result = write(what, path);
        QCOMPARE(result.outcome, FileExport::Outcome::Failed);
        QCOMPARE(result.error, EIO);
        QCOMPARE(readFile(path), kOlder);
        QCOMPARE(entries(), expectedEntries(what));
    }
};

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"
