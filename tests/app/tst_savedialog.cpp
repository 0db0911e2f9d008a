// The save dialog of the exports, as the program builds it, offscreen on a small screen and a
// large one: it opens large enough that every column stands whole, and inside the screen.
#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include "app/QtTranslations.h"
#include "app/SaveDialog.h"
#include "core/rules/Formats.h"
#include "support/OffscreenScreens.h"

namespace {

// The sizes main asks of the offscreen platform, and the ones the test compares the displays with.
// The rows of columnsStandWhole_data point into this list by position, so the order counts and a
// size added here needs a row there.
const QList<QSize> kScreens = {QSize(1024, 768), QSize(1920, 1080)};

}  // namespace

class TestSaveDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_folder;

private slots:
    void initTestCase() {
        Formats::applyProcessFormats();
        installQtTranslations();
        QVERIFY(QDir(m_folder.path()).mkdir(QStringLiteral("Esportazioni di marzo")));
        QFile file(m_folder.filePath(QStringLiteral("Registro_Sondaggi_2025.xlsx")));
        // The 150000 bytes give the size column a real text to fit, as the long names do for the
        // name column. The buffered bytes reach the disk when the QFile goes out of scope.
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(150000, 'x')) > 0);
        // Stops here if the platform has not taken the screens asked for, before a row indexes
        // past the end of the list.
        QCOMPARE(QGuiApplication::screens().size(), kScreens.size());
    }

    void columnsStandWhole_data() {
        QTest::addColumn<int>("screen");
        QTest::newRow("1024 x 768") << 0;
        QTest::newRow("1920 x 1080") << 1;
    }
    void columnsStandWhole() {
        QFETCH(int, screen);
        QScreen* display = QGuiApplication::screens()[screen];
        QCOMPARE(display->geometry().size(), kScreens[screen]);
        QWidget owner;
        // The owner stands on the display under test, 10 points in from its free corner, since the
        // dialog is expected on that same display.
        owner.setGeometry(
            QRect(display->availableGeometry().topLeft() + QPoint(10, 10), QSize(400, 300)));
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));

        const auto dialog =
            SaveDialog::make(&owner, QStringLiteral("Esporta in Excel"),
                             m_folder.filePath(QStringLiteral("Schede_trovate.xlsx")),
                             QStringLiteral("Cartella di lavoro Excel (*.xlsx)"));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        QVERIFY(view);
        // The file dialog reads a folder in the background, so the count is polled. The 2 rows are
        // the folder and the file made in initTestCase.
        QTRY_COMPARE(view->model()->rowCount(view->rootIndex()), 2);
        // Lets layout work queued by the arrival of the rows run before positions and widths are
        // measured.
        QCoreApplication::processEvents();

        QVERIFY2(display->availableGeometry().contains(dialog->frameGeometry()),
                 qPrintable(QStringLiteral("%1x%2").arg(dialog->width()).arg(dialog->height())));
        const QHeaderView* header = view->header();
        int total = 0;
        for (int column = 0; column < header->count(); ++column) {
            const QString caption = view->model()->headerData(column, Qt::Horizontal).toString();
            // A column needs the largest of its caption's hint and its cells' hints: a caption of
            // 60 with cells of 140 and 90 needs 140.
            int needed = header->sectionSizeHint(column);
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                const QModelIndex cell = view->model()->index(row, column, view->rootIndex());
                needed = qMax(needed, view->sizeHintForIndex(cell).width());
            }
            QVERIFY2(header->sectionSize(column) >= needed,
                     qPrintable(QStringLiteral("%1: %2 of %3")
                                    .arg(caption)
                                    .arg(header->sectionSize(column))
                                    .arg(needed)));
            // Columns may each be wide enough and still not fit together, so their sum is compared
            // with the viewport afterwards.
            total += header->sectionSize(column);
        }
        // Side by side without a scroll bar.
        QVERIFY2(total <= view->viewport()->width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(total).arg(view->viewport()->width())));
        dialog->reject();
    }
};

int main(int argc, char** argv) {
    // Must come before QApplication, which sets up the platform and its screens when it is built.
    // The result is kept in a variable so that what it holds lives until main ends.
    const auto screens = useOffscreenScreens(kScreens);
    QApplication app(argc, argv);
    // The dialog keeps its state in Qt's settings: the test's own, not the user's.
    QStandardPaths::setTestModeEnabled(true);
    TestSaveDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_savedialog.moc"
