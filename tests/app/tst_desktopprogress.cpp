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

    DesktopEnvironment desktop_;
    QWidget screen_;

private slots:
    void init() { screen_.show(); }

    void aTaskDoneAtOnceShowsNothing() {
        std::unique_ptr<Progress> progress = desktop_.start(&screen_, kText);
        QVERIFY(progress->advance(1, 1));
        QVERIFY(!shownDialog(screen_));
        progress.reset();
        QVERIFY(screen_.findChildren<QProgressDialog*>().isEmpty());
    }

    void aLongTaskShowsItsProgressAndStopsWhenCancelled() {
        std::unique_ptr<Progress> progress = desktop_.start(&screen_, kText);
        qint64 done = 0;
        QDeadlineTimer deadline(10000);
        while (!shownDialog(screen_) && !deadline.hasExpired()) {
            QThread::msleep(20);  // a step of work
            QVERIFY(progress->advance(++done, 1000));
        }
        QProgressDialog* dialog = shownDialog(screen_);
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
        QVERIFY(!shownDialog(screen_));
    }
};

QTEST_MAIN(TestDesktopProgress)
#include "tst_desktopprogress.moc"
