// What a screen reader learns of every screen beyond names: roles, the Press action, captions
// that stay names and label their fields, labels that read their changing text, screens that
// are windows, and no secret within reach.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>
#include <memory>

#include "app/DesktopEnvironment.h"
#include "core/password/PasswordStore.h"
#include "support/EveryScreen.h"
#include "support/TestEnvironment.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {

// Creates the interface on first request and returns the same one later. The helpers below use the
// result unchecked, so they are meant for objects that have one, such as widgets.
QAccessibleInterface* accessible(QObject* o) {
    return QAccessible::queryAccessibleInterface(o);
}

QString nameOf(QObject* o) {
    return accessible(o)->text(QAccessible::Name);
}

// An object without an action interface counts as having no Press, so the same helper serves the
// checks in both directions.
bool hasPress(QObject* o) {
    QAccessibleActionInterface* actions = accessible(o)->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// The objects that label `o`, as a reader would be told. The list is empty when there is none, so
// callers check that before they take the first.
QList<QAccessibleInterface*> labelsOf(QObject* o) {
    QList<QAccessibleInterface*> labels;
    for (const auto& relation : accessible(o)->relations(QAccessible::Label))
        labels << relation.first;
    return labels;
}

// Every text of every object a reader can reach from `root`, walking the accessible tree.
void collectTexts(QAccessibleInterface* root, QStringList& texts, int depth = 0) {
    // Null children are passed over, and the depth limit ends the walk should the tree ever lead
    // back into itself.
    if (!root || depth > 64) return;
    for (QAccessible::Text t : {QAccessible::Name, QAccessible::Description, QAccessible::Value})
        texts << root->text(t);
    // Editable fields also give their content through the text interface, which may hold words
    // that name, description and value do not.
    if (QAccessibleTextInterface* text = root->textInterface())
        texts << text->text(0, text->characterCount());
    for (int i = 0; i < root->childCount(); ++i) collectTexts(root->child(i), texts, depth + 1);
}

}  // namespace

// Most tests build or open a screen, ask its widgets for their accessible interfaces and compare
// these with what the widgets show. Tests with an everyScreenTable data function visit one screen
// per data row through onScreenOfRow and apply the same rules to whatever widgets they find, so a
// widget added to a screen is covered without a change here. Each data row gets new screens and a
// new environment.
class TestAccessibleRoles : public QObject {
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

