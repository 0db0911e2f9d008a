// The application shell offscreen: start-up, the password gate and its change screen, the
// launcher, the information screens and every move between the persistent screens.
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>

#include "app/StartUp.h"
#include "core/password/PasswordStore.h"
#include "core/record/SampleCards.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"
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
#include "ui/widgets/OpenURL.h"

namespace {

// Records, in order, every show and hide of a top-level window.
class ShowHideLog : public QObject {
public:
    // The filter sits on the application object, so it sees the events of widgets made before and
    // after it. Its entries start where a test declares the log, which leaves out earlier moves.
    ShowHideLog() { qApp->installEventFilter(this); }
    ~ShowHideLog() override { qApp->removeEventFilter(this); }
    QStringList entries;

protected:
    // Runs before the widget gets the event, so the entries stand in the order the shows and hides
    // are sent. Child widgets receive Show and Hide too, when their window does, and isWindow
    // keeps them out. The false result lets each event go on to its widget; true would swallow it.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->isWindow() &&
            (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
            entries << (event->type() == QEvent::Show ? QStringLiteral("show ")
                                                      : QStringLiteral("hide ")) +
                           w->objectName();
        }
        return false;
    }
};

// The screens visibleScreens looks at, in the order it returns their names. A list or information
// screen, such as frmInfo, is not among them and does not show up in its result.
QList<QWidget*> persistentScreens() {
    return {screens().frmPassword(),          screens().frmAvvio(),
            screens().frmCambiaPassword(),    screens().frmSondaggi(),
            screens().frmMenuGradimento(),    screens().frmMenuRiepCosti(),
            screens().frmMenuRiepDipendenti()};
}

// Compared with a list of one name, the result proves two things at once: that screen is on view
// and none of the other persistent ones is.
QStringList visibleScreens() {
    QStringList names;
    for (QWidget* w : persistentScreens()) {
        if (w->isVisible()) names << w->objectName();
    }
    return names;
}

// The field its window gives the focus to (the window need not be the active one).
bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

// Sends real key events after emptying the field, so the handlers of typed text run as they do for
// a user and nothing of an earlier attempt stays in front of the new text.
void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

// Each test starts from the password screen with "segreta" stored, in an environment and with
// screens of its own, so the tests do not depend on their order. They act through the public
// fields and buttons of the screens and then look at what is visible, what has the focus and what
// the environment has recorded.
class TestScreenFlow : public QObject {
    Q_OBJECT

private:
    // Holds the test's folder and records what the screens ask of the outside: messages, modal
    // screens, addresses opened, requests to quit. The screens use it, so it has to outlive them.
    std::unique_ptr<TestEnvironment> m_env;

