// Every screen of the program on a display of 1024 x 768 without a window manager, shown as the
// program shows it: its whole window lies within the display's free area.
#include <QApplication>
#include <QScreen>
#include <QtTest>

#include "support/EveryScreen.h"
#include "support/OffscreenScreens.h"
#include "support/TestEnvironment.h"

class TestScreenFit : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

private slots:
    void init() {
        // The environment comes before the screens built in it; each row of the table gets both
        // anew, so one screen's state cannot reach the next row.
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        // Reverse of init: the screens go while their environment still exists.
        destroyScreens();
        m_env.reset();
    }

    void theDisplayIsTheSmallOne() {
        // Guards the other test: on a larger display than intended, its checks could pass without
        // proving the fit.
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1024, 768));
    }

    void everyScreenFitsTheDisplay_data() { everyScreenTable(); }
    void everyScreenFitsTheDisplay() {
        QFETCH(int, screen);
        // A failed check inside the lambda is recorded for the row but returns from the lambda
        // alone.
        onScreenOfRow(screen, [](QWidget* w) {
            // A persistent screen is brought up by its own ShowScreen; other widgets are measured
            // as onScreenOfRow hands them over.
            if (auto* persistent = qobject_cast<PersistentScreen*>(w)) persistent->ShowScreen();
            QCoreApplication::processEvents();
            const QRect available = w->screen()->availableGeometry();
            // The least the screen's layout needs: a window manager could not make it smaller.
            const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint());
            // expandedTo takes the larger value in each direction: 800x600 and 900x500 give
            // 900x600.
            QVERIFY2(least.width() <= available.width() && least.height() <= available.height(),
                     qPrintable(QStringLiteral("%1 needs %2x%3")
                                    .arg(w->objectName())
                                    .arg(least.width())
                                    .arg(least.height())));
            // The position counts as well as the size: a frame 800 wide at x 300 ends at 1100 and
            // fails on a display 1024 wide.
            QVERIFY2(available.contains(w->frameGeometry()),
                     qPrintable(QStringLiteral("%1: %2,%3 %4x%5 on %6x%7")
                                    .arg(w->objectName())
                                    .arg(w->frameGeometry().x())
                                    .arg(w->frameGeometry().y())
                                    .arg(w->frameGeometry().width())
                                    .arg(w->frameGeometry().height())
                                    .arg(available.width())
                                    .arg(available.height())));
        });
    }
};

int main(int argc, char** argv) {
    // Has to run before QApplication is built, and its result has to live as long as the
    // application.
    const auto screens = useOffscreenScreens({QSize(1024, 768)});
    QApplication app(argc, argv);
    // Windows close between the rows; by default the last one closing would ask the application to
    // quit.
    app.setQuitOnLastWindowClosed(false);
    TestScreenFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenfit.moc"
