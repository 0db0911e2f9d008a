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

#include "app/Screens.h"
#include "app/Widgets.h"
#include "app/frmAvvio.h"
#include "app/frmGuida.h"
#include "app/frmInfo.h"
#include "app/frmPassword.h"
#include "indices/IntervalScreen.h"
#include "indices/SummaryScreen.h"
#include "indices/frmMenuGradimento.h"
#include "lists/frmCalendario.h"
#include "lists/frmExpChiamate.h"
#include "lists/frmRicontatta.h"
#include "lists/frmRiepChiamateOggi.h"
#include "lists/frmTrovaChiamate.h"
#include "printing/frmStampaChiamata.h"
#include "register/frmSondaggi.h"
#include "support/TestEnvironment.h"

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
            unnamed << QStringLiteral("%1/%2 (%3)").arg(screen->objectName(), w->objectName(),
                                                       QString::fromLatin1(w->metaObject()->className()));
        }
    }
    return unnamed;
}

}  // namespace

class TestAccessibility : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnvironment> env_;

private slots:
    void init() {
        env_ = std::make_unique<TestEnvironment>();
        createScreens();
    }
    void cleanup() {
        destroyScreens();
        env_.reset();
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
        const char* names[] = {"frmPassword",      "frmAvvio",          "frmCambiaPassword",
                               "frmGuida",         "frmInfo",           "frmSplash",
                               "frmSondaggi",      "frmCalendario",     "frmTrovaChiamate",
                               "frmRicontatta",    "frmRiepChiamateOggi", "frmExpChiamate",
                               "frmStampaChiamata", "frmMenuRiepCosti", "frmRiepCosti",
                               "frmMenuGradimento", "frmMenuRiepDipendenti", "frmRiepDipendenti"};
        for (int i = 0; i < 18; ++i) QTest::newRow(names[i]) << i;
    }
    void everyReachableControlHasAName() {
        QFETCH(int, screen);
        const QList<std::function<QWidget*()>> make = {
            [] { return frmPassword; }, [] { return frmAvvio; }, [] { return frmCambiaPassword; },
            [] { return new TfrmGuida(frmAvvio); }, [] { return new TfrmInfo(frmAvvio); },
            [] { return new TfrmSplash(frmAvvio); }, [] { return frmSondaggi; },
            [] { return new TfrmCalendario(frmSondaggi); },
            [] { return new TfrmTrovaChiamate(frmSondaggi); },
            [] { return new TfrmRicontatta(frmSondaggi); },
            [] { return new TfrmRiepChiamateOggi(frmSondaggi); },
            [] { return new TfrmExpChiamate(frmSondaggi); },
            [] { return new TfrmStampaChiamata(frmSondaggi); }, [] { return frmMenuRiepCosti; },
            [] { return new TfrmRiepCosti(frmMenuRiepCosti); }, [] { return frmMenuGradimento; },
            [] { return frmMenuRiepDipendenti; },
            [] { return new TfrmRiepDipendenti(frmMenuRiepDipendenti); },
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