    QString passwordFile() const { return m_env->file(QStringLiteral("unins000.dll")); }
    // The value is made from the normalized password, which is why a login may differ in capitals
    // and outer blanks. It replaces whatever the file held, so a test can call it again after
    // init.
    void storePassword(const QString& password) {
        PasswordStore::writeStoredValue(
            passwordFile(), PasswordStore::makeStoredValue(PasswordStore::normalize(password)));
    }
    // No label of `screen` holds the stored password, not even hidden.
    bool noLabelHoldsTheStoredPassword(const QWidget* screen) const {
        const QString stored =
            PasswordStore::decodeStored(PasswordStore::readStoredValue(passwordFile())).trimmed();
        // Any text contains the empty string, and a screen without labels would pass with no
        // comparison at all. An empty value means no password was read, so it counts as a failure.
        if (stored.isEmpty()) return false;
        const QList<QLabel*> labels = screen->findChildren<QLabel*>();
        return std::none_of(labels.begin(), labels.end(),
                            [&](const QLabel* l) { return l->text().contains(stored); });
    }
    // Picks the yes-or-no questions out of the recorded messages, in the order they came, so that
    // notices such as the one for a wrong password do not count as offers.
    QStringList confirmationTexts() const {
        QStringList texts;
        for (const TestEnvironment::Message& m : m_env->messages) {
            if (m.kind == QLatin1String("confirmation")) texts << m.text;
        }
        return texts;
    }
    // Goes through the field and the button as a user does. click() does nothing on a disabled
    // button, so a text that leaves cmdOK disabled is never submitted here.
    void login(const QString& password) {
        typeInto(screens().frmPassword()->txtPassword, password);
        screens().frmPassword()->cmdOK->click();
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // Needs m_env, which gives the path of the password file, and must precede the first
        // login.
        storePassword(QStringLiteral("segreta"));
        createScreens();
        screens().frmPassword()->ShowScreen();
        // The tests ask for visibility and focus straight away, so the window has to be really on
        // view first.
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmPassword()));
    }

    void cleanup() {
        // The screens go first: they may still use the environment while they are being destroyed.
        destroyScreens();
        m_env.reset();
    }

    void startupCreatesEighteenScreensAndShowsOnlyThePasswordScreen() {
        // Each created screen with the title it must bear. The empty text of frmSplash means that
        // its title is not compared.
        const QList<QPair<QWidget*, QString>> created{
            {screens().frmPassword(), " Valutiva - Autenticazione"},
            {screens().frmAvvio(), " Valutiva"},
            {screens().frmCambiaPassword(), " Cambia password"},
            {screens().frmGuida(), " Guida all'utilizzo del software"},
            {screens().frmInfo(), " Informazioni su Valutiva"},
            {screens().frmSplash(), QString()},
            {screens().frmSondaggi(), " Valutiva - Registro Sondaggi"},
            {screens().frmCalendario(), " Importazione data"},
            {screens().frmTrovaChiamate(), " Trova schede in registro sondaggi"},
            {screens().frmRicontatta(), " Riepilogo clienti da ricontattare"},
            {screens().frmRiepChiamateOggi(), " Riepilogo sondaggi di oggi"},
            {screens().frmExpChiamate(), " Esportazione registro sondaggi in Excel"},
            {screens().frmStampaChiamata(), " Stampa documento"},
            {screens().frmMenuRiepCosti(), " Valutiva - Indici Gradimento Prodotti e Servizi"},
            {screens().frmRiepCosti(), " Valutiva - Indici Gradimento Prodotti e Servizi"},
            {screens().frmMenuGradimento(), " Valutiva - Indici Gradimento"},
            {screens().frmMenuRiepDipendenti(), " Valutiva - Indici Gradimento Dipendenti"},
            {screens().frmRiepDipendenti(), " Valutiva - Indici Gradimento Dipendenti"},
        };
        for (const auto& [screen, caption] : created) {
            QVERIFY(screen);
            // The leading blank is required of frmSplash too, although its full title is not
            // compared below.
            QVERIFY2(screen->windowTitle().startsWith(u' '), qPrintable(screen->objectName()));
            if (!caption.isEmpty()) QCOMPARE(screen->windowTitle(), caption);
        }
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});
        // visibleScreens knows the persistent screens only. This loop goes through the top-level
        // windows of the application, so a list or information screen shown by mistake at start-up
        // is found as well.
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w != screens().frmPassword())
                QVERIFY2(!w->isVisible(), qPrintable(w->objectName()));
        }
        QVERIFY(focused(screens().frmPassword()->txtPassword));
        // The field is still empty at this point, and the button waits for a text that is more
        // than blanks.
        QVERIFY(!screens().frmPassword()->cmdOK->isEnabled());
    }

    void fixedScreensHaveNoSystemButtons() {
        // The casts give the list one element type; a braced list of pointers to different classes
        // would not compile in this loop.
        for (QWidget* w : {static_cast<QWidget*>(screens().frmPassword()),
                           static_cast<QWidget*>(screens().frmCambiaPassword()),
                           static_cast<QWidget*>(screens().frmInfo()),
                           static_cast<QWidget*>(screens().frmGuida())}) {
            QVERIFY2(!(w->windowFlags() & Qt::WindowCloseButtonHint), qPrintable(w->objectName()));
            QVERIFY(!(w->windowFlags() & Qt::WindowMinMaxButtonsHint));
            // Equal least and greatest sizes are what keeps a window from being resized.
            QCOMPARE(w->minimumSize(), w->maximumSize());
        }
    }

    // Three ways of typing the one password stored by init; capitals and outer blanks must make no
    // difference.
    void rightPasswordShowsLauncherBeforeHidingTheGate_data() {
        QTest::addColumn<QString>("typed");
        QTest::newRow("as set") << "segreta";
        QTest::newRow("capitals") << "SEGRETA";
        QTest::newRow("mixed case and blanks") << "  SeGrEtA  ";
    }
    void rightPasswordShowsLauncherBeforeHidingTheGate() {
        QFETCH(QString, typed);
        // Declared after init has shown the password screen, so it holds the moves of this login
        // alone.
        ShowHideLog log;
        login(typed);
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        // The order matters: with the launcher shown first, there is no moment at which the
        // program has no window on view.
        QCOMPARE(log.entries, (QStringList{"show frmAvvio", "hide frmPassword"}));
        QCOMPARE(screens().frmPassword()->txtPassword->text(), typed);  // the field keeps its text
    }

    void wrongPasswordIsRefusedAsOftenAsTyped() {
        // Three refusals in a row, then the right password: the number of failures neither locks
        // the gate nor changes the answer. Each refusal empties the field and gives it the focus
        // back, ready for the next attempt.
        for (int attempt = 0; attempt < 3; ++attempt) {
            login(QStringLiteral("sbagliata"));
            QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
            QCOMPARE(m_env->lastMessage(), QStringLiteral("Attenzione: password errata."));
            QVERIFY(screens().frmPassword()->txtPassword->text().isEmpty());
            QVERIFY(focused(screens().frmPassword()->txtPassword));
            QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});
        }
        login(QStringLiteral("segreta"));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    void enterSubmitsOnlyWhenTheFieldHoldsMoreThanBlanks() {
        typeInto(screens().frmPassword()->txtPassword, QStringLiteral("   "));
        QVERIFY(!screens().frmPassword()->cmdOK->isEnabled());
        // Return in the field is a second way to submit, apart from the button, so a disabled
        // button alone does not prove that blanks are held back. A submitted attempt would have
        // left a message.
        QTest::keyClick(screens().frmPassword()->txtPassword, Qt::Key_Return);
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});

        typeInto(screens().frmPassword()->txtPassword, QStringLiteral("segreta"));
        QVERIFY(screens().frmPassword()->cmdOK->isEnabled());
        QTest::keyClick(screens().frmPassword()->txtPassword, Qt::Key_Return);
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    // A file that holds no value where one is expected is answered like a wrong password; a value
    // that is there but cannot be decoded gets the message for a reading error.
    void passwordFileProblems_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing key") << "[Accesso]\n"
                                     << "Attenzione: password errata.";
        // The value itself is proper hexadecimal here; it is the section that does not match, so
        // it must not be found.
        QTest::newRow("other section") << "[Altro]\nValore=41\n"
                                       << "Attenzione: password errata.";
        // Z is no hexadecimal digit, so the value is found but cannot be turned into bytes.
        QTest::newRow("not hexadecimal") << "[Accesso]\nValore=ZZ41\n"
                                         << PasswordMessages::kReadError;
    }
    void passwordFileProblems() {
        QFETCH(QString, content);
        QFETCH(QString, message);
        QFile file(passwordFile());
        // Truncate drops the value init stored. The file is closed before the login, so the new
        // content is on disk when it is read.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content.toUtf8());
        file.close();
        // The password typed is the one init stored, so the refusal can come only from the changed
        // file.
        login(QStringLiteral("segreta"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(), message);
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});
    }

    void missingPasswordFileRefusesEveryPassword() {
        // A missing file must not count as "no password set": even the password that was right a
        // moment ago is refused.
        QVERIFY(QFile::remove(passwordFile()));
        login(QStringLiteral("segreta"));
        QCOMPARE(m_env->lastMessage(), QStringLiteral("Attenzione: password errata."));
    }

    void changeScreenComesAndGoesThroughThePasswordScreen() {
        // The text is there so that the empty field found on the way back proves it was cleared,
        // and not merely never filled.
        typeInto(screens().frmPassword()->txtPassword, QStringLiteral("qualcosa"));
        ShowHideLog log;
        screens().frmPassword()->btnCambiaPassword->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmCambiaPassword")});
        // Looks at the first two entries only, the new screen before the old one goes; the way
        // back below is compared in full.
        QCOMPARE(log.entries.mid(0, 2),
                 (QStringList{"show frmCambiaPassword", "hide frmPassword"}));
        QVERIFY(focused(screens().frmCambiaPassword()->txtPasswordOld));
        QVERIFY(!screens().frmCambiaPassword()->cmdOK->isEnabled());

        // Drops the moves of the way in, so the next comparison sees the return alone.
        log.entries.clear();
        screens().frmCambiaPassword()->cmdEsci->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});
        QCOMPARE(log.entries, (QStringList{"show frmPassword", "hide frmCambiaPassword"}));
        QVERIFY(screens().frmPassword()->txtPassword->text().isEmpty());
        QVERIFY(noLabelHoldsTheStoredPassword(screens().frmPassword()));
        QVERIFY(focused(screens().frmPassword()->txtPassword));
        QVERIFY(m_env->messages.isEmpty());
    }

    // Return walks the focus round the three fields, from old to new to confirmation and back to
    // old, and presses no button. cmdOK needs more than blanks in each field: with "a", "b" and "
    // " it stays disabled, and the further "b" enables it.
    void changeScreenEnterRingAndEnableRule() {
        screens().frmPassword()->btnCambiaPassword->click();
        auto* f = screens().frmCambiaPassword();
        QTest::keyClicks(f->txtPasswordOld, QStringLiteral("a"));
        QTest::keyClick(f->txtPasswordOld, Qt::Key_Return);
        QVERIFY(focused(f->txtPasswordNew));
        QTest::keyClicks(f->txtPasswordNew, QStringLiteral("b"));
        QTest::keyClick(f->txtPasswordNew, Qt::Key_Return);
        QVERIFY(focused(f->txtConferma));
        QVERIFY(!f->cmdOK->isEnabled());
        QTest::keyClicks(f->txtConferma, QStringLiteral(" "));
        QVERIFY(!f->cmdOK->isEnabled());
        // The keys are added to the blank already typed, so the field now holds " b".
        QTest::keyClicks(f->txtConferma, QStringLiteral("b"));
        QVERIFY(f->cmdOK->isEnabled());
        QTest::keyClick(f->txtConferma, Qt::Key_Return);  // never submits
        QVERIFY(focused(f->txtPasswordOld));
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(f->isVisible());
    }

    void focusFramesFollowTheFocus() {
        // Focus events go to the active window only. The frames react to them, so here the window
        // must be active, whereas focused() asks just for the window's own focus widget.
        QVERIFY(QTest::qWaitForWindowActive(screens().frmPassword()));
        auto* eff = screens().frmPassword()->findChild<QWidget*>(QStringLiteral("effPassword"));
        QVERIFY(eff);
        QVERIFY(eff->isVisible());
        // Moving the focus to a button, which is no text field, has to take the frame away.
        screens().frmPassword()->cmdEsci->setFocus();
        QVERIFY(!eff->isVisible());
        screens().frmPassword()->btnCambiaPassword->click();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmCambiaPassword()));
        auto* effOld =
            screens().frmCambiaPassword()->findChild<QWidget*>(QStringLiteral("effPasswordOld"));
        auto* effNew =
            screens().frmCambiaPassword()->findChild<QWidget*>(QStringLiteral("effPasswordNew"));
        QVERIFY(effOld && effNew);
        // The change screen opens with the focus in the old password, so that frame shows first;
        // moving to the next field swaps the two.
        QVERIFY(effOld->isVisible());
        QVERIFY(!effNew->isVisible());
        screens().frmCambiaPassword()->txtPasswordNew->setFocus();
        QVERIFY(!effOld->isVisible());
        QVERIFY(effNew->isVisible());
    }

    void successfulChangeStoresOnlyAHashAndTakesEffectAtOnce() {
        screens().frmPassword()->btnCambiaPassword->click();
        auto* f = screens().frmCambiaPassword();
        // The old password is accepted in other capitals and with outer blanks, as at the gate.
        typeInto(f->txtPasswordOld, QStringLiteral(" SEGRETA "));
        typeInto(f->txtPasswordNew, QStringLiteral("Nuova Chiave"));
        // Differs from the new password by the blank at its end alone, and that is accepted; a
        // difference in capitals is refused, as a row of changeRefusals shows.
        typeInto(f->txtConferma, QStringLiteral("Nuova Chiave "));
        f->cmdOK->click();
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Modifica della password completata con successo."));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});
        QVERIFY(screens().frmPassword()->txtPassword->text().isEmpty());
        QVERIFY(focused(screens().frmPassword()->txtPassword));
        QVERIFY(noLabelHoldsTheStoredPassword(f));

        // Reads back what the change wrote. The decoded value must be an Argon2id hash in its
        // usual text form, which opens with the name of the method, and must not contain the
        // password itself.
        const QString decoded =
            PasswordStore::decodeStored(PasswordStore::readStoredValue(passwordFile()));
        QVERIFY(decoded.startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!decoded.contains(QStringLiteral("NUOVA CHIAVE")));

        // No restart lies between the change and these logins: the old password is refused at
        // once, and the new one opens the gate in small letters too.
        login(QStringLiteral("segreta"));
        QCOMPARE(m_env->lastMessage(), QStringLiteral("Attenzione: password errata."));
        login(QStringLiteral("nuova chiave"));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    // "focused" names the field that has the focus after the refusal, and "emptied" the fields
    // that lose their text; a field not listed there must keep what was typed.
    void changeRefusals_data() {
        QTest::addColumn<QString>("oldPassword");
        QTest::addColumn<QString>("newPassword");
        QTest::addColumn<QString>("confirmation");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<QStringList>("emptied");
        // Only the old password is at fault, so it alone is emptied, and "nuova" stays in the
        // other two fields.
        QTest::newRow("old wrong") << "altra"
                                   << "nuova"
                                   << "nuova" << PasswordMessages::kOldWrong << "txtPasswordOld"
                                   << QStringList{"txtPasswordOld"};
        // The two texts are compared with their capitals, although a login ignores them: "nuova"
        // and "Nuova" would open the same gate and are still refused here.
        QTest::newRow("confirmation differs in case")
            << "segreta"
            << "nuova"
            << "Nuova" << PasswordMessages::kNotConfirmed << "txtPasswordNew"
            << QStringList{"txtPasswordNew", "txtConferma"};
        // The expected message is asked of the store itself, with the letters in capitals, so the
        // row follows the store's wording. A new password of 256 characters is already too long.
        QTest::newRow("too long") << "segreta" << QString(256, u'x') << QString(256, u'x')
                                  << PasswordStore::newPasswordProblem(QString(256, u'X'))
                                  << "txtPasswordNew"
                                  << QStringList{"txtPasswordNew", "txtConferma"};
        // The Greek letter is what the store does not take; old password and confirmation are in
        // order, so no other refusal can come first.
        QTest::newRow("outside the character range")
            << "segreta" << QStringLiteral("π-greco") << QStringLiteral("π-greco")
            << PasswordStore::newPasswordProblem(QStringLiteral("π-GRECO")) << "txtPasswordNew"
            << QStringList{"txtPasswordNew", "txtConferma"};
    }
    void changeRefusals() {
        QFETCH(QString, oldPassword);
        QFETCH(QString, newPassword);
        QFETCH(QString, confirmation);
        QFETCH(QString, message);
        // This local variable hides the helper function of the same name, so the focus is compared
        // by object name further down.
        QFETCH(QString, focused);
        QFETCH(QStringList, emptied);
        // Checks the table itself: a row whose message came out empty, because the store found no
        // problem, stops here.
        QVERIFY(message.startsWith(QStringLiteral("Attenzione: ")));
        QFile before(passwordFile());
        QVERIFY(before.open(QIODevice::ReadOnly));
        // The bytes before the attempt; reading them again at the end proves that a refusal writes
        // nothing to the file. The file is closed in between, so the second reading starts from
        // the beginning.
        const QByteArray stored = before.readAll();
        before.close();

        screens().frmPassword()->btnCambiaPassword->click();
        auto* f = screens().frmCambiaPassword();
        f->txtPasswordOld->setText(oldPassword);
        f->txtPasswordNew->setText(newPassword);
        f->txtConferma->setText(confirmation);
        f->cmdOK->click();
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(), message);
        QVERIFY(f->isVisible());
        // focusWidget is null when no field has the focus; the empty name then fails the
        // comparison instead of crashing the test.
        QCOMPARE(f->focusWidget() ? f->focusWidget()->objectName() : QString(), focused);
        for (QLineEdit* edit : {f->txtPasswordOld, f->txtPasswordNew, f->txtConferma}) {
            // Works in both directions. For "old wrong", txtPasswordOld must be empty and the
            // other two must not be.
            QCOMPARE(edit->text().isEmpty(), emptied.contains(edit->objectName()));
        }
        QVERIFY(before.open(QIODevice::ReadOnly));
        QCOMPARE(before.readAll(), stored);
    }

    void changeThatCannotBeWrittenKeepsTheOldPassword() {
        // Root writes in spite of the permission bits, so the change would succeed and the test
        // would fail for no fault of the program.
        if (geteuid() == 0)
            QSKIP("permission bits do not stop root; the store's own test covers it");
        QFile::Permissions folderPermissions = QFile::permissions(m_env->folderPath);
        // Without write permission on the folder no file can be created or replaced in it; the
        // next line stops writing into the file itself. The execute bit stays, since without it
        // the password file could not even be read.
        QVERIFY(QFile::setPermissions(m_env->folderPath, QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY(QFile::setPermissions(passwordFile(), QFile::ReadOwner));
        screens().frmPassword()->btnCambiaPassword->click();
        auto* f = screens().frmCambiaPassword();
        f->txtPasswordOld->setText(QStringLiteral("segreta"));
        f->txtPasswordNew->setText(QStringLiteral("nuova"));
        f->txtConferma->setText(QStringLiteral("nuova"));
        f->cmdOK->click();
        // The permissions return before the checks below, because a failed check leaves the
        // function at once and the folder would stay write-protected when it has to be cleaned up.
        QFile::setPermissions(passwordFile(), QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(m_env->folderPath, folderPermissions);
        QCOMPARE(m_env->lastKind(), QStringLiteral("plain"));
        QCOMPARE(m_env->lastMessage(), PasswordMessages::kChangeError);
        QVERIFY(f->isVisible());
        f->cmdEsci->click();
        // The change screen reported a failure, so the password from before must still open the
        // gate.
        login(QStringLiteral("segreta"));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    void launcherOpensTheTwoApplicationsShowingBeforeHiding() {
        login(QStringLiteral("segreta"));
        // Declared after the login, whose own show and hide would otherwise stand first in the
        // list.
        ShowHideLog log;
        screens().frmAvvio()->imgApp01->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmSondaggi")});
        QCOMPARE(log.entries, (QStringList{"show frmSondaggi", "hide frmAvvio"}));

        log.entries.clear();
        screens().frmSondaggi()->cmdEsci->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        QCOMPARE(log.entries, (QStringList{"show frmAvvio", "hide frmSondaggi"}));

        // The picture imgApp01 was tried above; the button btnApp01 has to make the same move.
        screens().frmAvvio()->btnApp01->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmSondaggi")});
        screens().frmSondaggi()->close();  // the system close box does the same as the exit button
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});

        screens().frmAvvio()->imgApp02->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuGradimento")});
        screens().frmMenuGradimento()->close();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        screens().frmAvvio()->btnApp02->click();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmMenuGradimento")});
        // Closing the register and the indices menu led back to the launcher, and none of these
        // moves may have asked the program to end.
        QCOMPARE(m_env->quitCount, 0);
    }

    // "choice" is the object name of the control to click and "target" the screen it leads to.
    // Each destination is reached by a button and by a picture; the exit picture goes straight to
    // the launcher.
    void indicesMenuLeadsToTheIntervalScreensAndTheyReturnToTheLauncher_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("target");
        QTest::newRow("products button") << "btnProdotti"
                                         << "frmMenuRiepCosti";
        QTest::newRow("products picture") << "icoProdotti"
                                          << "frmMenuRiepCosti";
        QTest::newRow("employees button") << "btnDipendenti"
                                          << "frmMenuRiepDipendenti";
        QTest::newRow("employees picture") << "icoDipendenti"
                                           << "frmMenuRiepDipendenti";
        QTest::newRow("exit picture") << "imgEsci"
                                      << "frmAvvio";
    }
    void indicesMenuLeadsToTheIntervalScreensAndTheyReturnToTheLauncher() {
        QFETCH(QString, choice);
        QFETCH(QString, target);
        login(QStringLiteral("segreta"));
        screens().frmAvvio()->imgApp02->click();
        QCOMPARE(screens().frmMenuGradimento()->lblMemory->text(), QStringLiteral("avvio"));
        QObject* control = screens().frmMenuGradimento()->findChild<QObject*>(choice);
        QVERIFY(control);
        // Buttons and pictures are found as plain objects, and click is called by name through the
        // meta-object, so the test needs no common class for them. A control without such a slot
        // makes the call return false.
        QVERIFY(QMetaObject::invokeMethod(control, "click"));
        QCOMPARE(visibleScreens(), QStringList{target});
        // The exit row is already at the launcher and has nothing to close. From an interval
        // screen, closing leads to the launcher and not back to the indices menu it was opened
        // from.
        if (target != QLatin1String("frmAvvio")) {
            QWidget* interval = target == QLatin1String("frmMenuRiepCosti")
                                    ? static_cast<QWidget*>(screens().frmMenuRiepCosti())
                                    : static_cast<QWidget*>(screens().frmMenuRiepDipendenti());
            interval->close();
            QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        }
        // Opening the indices again starts with the tag reset.
        screens().frmAvvio()->imgApp02->click();
        QCOMPARE(screens().frmMenuGradimento()->lblMemory->text(), QStringLiteral("avvio"));
        screens().frmMenuGradimento()->close();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    void threeWaysToEndTheProgram() {
        screens().frmPassword()->cmdEsci->click();
        // The environment only counts requests to quit, so the program goes on running and the
        // next way of ending it can be tried in the same test.
        QCOMPARE(m_env->quitCount, 1);

        // Brings the gate back for a login after its exit button was used.
        screens().frmPassword()->ShowScreen();
        login(QStringLiteral("segreta"));
        screens().frmAvvio()->imgEsci->click();
        QCOMPARE(m_env->quitCount, 2);

        screens().frmAvvio()->imgApp01->click();  // the register goes hidden ...
        screens().frmSondaggi()->cmdEsci->click();
        screens().frmAvvio()->close();  // ... and closing the launcher ends the program without it
        QCOMPARE(m_env->quitCount, 3);
        QVERIFY(!screens().frmSondaggi()->isVisible());
    }

    void informationScreensOpenPerUseWithTheirLinks() {
        login(QStringLiteral("segreta"));
        QList<bool> linkPressedAtOpen;
        // Called with each screen opened modally, in place of a user. A failed check in it returns
        // from the lambda, not from the test.
        m_env->onModal = [&](QDialog* dialog) {
            auto* link = dialog->findChild<LinkLabel*>(QStringLiteral("lnkWeb"));
            QVERIFY(link);
            QCOMPARE(dialog->parentWidget(), screens().frmAvvio());
            // The state at opening is collected here and compared at the end. Each run leaves the
            // link pressed, so the second frmInfo shows whether that state carries over to the
            // next use.
            linkPressedAtOpen << link->looksPressed();
            // The signal is sent by hand, because click() below would press and release in one go
            // and leave no moment to look at the pressed colour.
            emit link->pressed();
            QVERIFY(link->looksPressed());
            QCOMPARE(link->palette().color(QPalette::WindowText), LinkLabel::pressedColor());
            link->click();
            QCOMPARE(link->palette().color(QPalette::WindowText), LinkLabel::normalColor());
            emit link->pressed();  // left orange when the screen closes
        };
        screens().frmAvvio()->imgInfo->click();
        screens().frmAvvio()->imgInfo->click();
        screens().frmAvvio()->imgCopyright->click();
        QCOMPARE(m_env->modals, (QStringList{"frmInfo", "frmInfo", "frmSplash"}));
        // The second false is the telling one: frmInfo was closed with its link pressed just
        // before.
        QCOMPARE(linkPressedAtOpen, (QList<bool>{false, false, false}));
        QCOMPARE(m_env->opened.size(), 3);
        QCOMPARE(m_env->opened[0], QUrl(QStringLiteral("mailto:assistenza@valutiva.it")));
        QCOMPARE(m_env->opened[2], QUrl(QStringLiteral("https://www.valutiva.it")));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});

        // The handler refers to a local list of this test and is no longer needed: the next
        // picture opens the site from the launcher itself.
        m_env->onModal = nullptr;
        screens().frmAvvio()->imgSito->click();
        QCOMPARE(m_env->opened.last(), QUrl(QStringLiteral("https://www.valutiva.it")));
    }

    void pictureNextToALinkSharesItsHandlers() {
        login(QStringLiteral("segreta"));
        m_env->onModal = [&](QDialog* dialog) {
            auto* info = qobject_cast<TfrmInfo*>(dialog);
            QVERIFY(info);
            // The signals come from the picture, but the look is checked on the link: pressing or
            // releasing one has to change the other. The click then opens the link's address, and
            // exactly once.
            emit info->imgEmail->pressed();
            QVERIFY(info->lnkWeb->looksPressed());
            emit info->imgEmail->released();
            QVERIFY(!info->lnkWeb->looksPressed());
            info->imgEmail->click();
        };
        screens().frmAvvio()->imgInfo->click();
        QCOMPARE(m_env->opened, QList<QUrl>{QUrl(QStringLiteral("mailto:assistenza@valutiva.it"))});
    }

    // While the password of the delivered file is still in force, a login says so and offers
    // the change; the offer goes once the password has been changed.
    void initialPasswordInForceOffersTheChange_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        // Rows without an offer carry an answer as well; it stays unused there.
        QTest::addColumn<bool>("answer");  // to the offer, when it comes
        QTest::addColumn<bool>("offered");
        QTest::addColumn<QString>("shown");  // the screen on view afterwards
        QTest::newRow("initial, yes") << "valutiva"
                                      << "valutiva" << true << true << "frmCambiaPassword";
        // The initial password is recognised in other capitals and with outer blanks, as any
        // password is at the gate.
        QTest::newRow("initial typed otherwise, yes")
            << "valutiva"
            << "  VALUTIVA " << true << true << "frmCambiaPassword";
        QTest::newRow("initial, no") << "valutiva"
                                     << "valutiva" << false << true << "frmAvvio";
        QTest::newRow("own password") << "segreta"
                                      << "segreta" << true << false << "frmAvvio";
        // The initial password is in force but was not the one typed. The refusal comes without
        // the offer, which would otherwise tell anyone which password is stored.
        QTest::newRow("wrong password") << "valutiva"
                                        << "segreta" << true << false << "frmPassword";
    }
    void initialPasswordInForceOffersTheChange() {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, answer);
        QFETCH(bool, offered);
        QFETCH(QString, shown);
        // Replaces the password stored by init. The screens are built already, so the row depends
        // on the file being read at the login.
        storePassword(stored);
        // Set before the login, because the question comes during it and is answered from this
        // list.
        m_env->confirmationAnswers = {answer};
        login(typed);
        const QStringList offers = confirmationTexts();
        // Compares the whole list, so a question asked twice fails as surely as a missing one.
        QCOMPARE(offers, offered ? QStringList{PasswordMessages::kInitialInForce} : QStringList{});
        // The answers of the table have a meaning only if yes stands for changing the password, so
        // the question itself is checked.
        QVERIFY(PasswordMessages::kInitialInForce.endsWith(QStringLiteral("Cambiarla ora?")));
        QCOMPARE(visibleScreens(), QStringList{shown});
    }

    void noOfferOnceTheInitialPasswordIsChanged() {
        storePassword(QStringLiteral("valutiva"));
        // No answer is set here, so the environment's own reply to the question applies; the check
        // below needs it to be yes.
        login(QStringLiteral("valutiva"));
        TfrmCambiaPassword* change = screens().frmCambiaPassword();
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmCambiaPassword")});
        typeInto(change->txtPasswordOld, QStringLiteral("valutiva"));
        typeInto(change->txtPasswordNew, QStringLiteral("mia"));
        typeInto(change->txtConferma, QStringLiteral("mia"));
        change->cmdOK->click();
        QCOMPARE(m_env->lastMessage(), PasswordMessages::kChanged);
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmPassword")});

        // The first login left its offer among the messages; without clearing them the check after
        // the second login would find it.
        m_env->messages.clear();
        login(QStringLiteral("mia"));
        QVERIFY(confirmationTexts().isEmpty());
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
    }

    // Every caller of the shell, when no program of the system takes what it hands over: a
    // warning says so, with the file's path or the address, and the screen stays where it was.
    void noProgramForWhatIsOpenedIsSaid_data() {
        // "caller" selects a branch of the test below, which brings up one place that opens a file
        // or an address.
        QTest::addColumn<QString>("caller");
        QTest::addColumn<QString>("message");  // %1: the program folder
        // The opening shared by the messages. Rows for a file go on with %1 and the file's name;
        // rows for an address hold no %1, and filling in the folder leaves their text as it is.
        const QString start = QStringLiteral("Attenzione: nessun programma del sistema può ");
        QTest::newRow("guide in PDF") << "guide" << start + "aprire questo file:\n\n%1Guida.pdf";
        QTest::newRow("exported Excel file")
            << "export" << start + "aprire questo file:\n\n%1Registro_Sondaggi.xls";
        QTest::newRow("web site, launcher")
            << "site" << start + "aprire questo indirizzo:\n\nhttps://www.valutiva.it";
        QTest::newRow("web site, maker's notice")
            << "splash" << start + "aprire questo indirizzo:\n\nhttps://www.valutiva.it";
        QTest::newRow("maker's e-mail")
            << "info"
            << start + "aprire questo indirizzo di posta elettronica:\n\nassistenza@valutiva.it";
        QTest::newRow("customer's e-mail, register")
            << "register"
            << start + "aprire questo indirizzo di posta elettronica:\n\nmario.rossi@example.com";
    }
    void noProgramForWhatIsOpenedIsSaid() {
        QFETCH(QString, caller);
        QFETCH(QString, message);
        login(QStringLiteral("segreta"));
        // From here on the environment reports each opening as failed but still records it, which
        // is why one address is expected in the list below.
        m_env->shellFails = true;
        // For the callers whose link sits on a modal screen: it is clicked as soon as that screen
        // is open.
        auto clickLink = [](QDialog* dialog) {
            dialog->findChild<LinkLabel*>(QStringLiteral("lnkWeb"))->click();
        };
        if (caller == QLatin1String("guide")) {
            m_env->onModal = clickLink;
            screens().frmAvvio()->imgGuida->click();
        } else if (caller == QLatin1String("splash")) {
            m_env->onModal = clickLink;
            screens().frmAvvio()->imgCopyright->click();
        } else if (caller == QLatin1String("info")) {
            m_env->onModal = clickLink;
            screens().frmAvvio()->imgInfo->click();
        } else if (caller == QLatin1String("site")) {
            screens().frmAvvio()->imgSito->click();
        } else if (caller == QLatin1String("register")) {
            screens().frmAvvio()->imgApp01->click();
            screens().frmSondaggi()->txtEmail->setText(QStringLiteral("mario.rossi@example.com"));
            screens().frmSondaggi()->btnEmail->click();
        } else {
            // An export screen of the test's own, shown without being modal, so the test can go on
            // to click its button. This is the branch of the "export" row.
            TfrmExpChiamate exportScreen(screens().frmAvvio());
            exportScreen.show();
            QVERIFY(QTest::qWaitForWindowExposed(&exportScreen));
            // Yes to the questions the export may ask on its way to opening the file.
            m_env->confirmationAnswers = {true, true};
            exportScreen.cmdEsporta->click();
        }
        // One attempt and no second try after the failure.
        QCOMPARE(m_env->opened.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
        // folderPath ends with a separator, since the file name follows %1 directly in the
        // message.
        QCOMPARE(m_env->lastMessage(), message.arg(m_env->folderPath));
    }

    void helpScreenOpensTheGuideFromTheProgramFolder() {
        login(QStringLiteral("segreta"));
        QString title;
        m_env->onModal = [&](QDialog* dialog) {
            auto* help = qobject_cast<TfrmGuida*>(dialog);
            QVERIFY(help);
            // Copied out of the screen and compared after it has closed, where a failed comparison
            // ends the test itself.
            title = help->lblTitolo->text();
            help->lnkWeb->click();
            QVERIFY(help->isVisible());  // the help screen stays open
        };
        screens().frmAvvio()->imgGuida->click();
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmGuida")});
        QCOMPARE(title, QStringLiteral("Uno sguardo a Valutiva"));
        QCOMPARE(m_env->opened,
                 QList<QUrl>{QUrl::fromLocalFile(m_env->folderPath + QStringLiteral("Guida.pdf"))});
    }

    // With a retention period set, start-up leaves the archive alone until someone gives the
    // password: only then are the cards older than the period made anonymous.
    void retentionWaitsForTheRightPassword() {
        // init has already built screens without a retention period. They go, so that the real
        // start-up can run with the settings and the archive in place.
        destroyScreens();
        QFile ini(m_env->file(QStringLiteral("Valutiva.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        QVERIFY(ini.write("[Privacy]\r\nMesiConservazione=6\r\n") > 0);
        ini.close();
        QByteArray old;
        // Two cards one day apart, on either side of the limit. The archive is made of their raw
        // bytes laid end to end, and the size so far serves as the number for the sample: 0 for
        // the first card, the length of one card for the second.
        for (const QString& date : {QStringLiteral("02/09/2024"), QStringLiteral("03/09/2024")}) {
            TSchedaSondaggio card = sampleCard(quint64(old.size()));
            PutField(card.Cliente, QStringLiteral("Mario Rossi"));
            PutField(card.DataRit, date);
            old += bytesOf(card);
        }
        const QString archive = m_env->file(QLatin1String(ArchiveSettings::kFileName));
        QVERIFY(writeFile(archive, old));

        // The start-up of the program itself runs here, in place of createScreens. Its screens are
        // put where screens() finds them.
        testScreens() = startUp();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmPassword()));
        // Start-up has finished and the archive is still the same, byte for byte.
        QCOMPARE(readFile(archive), old);
        login(QStringLiteral("sbagliata"));
        QCOMPARE(m_env->lastMessage(), QStringLiteral("Attenzione: password errata."));
        QCOMPARE(readFile(archive), old);
        // A wrong password leaves no trace of the work either: the log of operations does not
        // exist yet.
        QVERIFY(!QFile::exists(m_env->file(QStringLiteral("Registro_Operazioni.log"))));

        login(QStringLiteral("segreta"));
        QCOMPARE(visibleScreens(), QStringList{QStringLiteral("frmAvvio")});
        const QByteArray now = readFile(archive);
        // No card is removed, the older one is only changed. The equal size also makes sure that
        // the two copies below stay within the data.
        QCOMPARE(now.size(), old.size());
        TSchedaSondaggio first, second;
        std::memcpy(&first, now.constData(), sizeof first);
        std::memcpy(&second, now.constData() + sizeof first, sizeof second);
        // 6 months before 03/03/2025: the card of 02/09/2024 goes anonymous, the next one stays.
        QCOMPARE(GetField(first.Cliente), QStringLiteral("Anonimo"));
        QCOMPARE(GetField(second.Cliente), QStringLiteral("Mario Rossi"));
    }

    // Asks the default locale, which a program can set for itself, and not the one of the system:
    // 2.5 with two decimals must read 2,50 whatever the machine's language.
    void decimalsUseACommaFromStartUp() {
        QCOMPARE(QLocale().toString(2.5, 'f', 2), QStringLiteral("2,50"));
        QCOMPARE(QLocale().decimalPoint(), QStringLiteral(","));
    }
};

// Covers the step from a command text to the address that is opened. It needs neither screens nor
// a password, so it stands apart from the tests of the screens.
class TestOpenUrl : public QObject {
    Q_OBJECT
private slots:
    void urlFor_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QUrl>("url");
        QTest::newRow("web address")
            << "https://www.valutiva.it" << QUrl(QStringLiteral("https://www.valutiva.it"));
        // The quotes around the command are not part of the address and have to go.
        QTest::newRow("quoted mail") << "\"mailto:mario.rossi@example.com\""
                                     << QUrl(QStringLiteral("mailto:mario.rossi@example.com"));
        // A customer without an e-mail address still gives a mail address, with nothing after the
        // scheme, and not a file named "mailto:".
        QTest::newRow("empty mail") << "\"mailto:\"" << QUrl(QStringLiteral("mailto:"));
        QTest::newRow("quoted file with blanks")
            << "\"/opt/Valutiva 2/Guida.pdf\""
            << QUrl::fromLocalFile(QStringLiteral("/opt/Valutiva 2/Guida.pdf"));
        // Blanks, semicolons and dollar signs are plain characters of the file's name. The text is
        // neither cut at them nor split into words.
        QTest::newRow("file with shell characters")
            << "\"/tmp/a;rm -rf ~ &$(x).xls\""
            << QUrl::fromLocalFile(QStringLiteral("/tmp/a;rm -rf ~ &$(x).xls"));
        // A scheme other than those of the rows above is not followed: the whole text is taken as
        // the path of a file.
        QTest::newRow("other scheme stays a file")
            << "\"javascript:alert(1)\""
            << QUrl::fromLocalFile(QStringLiteral("javascript:alert(1)"));
    }
    void urlFor() {
        QFETCH(QString, command);
        QFETCH(QUrl, url);
        QCOMPARE(TMisc::UrlFor(command), url);
    }

    void openHandsTheAddressToTheShellSeam() {
        // This class has no init, so the test makes its own environment. It has to exist before
        // the call, so that the address is recorded and not handed to the system.
        TestEnvironment env;
        TMisc::Open(nullptr, QStringLiteral("\"/tmp/x y/Registro_Sondaggi.xls\""));
        QCOMPARE(
            env.opened,
            QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/tmp/x y/Registro_Sondaggi.xls"))});
        // An opening that succeeds says nothing, and the call works without a parent window.
        QVERIFY(env.messages.isEmpty());
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The tests close the last visible window on purpose; the application must not take that as
    // its end.
    app.setQuitOnLastWindowClosed(false);
    // qExec returns the number of failed tests. Joined bit by bit, the result is zero only if both
    // runs are; it is no count, as 2 and 2 give 2.
    int status = 0;
    {
        // The block ends the life of this test object before the next one is made. Each class
        // needs its own qExec, which runs one object at a time.
        TestOpenUrl t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TestScreenFlow t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_screenflow.moc"
