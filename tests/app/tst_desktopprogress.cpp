// The real progress of long tasks: a progress dialog over the screen that started the task,
// which stays away from a task done at once and can be cancelled with its button.
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include "app/DesktopEnvironment.h"

namespace {

const QString kText = QStringLiteral("Preparazione in corso...");

QProgressDialog* shownDialog(const QWidget& parent) {
    for (QProgressDialog* dialog : parent.findChildren<QProgressDialog*>()) {
        if (dialog->isVisible()) return dialog;
    }
    return nullptr;
}

}  // namespace

class TestDesktopProgress : public QObject {
    Q_OBJECT

    DesktopEnvironment m_desktop;
    QWidget m_screen;

private slots:
    void init() { m_screen.show(); }

    void aTaskDoneAtOnceShowsNothing() {
        std::unique_ptr<Progress> progress = m_desktop.start(&m_screen, kText);
        QVERIFY(progress->advance(1, 1));
        QVERIFY(!shownDialog(m_screen));
        progress.reset();
        QVERIFY(m_screen.findChildren<QProgressDialog*>().isEmpty());
    }

    void aLongTaskShowsItsProgressAndStopsWhenCancelled() {
        std::unique_ptr<Progress> progress = m_desktop.start(&m_screen, kText);
        qint64 done = 0;
        QDeadlineTimer deadline(10000);
        while (!shownDialog(m_screen) && !deadline.hasExpired()) {
            QThread::msleep(20);  // a step of work
            QVERIFY(progress->advance(++done, 1000));
        }
        QProgressDialog* dialog = shownDialog(m_screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), kText);
        QVERIFY(dialog->windowTitle().startsWith(QLatin1Char(' ')));
        QCOMPARE(dialog->value(), int(done));  // thousandths of the task

        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == QLatin1String("Annulla")) cancel = button;
        }
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!progress->advance(++done, 1000));
        progress.reset();
        QVERIFY(!shownDialog(m_screen));
    }
};

QTEST_MAIN(TestDesktopProgress)
#include "tst_desktopprogress.moc"