    void pictureButtonIsAButtonPressedAsByAClick() {
        QWidget window;
        // The window on the stack is the parent and deletes the button, so the test does not.
        auto* button = new ClickablePicture(QStringLiteral("imgProva"), QStringLiteral("help"),
                                            &window, QSize(32, 32));
        button->setAccessibleName(QStringLiteral("Guida"));
        // No accessible description is set: the tooltip has to supply it.
        button->setToolTip(QStringLiteral("Apre la guida"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QAccessibleInterface* iface = accessible(button);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Guida"));
        QCOMPARE(iface->text(QAccessible::Description), QStringLiteral("Apre la guida"));
        QVERIFY(hasPress(button));

        QSignalSpy pressed(button, &ClickablePicture::pressed);
        QSignalSpy released(button, &ClickablePicture::released);
        QSignalSpy clicked(button, &ClickablePicture::clicked);
        // Goes through the interface, as assistive technology does, and must give the whole
        // sequence of a mouse click, each signal once. Code listening to any one of the three then
        // works for both kinds of user.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(pressed.size(), 1);
        QCOMPARE(released.size(), 1);
        QCOMPARE(clicked.size(), 1);

        button->setEnabled(false);
        QVERIFY(!hasPress(button));
        // A reader may still hold the interface of a button that has since been disabled. Calling
        // the action then must do nothing, so the count stays at 1.
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 1);
    }

    void pressOnTheLauncherOpensTheRegister() {
        screens().frmAvvio()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmAvvio()));
        QAccessibleInterface* iface = accessible(screens().frmAvvio()->imgApp01);
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Waits in the event loop, since the register need not be visible at the moment the action
        // returns. The launcher must have gone by then.
        QTRY_VERIFY(screens().frmSondaggi()->isVisible());
        QVERIFY(!screens().frmAvvio()->isVisible());
    }

    void everyScreenHasRolesActionsAndLabels_data() { everyScreenTable(); }
    void everyScreenHasRolesActionsAndLabels() {
        QFETCH(int, screen);
        // The check macros return from the enclosing function, here the lambda. The first failure
        // therefore ends the checks on this screen, and the later ones are not reached.
        onScreenOfRow(screen, [](QWidget* w) {
            QAccessibleInterface* window = accessible(w);
            QVERIFY2(window->role() == QAccessible::Window || window->role() == QAccessible::Dialog,
                     qPrintable(QString::number(window->role())));
            QCOMPARE(window->text(QAccessible::Name), w->windowTitle().trimmed());
            QVERIFY(!window->text(QAccessible::Name).isEmpty());

            for (ClickablePicture* b : w->findChildren<ClickablePicture*>()) {
                // Asks whether the widget would show within its screen, so parts hidden in the
                // screen's present state are not held to the rules.
                if (!b->isVisibleTo(w)) continue;
                QCOMPARE(accessible(b)->role(), QAccessible::Button);
                QVERIFY2(!nameOf(b).isEmpty(), qPrintable(b->objectName()));
                // Only an enabled picture has to offer Press; a disabled one drops it.
                if (b->isEnabledTo(w)) QVERIFY2(hasPress(b), qPrintable(b->objectName()));
            }
            // Nothing pressable that a user cannot see or reach (a focus sink, say).
            for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
                // What a reader is told is invisible is out of reach already. Any other button
                // that shows must have an area to click.
                if (accessible(b)->state().invisible) continue;
                QVERIFY2(!b->size().isEmpty() || !b->isVisibleTo(w), qPrintable(b->objectName()));
            }
            for (ListField* f : w->findChildren<ListField*>()) {
                if (!f->isVisibleTo(w)) continue;
                QAccessibleInterface* iface = accessible(f);
                QCOMPARE(iface->role(), QAccessible::ComboBox);
                const QString name = iface->text(QAccessible::Name);
                QVERIFY2(!name.isEmpty(), qPrintable(f->objectName()));
                const auto labels = labelsOf(f);
                QVERIFY2(!labels.isEmpty(), qPrintable(f->objectName()));
                QVERIFY2(qobject_cast<QLabel*>(labels.first()->object()),
                         qPrintable(f->objectName()));
                // Picking a value leaves the caption as name and shows the value apart.
                f->setCurrentIndex(f->count() - 1);
                QCOMPARE(iface->text(QAccessible::Name), name);
                QCOMPARE(iface->text(QAccessible::Value), f->currentText());
                // Were name and value the same text, the two comparisons above could pass while
                // the caption had been replaced by the value.
                QVERIFY(name != f->currentText());
            }
            // Typed fields, framed or not, have a name and are labelled by their caption.
            QList<QWidget*> typed;
            for (QLineEdit* e : w->findChildren<QLineEdit*>()) typed << e;
            for (QTextEdit* e : w->findChildren<QTextEdit*>()) typed << e;
            for (QWidget* f : typed) {
                // Fields that do not show or cannot take the focus are not typed into, so the rule
                // does not apply to them.
                if (!f->isVisibleTo(w) || f->focusPolicy() == Qt::NoFocus) continue;
                if (qobject_cast<QComboBox*>(f->parentWidget())) continue;  // a combo's own edit
                const QString caption = captionOf(f);
                // Without a caption there is nothing to compare the label with.
                if (caption.isEmpty()) continue;
                QVERIFY2(!accessible(f)->text(QAccessible::Name).isEmpty(),
                         qPrintable(f->objectName()));
                const auto labels = labelsOf(f);
                QVERIFY2(!labels.isEmpty(), qPrintable(f->objectName()));
                QCOMPARE(labels.first()->text(QAccessible::Name), caption);
            }
            for (Picture* p : w->findChildren<Picture*>()) {
                const QAccessibleInterface* iface = accessible(p);
                // One or the other: a picture left visible without a name would be announced with
                // nothing to say about it.
                QVERIFY2(iface->state().invisible || !iface->text(QAccessible::Name).isEmpty(),
                         qPrintable(p->objectName()));
            }
        });
    }

    // Pictures with words read them; pictures without words are out of the way.
    void picturesReadTheirWords_data() {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("words");
        // Test rows carry a screen's position in everyScreen(), not its name, so this looks the
        // position up and the table below stays readable when the order changes. The words are
        // read as UTF-8 because some hold accented letters.
        auto row = [](const char* screenName, const char* picture, const char* words) {
            for (int i = 0; i < everyScreen().size(); ++i) {
                if (QLatin1String(everyScreen()[i].name) != QLatin1String(screenName)) continue;
                QTest::addRow("%s/%s", screenName, picture)
                    << i << QString::fromLatin1(picture) << QString::fromUtf8(words);
            }
        };
        row("frmPassword", "imgLogo", "Per il primo accesso usa la password \"valutiva\"");
        row("frmAvvio", "imgTitolo", "Valutiva");
        row("frmAvvio", "imgSottotitolo", "Software per registrare le opinioni dei clienti");
        row("frmTrovaChiamate", "imgIstruzioni", "Compila uno o più filtri e premi Cerca");
        row("frmMenuRiepCosti", "imgIstruzioni", "Scegli il periodo");
        row("frmRiepCosti", "imgIstruzioni", "premi Trova");
        row("frmMenuGradimento", "imgTitolo", "Indici di Gradimento");
        // Empty words mark a decoration, which must be hidden and nameless.
        row("frmMenuGradimento", "imgLogo1", "");
        row("frmSondaggi", "icoGradPro", "");
    }
    void picturesReadTheirWords() {
        QFETCH(int, screen);
        QFETCH(QString, picture);
        QFETCH(QString, words);
        onScreenOfRow(screen, [&](QWidget* w) {
            auto* p = w->findChild<Picture*>(picture);
            QVERIFY(p);
            const QAccessibleInterface* iface = accessible(p);
            if (words.isEmpty()) {
                QVERIFY(iface->state().invisible);
                QVERIFY(iface->text(QAccessible::Name).isEmpty());
            } else {
                QVERIFY(!iface->state().invisible);
                // Contains rather than equals: the picture may show further words around the ones
                // listed.
                QVERIFY2(iface->text(QAccessible::Name).contains(words),
                         qPrintable(iface->text(QAccessible::Name)));
            }
        });
    }

    // The yellow focus frame holds each field apart from its caption; the field still names the
    // caption as its label.
    void framedFieldsAreLabelledByTheirCaption() {
        TfrmSondaggi* reg = screens().frmSondaggi();
        reg->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(reg));
        for (QWidget* field :
             std::initializer_list<QWidget*>{reg->txtCliente, reg->txtFeedback, reg->txtGradPro}) {
            // Shows that the case under test is real: field and caption have different parents, so
            // the label cannot be found among the field's direct neighbours.
            QVERIFY(field->parentWidget() != captionLabelOf(field)->parentWidget());
            const QString caption = captionOf(field);
            QVERIFY2(!caption.isEmpty(), qPrintable(field->objectName()));
            const auto labels = labelsOf(field);
            QVERIFY2(!labels.isEmpty(), qPrintable(field->objectName()));
            QCOMPARE(labels.first()->text(QAccessible::Name), caption);
            QVERIFY(labels.first()->state().invisible ||
                    labels.first()->object() == captionLabelOf(field));
        }
    }

    void changingLabelsReadTheirText() {
        TfrmSondaggi* reg = screens().frmSondaggi();
        reg->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(reg));
        // With an empty hint the comparison of name and text below would hold without proving
        // anything.
        QVERIFY(!reg->panInfo->text().isEmpty());
        for (QLabel* label : {reg->panInfo, reg->lblPosizione}) {
            QCOMPARE(nameOf(label), label->text());
            // The name is taken up by the changing text, so what stays constant about the label
            // has to be in the description.
            QVERIFY(!accessible(label)->text(QAccessible::Description).isEmpty());
        }
        // Changes the text after the name has been read once, which shows that the name follows
        // the label and is not a copy kept from the start.
        reg->panInfo->setText(QStringLiteral("Suggerimento di prova"));
        QCOMPARE(nameOf(reg->panInfo), QStringLiteral("Suggerimento di prova"));

        std::unique_ptr<TfrmRiepCosti> summary(new TfrmRiepCosti(screens().frmMenuRiepCosti()));
        summary->show();
        QVERIFY(QTest::qWaitForWindowExposed(summary.get()));
        InsightPanel* panel = summary->panAnalisi;
        // Pairs of caption and value. Each value must read as its own text and have its caption as
        // its one label, so that a bare number is heard with its meaning.
        const std::pair<QLabel*, QLabel*> figures[] = {
            {panel->infNumeroVoti, panel->lblNumeroVoti},
            {panel->infSoddisfatti, panel->lblSoddisfatti},
            {panel->infInsoddisfatti, panel->lblInsoddisfatti}};
        for (const auto& [caption, value] : figures) {
            QCOMPARE(nameOf(value), value->text());
            const auto labels = labelsOf(value);
            QCOMPARE(labels.size(), 1);
            // The cast gives both sides the same pointer type, which QCOMPARE requires.
            QCOMPARE(labels.first()->object(), static_cast<QObject*>(caption));
        }
    }

    // Goes through a failed and a successful login with a known password, then gathers every text
    // in reach and looks for the stored hash in it. The login comes first because its working
    // state exists only once it has run.
    void noSecretWithinReach() {
        const QString stored =
            PasswordStore::makeStoredValue(PasswordStore::normalize(QStringLiteral("segreta")));
        // Written before the login screen is shown, so that "segreta" is the password it checks
        // against.
        PasswordStore::writeStoredValue(m_env->file(PasswordStore::fileName()), stored);
        TfrmPassword* login = screens().frmPassword();
        login->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(login));
        login->txtPassword->setFocus();
        QTest::keyClicks(login->txtPassword, QStringLiteral("sbagliata"));
        login->cmdOK->click();
        // Nothing is cleared here between the two attempts. The login succeeds only if the failed
        // one left the field so that typing replaces "sbagliata"; otherwise the two words would
        // run together.
        QTest::keyClicks(login->txtPassword, QStringLiteral("segreta"));
        login->cmdOK->click();
        // On failure the report quotes the last message the program showed, which usually tells
        // why the launcher did not open.
        QTRY_VERIFY2(
            screens().frmAvvio()->isVisible(),
            qPrintable(m_env->messages.isEmpty() ? QString() : m_env->messages.last().text));

        QStringList texts;
        collectTexts(accessible(qApp), texts);
        for (QWidget* w : QApplication::topLevelWidgets()) collectTexts(accessible(w), texts);
        // Label texts are also read directly from the widgets, so labels hidden from the
        // accessible tree are covered too.
        for (QLabel* label : login->findChildren<QLabel*>()) texts << label->text();
        QVERIFY(!texts.isEmpty());
        const QString hash = PasswordStore::decodeStored(stored).trimmed();
        // Every string contains the empty one, so an empty hash would make each text below look
        // like a leak.
        QVERIFY(!hash.isEmpty());
        for (const QString& text : texts) QVERIFY2(!text.contains(hash), qPrintable(text));
    }

    void messageBoxIsNamedByItsCaption() {
        DesktopEnvironment desktop;
        QString name;
        QString description;
        QAccessible::Role role = QAccessible::NoRole;
        bool modal = false;
        // Set before the box opens, because plain() blocks until the box closes. The timer fires
        // inside the box's own event loop, notes what a reader would find and accepts the box,
        // which lets plain() return.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            // With no box up, the variables keep their first values, and the check of `modal`
            // after the call fails.
            if (!box) return;
            name = nameOf(box);
            description = accessible(box)->text(QAccessible::Description);
            role = accessible(box)->role();
            modal = accessible(box)->state().modal;
            static_cast<QMessageBox*>(box)->accept();
        });
        desktop.plain(nullptr, QStringLiteral("Attenzione: prova di lettura."));
        QVERIFY(modal);
        QCOMPARE(name, QStringLiteral("Valutiva"));
        QCOMPARE(description, QStringLiteral("Attenzione: prova di lettura."));
        // Qt may report a message box under either role, and a reader treats both as a dialog to
        // be read out.
        QVERIFY(role == QAccessible::Dialog || role == QAccessible::AlertMessage);
    }

    // A screen run over its opener holds the program until it closes, and says so.
    void dialogsAreModal() {
        DesktopEnvironment desktop;
        TfrmInfo dialog(screens().frmAvvio());
        bool modal = false;
        QAccessible::Role role = QAccessible::NoRole;
        // Works as in the message box test: queued first, then run by the event loop that exec()
        // starts. It must end the dialog itself, or exec() would not return.
        QTimer::singleShot(0, [&] {
            QWidget* shown = QApplication::activeModalWidget();
            // Compares with the dialog under test, so another modal window cannot supply the
            // answers by mistake.
            if (shown != &dialog) return;
            modal = accessible(shown)->state().modal;
            role = accessible(shown)->role();
            dialog.reject();
        });
        desktop.exec(&dialog);
        QVERIFY(modal);
        QCOMPARE(role, QAccessible::Dialog);
        // The opener is only blocked. It must not claim to be modal itself, or a reader could not
        // tell which window has the program's attention.
        QVERIFY(!accessible(screens().frmAvvio())->state().modal);
    }

    // What a reader finds on a screen is the program's words: no object of a role the bus
    // knows not (Qt's grips, for one), none named by the program's own name for a widget, no
    // working state.
    void everyScreenSpeaksTheUsersWords_data() { everyScreenTable(); }
    void everyScreenSpeaksTheUsersWords() {
        QFETCH(int, screen);
        onScreenOfRow(screen, [](QWidget* w) {
            QStringList wrong;
            // Collects all offenders before checking, so one failure lists every wrong object on
            // the screen.
            walkShown(accessible(w), wrong);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        });
    }

    void summaryFiguresAreLabelledByTheirCaptions() {
        std::unique_ptr<TfrmRiepCosti> summary(new TfrmRiepCosti(screens().frmMenuRiepCosti()));
        summary->show();
        QVERIFY(QTest::qWaitForWindowExposed(summary.get()));
        const std::pair<QLabel*, QLabel*> figures[] = {
            {summary->infTotKmPercorsi, summary->lblTotCosti},
            {summary->infIntervallo, summary->lblIntervallo}};
        for (const auto& [caption, value] : figures) {
            QCOMPARE(nameOf(value), value->text());
            const auto labels = labelsOf(value);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first()->object(), static_cast<QObject*>(caption));
        }
    }

