// Every control a user can reach on every screen has a name that assistive technology reads.
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>

#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmRiepChiamateOggi.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/printing/frmStampaChiamata.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmGuida.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/screens/shell/frmPassword.h"
#include "ui/widgets/Widgets.h"

namespace {

// Controls without a name of their own, as "path/objectName (class)".
QStringList unnamedControls(QWidget* screen) {
    QStringList unnamed;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (w->focusPolicy() == Qt::NoFocus || !w->isEnabledTo(screen)) continue;
        if (!w->isVisibleTo(screen)) continue;
        // Inner parts of composite controls (a combo's line edit, a view's viewport) speak
        // through their owner.
        if (w->parentWidget() && w->parentWidget() != screen &&
            (w->parentWidget()->focusProxy() == w || qobject_cast<QComboBox*>(w->parentWidget()))) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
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
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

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
        edit->move(0, 40);
        picture->move(40, 0);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const QStringList unnamed = unnamedControls(&dialog);
        QCOMPARE(unnamed.size(), 2);
        QVERIFY(unnamed.join(u' ').contains(QStringLiteral("imgSenzaNome")));
        QVERIFY(unnamed.join(u' ').contains(QStringLiteral("txtSenzaNome")));
    }

    void everyReachableControlHasAName_data() {
        QTest::addColumn<int>("screen");
        const char* names[] = {"frmPassword",
                               "frmAvvio",
                               "frmCambiaPassword",
                               "frmGuida",
                               "frmInfo",
                               "frmSplash",
                               "frmSondaggi",
                               "frmCalendario",
                               "frmTrovaChiamate",
                               "frmRicontatta",
                               "frmRiepChiamateOggi",
                               "frmExpChiamate",
                               "frmStampaChiamata",
                               "frmMenuRiepCosti",
                               "frmRiepCosti",
                               "frmMenuGradimento",
                               "frmMenuRiepDipendenti",
                               "frmRiepDipendenti"};
        for (int i = 0; i < 18; ++i) QTest::newRow(names[i]) << i;
    }
    void everyReachableControlHasAName() {
        QFETCH(int, screen);
        const QList<std::function<QWidget*()>> make = {
            [] { return screens().frmPassword(); },
            [] { return screens().frmAvvio(); },
            [] { return screens().frmCambiaPassword(); },
            [] { return new TfrmGuida(screens().frmAvvio()); },
            [] { return new TfrmInfo(screens().frmAvvio()); },
            [] { return new TfrmSplash(screens().frmAvvio()); },
            [] { return screens().frmSondaggi(); },
            [] { return new TfrmCalendario(screens().frmSondaggi()); },
            [] { return new TfrmTrovaChiamate(screens().frmSondaggi()); },
            [] { return new TfrmRicontatta(screens().frmSondaggi()); },
            [] { return new TfrmRiepChiamateOggi(screens().frmSondaggi()); },
            [] { return new TfrmExpChiamate(screens().frmSondaggi()); },
            [] { return new TfrmStampaChiamata(screens().frmSondaggi()); },
            [] { return screens().frmMenuRiepCosti(); },
            [] { return new TfrmRiepCosti(screens().frmMenuRiepCosti()); },
            [] { return screens().frmMenuGradimento(); },
            [] { return screens().frmMenuRiepDipendenti(); },
            [] { return new TfrmRiepDipendenti(screens().frmMenuRiepDipendenti()); },
        };
        QWidget* w = make[screen]();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QStringList unnamed = unnamedControls(w);
        w->hide();
        if (qobject_cast<QDialog*>(w)) delete w;
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    }
};

QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
