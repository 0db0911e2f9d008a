// The two exports run without a grid: which cards each lists, the file and sheet it writes, the
// rows it reports, and a file that cannot be written.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/export/SurveyExport.h"
#include "core/record/SampleCards.h"
#include "core/settings/ArchiveSettings.h"

namespace {

const QDate kToday(2025, 3, 3);

// Cards told apart by their note "scheda N", with the given survey dates.
void writeArchive(const QString& path, const QStringList& dates) {
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    for (int i = 0; i < dates.size(); ++i) {
        TSchedaSondaggio card = sampleCard(quint64(i));
        PutField(card.DataRit, dates[i]);
        PutField(card.Note, QStringLiteral("scheda %1").arg(i));
        archive.Append(card);
    }
    archive.Close();
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace

class TestSurveyExport : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString archivePath() const {
        return m_dir.filePath(QLatin1String(ArchiveSettings::kFileName));
    }

private slots:
    void init() {
        QFile::remove(archivePath());
        // Cards: 0 today, 1 another day, 2 no date, 3 today between blanks, 4 today unpadded.
        writeArchive(archivePath(),
                     {QStringLiteral("03/03/2025"), QStringLiteral("02/03/2025"), QString(),
                      QStringLiteral("  03/03/2025 "), QStringLiteral("3/3/2025")});
    }

    void eachExportListsItsCardsIntoItsFileAndSheet_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("sheetName");
        QTest::addColumn<QList<int>>("cards");
        QTest::newRow("archive") << int(SurveyExport::Kind::Archive) << "Registro_Sondaggi.xls"
                                 << QByteArray("Registro Sondaggi") << QList<int>{0, 1, 3, 4};
        QTest::newRow("today") << int(SurveyExport::Kind::Today) << "Sondaggi_Odierni.xls"
                               << QByteArray("Sondaggi di oggi") << QList<int>{0, 3};
    }
    void eachExportListsItsCardsIntoItsFileAndSheet() {
        QFETCH(int, kind);
        QFETCH(QString, fileName);
        QFETCH(QByteArray, sheetName);
        QFETCH(QList<int>, cards);
        const auto exportKind = SurveyExport::Kind(kind);
        QCOMPARE(SurveyExport::fileName(exportKind), fileName);
        QCOMPARE(SurveyExport::sheetName(exportKind), QString::fromLatin1(sheetName));

        const QString path = m_dir.filePath(fileName);
        QFile::remove(path);
        const std::optional<qsizetype> rows =
            SurveyExport::run(exportKind, archivePath(), path, [] { return kToday; });
        QCOMPARE(rows, std::optional<qsizetype>(cards.size()));
        const QByteArray file = fileBytes(path);
        QVERIFY(file.contains(QByteArray("<x:Name>" + sheetName + "</x:Name>")));
        QCOMPARE(file.count("<tr>"), 1 + cards.size());
        // The listed cards, in archive order, and no other.
        qsizetype from = 0;
        for (int i = 0; i < 5; ++i) {
            const QByteArray note = ">scheda " + QByteArray::number(i) + "</td>";
            QCOMPARE(file.contains(note), cards.contains(i));
            if (!cards.contains(i)) continue;
            const qsizetype at = file.indexOf(note);
            QVERIFY(at > from);
            from = at;
        }
    }

    // A folder where the file should go: nothing written, nothing reported as written, and the
    // folder and the archive as they were.
    void aFileThatCannotBeWrittenGivesNoRows() {
        const QString path = m_dir.filePath(QStringLiteral("cartella.xls"));
        QVERIFY(QDir().mkpath(path));
        const QByteArray archiveBefore = fileBytes(archivePath());
        QVERIFY(!SurveyExport::run(SurveyExport::Kind::Archive, archivePath(), path,
                                   [] { return kToday; }));
        QVERIFY(QFileInfo(path).isDir());
        QVERIFY(QDir(path).isEmpty());
        QCOMPARE(fileBytes(archivePath()), archiveBefore);
    }
};

QTEST_GUILESS_MAIN(TestSurveyExport)
#include "tst_surveyexport.moc"
