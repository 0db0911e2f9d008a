// The indices menu offscreen: its controls, the next-screen tag that each way out sets, and
// every road from it and back to the launcher.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/frmMenuGradimento.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {

// Names those of the five screens that are visible, in the order of the list. Comparing the result
// with a list of one name therefore also proves that the other four are hidden; further screens
// are not looked at.
QStringList visibleScreens() {
    QStringList names;
    for (QWidget* w : QList<QWidget*>{screens().frmAvvio(), screens().frmSondaggi(),
                                      screens().frmMenuGradimento(), screens().frmMenuRiepCosti(),
                                      screens().frmMenuRiepDipendenti()}) {
        if (w->isVisible()) names << w->objectName();
    }
    return names;
}

// Positions are taken in the window's coordinates, so controls with different parents can be
// compared with each other.
QRect placeOf(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

}  // namespace

// Each test opens the menu through the launcher, acts on a control or closes the window, then
// checks which screens are visible. The menu's hidden label lblMemory links the two: its text when
// the menu closes decides what is shown next. Screens and environment are made anew for every test
// and row, so no tag or entry is carried over.
class TestIndicesMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // Goes by the launcher's own picture and does not show the menu directly, so the launcher is
    // left in the state a user would leave it in.
    void openMenu() {
        screens().frmAvvio()->ShowScreen();
        screens().frmAvvio()->imgApp02->click();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmMenuGradimento()));
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // The screens are created after the environment and destroyed before it, so they live
        // wholly inside it.
        createScreens();
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void controlsAndArrangement() {
        openMenu();
        TfrmMenuGradimento* m = screens().frmMenuGradimento();
        QCOMPARE(m->windowTitle(), QStringLiteral(" Valutiva - Indici Gradimento"));
        QVERIFY(m->isMaximized());
        QCOMPARE(m->lblIstruzioni->text(),
                 QStringLiteral("In questo ambiente è possibile visualizzare gli indici di "
                                "gradimento relativi ai prodotti e servizi e ai dipendenti."));
        QCOMPARE(m->btnProdotti->text(), QStringLiteral("INDICI GRADIMENTO PRODOTTI E SERVIZI"));
        QCOMPARE(m->btnDipendenti->text(), QStringLiteral("INDICI GRADIMENTO DIPENDENTI"));
        // The starting tag leads back to the launcher, so a menu closed without a choice has
        // somewhere to go.
        QCOMPARE(m->lblMemory->text(), QStringLiteral("avvio"));
        QVERIFY(!m->lblMemory->isVisible());
        // Products on the left, employees on the right, each picture above its button.
        QVERIFY(placeOf(m->btnProdotti).right() < placeOf(m->btnDipendenti).left());
        QVERIFY(placeOf(m->icoProdotti).bottom() < placeOf(m->btnProdotti).top());
        QVERIFY(placeOf(m->icoDipendenti).bottom() < placeOf(m->btnDipendenti).top());
        QVERIFY(placeOf(m->lblIstruzioni).bottom() < placeOf(m->icoProdotti).top());
        // Help at the bottom left, exit at the bottom right.
        QVERIFY(placeOf(m->imgGuida).top() > placeOf(m->btnProdotti).bottom());
        QVERIFY(placeOf(m->imgGuida).right() < placeOf(m->imgEsci).left());
        // Equal centres put the two pictures on one line even if their heights differ.
        QCOMPARE(placeOf(m->imgGuida).center().y(), placeOf(m->imgEsci).center().y());
        // A picture has no caption of its own, so its accessible name is what a screen reader can
        // say.
        for (QWidget* w :
             QList<QWidget*>{m->icoProdotti, m->icoDipendenti, m->imgGuida, m->imgEsci})
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }

    // The two choices are drawn like the launcher's buttons into the apps, not as plain grey
    // buttons, and their captions keep clear of the edges on a small screen and a large one.
    void choicesLookLikeTheLaunchersButtons_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1024 x 768") << QSize(1024, 768);
        QTest::newRow("1920 x 1080") << QSize(1920, 1080);
    }
    void choicesLookLikeTheLaunchersButtons() {
        QFETCH(QSize, size);
        screens().frmAvvio()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmAvvio()));
        // Taken while the launcher is on screen, before the menu replaces it; it is the reference
        // for the colours below.
        const QImage launcher = screens().frmAvvio()->btnApp01->grab().toImage();
        openMenu();
        // A maximised window takes its size from the screen, so the state is cleared before the
        // size under test is set.
        screens().frmMenuGradimento()->setWindowState(Qt::WindowNoState);
        screens().frmMenuGradimento()->resize(size);
        // Lets the layout place the buttons for the new size before they are measured.
        QCoreApplication::processEvents();
        for (QPushButton* b : {screens().frmMenuGradimento()->btnProdotti,
                               screens().frmMenuGradimento()->btnDipendenti}) {
            // The same meta-object means the very same class; a plain QPushButton would fail.
            QCOMPARE(b->metaObject(), screens().frmAvvio()->btnApp01->metaObject());
            QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
            const QSize caption = b->fontMetrics().size(Qt::TextSingleLine, b->text());
            // 40 pixels more than the caption leave 20 on each side when it is centred; the height
            // leaves 10 above and below.
            QVERIFY2(b->width() >= caption.width() + 40, qPrintable(b->objectName()));
            QVERIFY2(b->height() >= caption.height() + 20, qPrintable(b->objectName()));
            QVERIFY2(placeOf(b).right() < screens().frmMenuGradimento()->width(),
                     qPrintable(b->objectName()));
            // The face beside the caption has the launcher's colour, a clear blue.
            const QImage face = b->grab().toImage();
            // Twelve pixels in, at half height, lies within that side margin of 20, so the sample
            // meets the face and not a letter.
            const QColor mine = face.pixelColor(12, face.height() / 2);
            const QColor theirs = launcher.pixelColor(12, launcher.height() / 2);
            // Without this, two buttons that were both grey would pass the comparison that
            // follows.
            QVERIFY2(mine.blue() > mine.red() + 60, qPrintable(mine.name()));
            // Each channel may differ by up to 16: a red of 40 against 56 passes, 40 against 57
            // does not.
            QVERIFY2(std::abs(mine.red() - theirs.red()) <= 16 &&
                         std::abs(mine.green() - theirs.green()) <= 16 &&
                         std::abs(mine.blue() - theirs.blue()) <= 16,
                     qPrintable(mine.name() + QStringLiteral(" / ") + theirs.name()));
        }
    }

    void eachWayOutSetsTheTagAndShowsItsScreen_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("shown");
        // The first column is the object name by which the test finds the control. A button and
        // the picture above it must lead to the same place.
        QTest::newRow("products button") << "btnProdotti"
                                         << "prodotti"
                                         << "frmMenuRiepCosti";
        QTest::newRow("products picture") << "icoProdotti"
                                          << "prodotti"
                                          << "frmMenuRiepCosti";
        QTest::newRow("employees button") << "btnDipendenti"
                                          << "dipendenti"
                                          << "frmMenuRiepDipendenti";
        QTest::newRow("employees picture") << "icoDipendenti"
                                           << "dipendenti"
                                           << "frmMenuRiepDipendenti";
        QTest::newRow("exit picture") << "imgEsci"
                                      << "avvio"
                                      << "frmAvvio";
        // The empty name stands for closing the window itself, with no control clicked.
        QTest::newRow("close box") << ""
                                   << "avvio"
                                   << "frmAvvio";
    }
    void eachWayOutSetsTheTagAndShowsItsScreen() {
        QFETCH(QString, control);
        QFETCH(QString, tag);
        QFETCH(QString, shown);
        openMenu();
        if (control.isEmpty()) {
            screens().frmMenuGradimento()->close();
        } else {
            // Looked up as a QObject because buttons and pictures need not share a widget class;
            // "click" is then called by name, and invokeMethod returns false if the control has no
            // such method.
            QObject* c = screens().frmMenuGradimento()->findChild<QObject*>(control);
            QVERIFY(c);
            QVERIFY(QMetaObject::invokeMethod(c, "click"));
        }
        QCOMPARE(screens().frmMenuGradimento()->lblMemory->text(), tag);
        // The screen reached must be the only one visible, so the menu has to be gone as well.
        QCOMPARE(visibleScreens(), QStringList{shown});
        if (shown.startsWith(u"frmMenuRiep")) {
            // Showing the interval screen ran its showing: empty entries, this year.
            TIntervalScreen* s = shown == QLatin1String("frmMenuRiepCosti")
                                     ? intervalScreen(IndexKind::ProdottiServizi)
                                     : intervalScreen(IndexKind::Dipendenti);
            QCOMPARE(s->txtAnnoInizio->text(), QStringLiteral("2025"));
            // focusWidget() tells which entry holds the focus within its window, whether or not
            // that window is the active one.
            QCOMPARE(s->focusWidget(), s->txtCliente);
        }
    }

    // The tag is read trimmed when the screen closes; an unknown tag shows nothing.
    void tagIsReadTrimmedWhenTheScreenCloses_data() {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QStringList>("shown");
        // Blanks and a tab around the word do not matter, while the next row shows that capitals
        // do.
        QTest::newRow("blanks around") << "  dipendenti \t" << QStringList{"frmMenuRiepDipendenti"};
        // The menu closes all the same, and an empty list means that none of the five screens
        // takes its place.
        QTest::newRow("capitals are another tag") << "Prodotti" << QStringList{};
    }
    void tagIsReadTrimmedWhenTheScreenCloses() {
        QFETCH(QString, tag);
        QFETCH(QStringList, shown);
        openMenu();
        // Written straight into the label, since no control of the menu sets such a tag.
        screens().frmMenuGradimento()->lblMemory->setText(tag);
        screens().frmMenuGradimento()->close();
        QCOMPARE(visibleScreens(), shown);
    }

    // Leaving an index leads to the launcher; opening the indices again starts from "avvio",
    // and the other index is reached through the menu once more.
    void fromOneIndexToTheOtherThroughTheLauncher() {
        openMenu();
        screens().frmMenuGradimento()->btnProdotti->click();
        // Left in the entry on purpose: the last part of the test checks that it is gone.
        screens().frmMenuRiepCosti()->txtCliente->setText(QStringLiteral("caldaia"));
        screens().frmMenuRiepCosti()->btnEsci->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        // Coming back to the launcher does not reset the tag; it is still the last choice made.
        QCOMPARE(screens().frmMenuGradimento()->lblMemory->text(), QStringLiteral("prodotti"));
        screens().frmAvvio()->btnApp02->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuGradimento")});
        // The reset comes with showing the menu. Otherwise closing it now would lead to the
        // products again.
        QCOMPARE(screens().frmMenuGradimento()->lblMemory->text(), QStringLiteral("avvio"));
        screens().frmMenuGradimento()->icoDipendenti->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuRiepDipendenti")});
        // Left by closing the window this time, where the first index was left by its button; both
        // must lead to the launcher.
        screens().frmMenuRiepDipendenti()->close();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        // Back to the products index: its entries were cleared on showing.
        screens().frmAvvio()->imgApp02->click();
        screens().frmMenuGradimento()->btnProdotti->click();
        QVERIFY(screens().frmMenuRiepCosti()->txtCliente->text().isEmpty());
        // Closing one screen after another must not end the application, even when for a moment
        // none is visible.
        QCOMPARE(m_env->quitCount, 0);
    }

    void helpPictureOpensTheIndicesTopic() {
        openMenu();
        QString title;
        // Set before the click, because the dialog is over by the time click() returns; the title
        // has to be copied while it exists.
        m_env->onModal = [&](QDialog* dialog) {
            // If the label is not found the title stays empty, and the comparison below fails.
            if (auto* l = dialog->findChild<QLabel*>(QStringLiteral("lblTitolo")))
                title = l->text();
        };
        screens().frmMenuGradimento()->imgGuida->click();
        // Exactly one dialog was opened, the guide.
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmGuida")});
        QCOMPARE(title, QStringLiteral("App Indici Gradimento"));
        // Help is not a way out: the menu stays, with no other of the listed screens beside it.
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuGradimento")});
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(TestIndicesMenu)
#include "tst_indicesmenu.moc"