private:
    // Follows only what is shown: an invisible node ends its branch, and its children are not
    // judged. Each remaining node is tested for its role and for a name that merely repeats the
    // object name.
    static void walkShown(QAccessibleInterface* node, QStringList& wrong, int depth = 0) {
        if (!node || depth > 64 || node->state().invisible) return;
        // The roles Qt's bridge gives the bus as unknown or invalid.
        static const QList<QAccessible::Role> unknown = {
            QAccessible::NoRole, QAccessible::Grip,      QAccessible::Sound, QAccessible::Cursor,
            QAccessible::Caret,  QAccessible::Indicator, QAccessible::Clock, QAccessible::UserRole};
        const QString name = node->text(QAccessible::Name);
        // Some nodes, such as cells, have no QObject behind them. They get an empty object name,
        // which the comparison below cannot match because it requires a name that is not empty.
        const QString objectName = node->object() ? node->object()->objectName() : QString();
        if (unknown.contains(node->role()))
            wrong << QStringLiteral("%1 of role %2").arg(objectName).arg(node->role());
        if (!name.isEmpty() && name == objectName) wrong << name;
        // The table or list itself has been judged by now. Its cells hold data, not words of the
        // screen, and there can be very many of them, so the walk does not go in.
        if (node->role() == QAccessible::Table || node->role() == QAccessible::List) return;
        for (int i = 0; i < node->childCount(); ++i) walkShown(node->child(i), wrong, depth + 1);
    }
};

QTEST_MAIN(TestAccessibleRoles)
#include "tst_accessibleroles.moc"
