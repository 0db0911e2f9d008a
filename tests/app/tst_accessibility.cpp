// Every control a user can reach on every screen has a name that assistive technology reads.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "support/EveryScreen.h"
#include "support/TestEnvironment.h"
#include "ui/widgets/Widgets.h"

namespace {

// Controls without a name of their own, as "path/objectName (class)".
QStringList unnamedControls(QWidget* screen) {
    QStringList unnamed;
    // The search is recursive, so controls nested in panels are checked too.
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        // Enabled and visible are judged relative to the screen, so the result does not depend on
        // whether the screen itself is on view.
        if (w->focusPolicy() == Qt::NoFocus || !w->isEnabledTo(screen)) continue;
        if (!w->isVisibleTo(screen)) continue;
        // Inner parts of composite controls (a combo's line edit, a view's viewport) speak
        // through their owner.
        if (w->parentWidget() && w->parentWidget() != screen &&
            (w->parentWidget()->focusProxy() == w || qobject_cast<QComboBox*>(w->parentWidget()))) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        // A control without an accessible interface, or with a name of blanks only, counts as
        // unnamed.
        const QString name = iface ? iface->text(QAccessible::Name).trimmed() : QString();
        if (name.isEmpty()) {
            unnamed << QStringLiteral("%1/%2 (%3)")
                           .arg(screen->objectName(), w->objectName(),
                                QString::fromLatin1(w->metaObject()->className()));
        }
    }
    return unnamed;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> m_env;

private slots:
    // Runs before each test and each data row, so every screen is checked in a fresh set.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        // The screens go first, while the environment they were created in still exists.
        destroyScreens();
        m_env.reset();
    }

    // Tests the check itself: a search that found nothing would let the test of the real screens
    // pass for the wrong reason.
    void findsControlsWithoutAName() {
        QDialog dialog;
        dialog.setObjectName(QStringLiteral("prova"));
        auto* picture = new ClickablePicture(QStringLiteral("imgSenzaNome"), QStringLiteral("help"),
                                             &dialog, QSize(32, 32));
        auto* named = new ClickablePicture(QStringLiteral("imgConNome"), QStringLiteral("help"),
                                           &dialog, QSize(32, 32));
        named->setAccessibleName(QStringLiteral("Guida"));
        auto* edit = new QLineEdit(&dialog);
        edit->setObjectName(QStringLiteral("txtSenzaNome"));
        // The dialog has no layout, so the controls are moved apart by hand.
        edit->move(0, 40);
        picture->move(40, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList unnamed = unnamedControls(&dialog);
        // Exactly two: the picture named "Guida" must not be reported.
        QCOMPARE(unnamed.size(), 2);
        QVERIFY(unnamed.join(u' ').contains(QStringLiteral("imgSenzaNome")));
        QVERIFY(unnamed.join(u' ').contains(QStringLiteral("txtSenzaNome")));
    }

    void everyReachableControlHasAName_data() { everyScreenTable(); }
    void everyReachableControlHasAName() {
        QFETCH(int, screen);
        QStringList unnamed;
        // The list is carried out of the lambda because a failing QVERIFY2 returns only from the
        // function it stands in.
        onScreenOfRow(screen, [&](QWidget* w) { unnamed = unnamedControls(w); });
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

// Creates the application object that widgets need. The .moc file is included below because the
// Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
