/*
 * Runs the password gate of the program and the window that changes the password. Both work in two
 * modes, chosen by OperatorSession::onServer(): against a hash stored in a file, or by signing an
 * operator in at the archive server. FormShow() calls showMode() first, which shows or hides the
 * operator field, and the checks that enable OK then go by that visibility. A successful sign-in
 * moves to the launcher and emits accepted, while closing the gate quits the program. Closing the
 * change window emits closed instead.
 */
#include "ui/screens/shell/frmPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/archive/ArchiveOperator.h"
#include "core/password/PasswordStore.h"
#include "core/record/TextRules.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OperatorSession.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

// The parent must be the screen itself, because it is installed as the event filter that handles
// Enter for this field.
QLineEdit* passwordEdit(const QString& name, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setEchoMode(QLineEdit::Password);
    QFont f(QStringLiteral("Verdana"), 14);
    f.setBold(true);
    edit->setFont(f);
    edit->installEventFilter(parent);
    return edit;
}

// The operator's name: plain text, the look of the password field.
QLineEdit* operatorEdit(QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QStringLiteral("txtOperatore"));
    QFont f(QStringLiteral("Verdana"), 14);
    f.setBold(true);
    edit->setFont(f);
    edit->setAccessibleName(QStringLiteral("Operatore"));
    edit->installEventFilter(parent);
    return edit;
}

// The ampersand makes Alt+O a shortcut, and it needs the buddy to know which field receives the
// focus.
QLabel* operatorLabel(QLineEdit* edit, QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("&Operatore:"), parent);
    label->setObjectName(QStringLiteral("lblOperatore"));
    label->setBuddy(edit);
    return label;
}

// The frame of a field (see withFocusFrame), shown and hidden with it.
QWidget* frameOf(QWidget* field) {
    // Valid only once withFocusFrame() has wrapped the field. Before that the parent is the
    // screen, and hiding the "frame" would hide the whole window.
    return field->parentWidget();
}

const QString kAskPassword = QStringLiteral("Immetti la password e premi OK.");
const QString kAskOperator =
    QStringLiteral("Immetti il nome dell'operatore e la password e premi OK.");

// The two parts are joined as they are; no separator is added here.
QString passwordFilePath() {
    return programFolder() + PasswordStore::fileName();
}

// The stored hash of the password, trimmed. No widget holds it, where an accessibility client
// could read it.
QString readStoredPassword() {
    // Both callers run this inside a try block, so a failure to read or decode ends in their error
    // message.
    return TextRules::trim(
        PasswordStore::decodeStored(PasswordStore::readStoredValue(passwordFilePath())));
}

}  // namespace

TfrmPassword::TfrmPassword()
    : PersistentScreen(QStringLiteral("frmPassword"), QStringLiteral(" Valutiva - Autenticazione"),
                       false) {
    imgLogo =
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("padlock"), this, QSize(360, 220));
    imgLogoServer = new Picture(QStringLiteral("imgLogoServer"), QStringLiteral("padlock-small"),
                                this, QSize(360, 160));
    // The two logos share one place in the layout, and showMode() keeps just one of them visible.
    imgLogoServer->hide();
    lblRigo05 = new QLabel(kAskPassword, this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    txtOperatore = operatorEdit(this);
    lblOperatore = operatorLabel(txtOperatore, this);
    txtPassword = passwordEdit(QStringLiteral("txtPassword"), this);
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    cmdOK = textButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setMinimumWidth(70);
    // Nothing has been typed yet; from here on txtPasswordChange() decides when OK is available.
    cmdOK->setEnabled(false);
    cmdEsci = textButton(QStringLiteral("cmdEsci"), QStringLiteral("Esci"), this);
    btnCambiaPassword =
        textButton(QStringLiteral("btnCambiaPassword"), QStringLiteral("Cambia password"), this);

    auto* fieldRow = new QHBoxLayout;
    fieldRow->addWidget(withFocusFrame(txtPassword, QStringLiteral("effPassword")), 1);
    fieldRow->addWidget(cmdOK);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdEsci);
    bottom->addStretch();
    bottom->addWidget(btnCambiaPassword);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layout->addWidget(imgLogoServer, 0, Qt::AlignHCenter);
    layout->addSpacing(8);
    layout->addWidget(lblOperatore);
    layout->addWidget(withFocusFrame(txtOperatore, QStringLiteral("effOperatore")));
    layout->addWidget(lblRigo05);
    layout->addLayout(fieldRow);
    layout->addStretch();
    layout->addLayout(bottom);
    makeFixedWindow(this, QSize(440, 380));
    // Must come after the layout code above, which wraps the operator field in the frame that
    // frameOf() returns. File mode is the starting look until showMode() runs.
    lblOperatore->hide();
    frameOf(txtOperatore)->hide();

    connect(txtOperatore, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    setTabOrder(txtOperatore, txtPassword);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnCambiaPassword);
    setTabOrder(btnCambiaPassword, cmdEsci);
}

// Matches the window to the current mode. Server mode adds the operator field but swaps the 220
// pixel logo for one of 160, so the height grows only from 380 to 400. OK is worked out again at
// the end because its rule depends on whether the operator field is shown.
void TfrmPassword::showMode() {
    const bool server = OperatorSession::onServer();
    imgLogo->setVisible(!server);
    imgLogoServer->setVisible(server);
    lblOperatore->setVisible(server);
    frameOf(txtOperatore)->setVisible(server);
    lblRigo05->setText(server ? kAskOperator : kAskPassword);
    setFixedSize(QSize(440, server ? 400 : 380));
    txtPasswordChange();
}

void TfrmPassword::FormShow() {
    showMode();
    // The focus goes to the first field still to be filled in: a name left from an earlier attempt
    // sends it straight to the password, while a name of blanks counts as missing.
    if (OperatorSession::onServer() && TextRules::trim(txtOperatore->text()).isEmpty())
        txtOperatore->setFocus();
    else
        txtPassword->setFocus();
}

void TfrmPassword::FormClose() {
    // The main screen closing ends the program.
    env().lifecycle->quit();
}

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the name field moves on to the password instead of submitting. Returning true stops
    // the key from being handled any further.
    if (watched == txtOperatore && isEnterPress(event)) {
        txtPassword->setFocus();
        return true;
    }
    if (watched == txtPassword) {
        if (event->type() == QEvent::KeyPress &&
            txtPasswordKeyDown(static_cast<QKeyEvent*>(event)->key())) {
            return true;
        }
        // Works out the OK button again after each key, in addition to the textChanged
        // connections.
        if (event->type() == QEvent::KeyRelease) txtPasswordChange();
    }
    return PersistentScreen::eventFilter(watched, event);
}

// The operator counts only while its field is shown. In server mode a name of blanks with password
// "x" leaves OK disabled; in file mode "x" alone enables it. isVisibleTo(this) is used because
// isVisible() would be false as long as the window itself is not on screen.
void TfrmPassword::txtPasswordChange() {
    cmdOK->setEnabled(
        !TextRules::trim(txtPassword->text()).isEmpty() &&
        (!txtOperatore->isVisibleTo(this) || !TextRules::trim(txtOperatore->text()).isEmpty()));
}

// Enter is consumed even when OK is disabled, so it then does nothing. The check on the button is
// needed because cmdOKClick() does not test for empty fields itself. For other keys the result is
// false and typing goes on as usual.
bool TfrmPassword::txtPasswordKeyDown(int key) {
    if (!isEnterKey(key)) return false;
    if (cmdOK->isEnabled()) cmdOKClick();
    return true;
}

// The operator signs in as their login role; the password goes to the server alone.
void TfrmPassword::signInAtServer() {
    // The name is trimmed but the password is sent exactly as typed, since blanks may belong to
    // it. A refusal and any other archive failure differ only in the message: both empty the
    // password, keep the name and leave the gate open.
    try {
        OperatorSession::signIn(TextRules::trim(txtOperatore->text()), txtPassword->text());
    } catch (const ArchiveSignInRefused&) {
        env().messages->plain(this, PasswordMessages::kWrong);
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    } catch (const ArchiveError& failure) {
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
        txtPassword->clear();
        txtPassword->setFocus();
        return;
    }
    // Emptied before leaving, so that the password does not stay in the field of a screen that may
    // be shown again.
    txtPassword->clear();
    MoveTo(links().screen(ScreenId::Launcher));
    emit accepted();
}

void TfrmPassword::cmdOKClick() {
    if (OperatorSession::onServer()) {
        signInAtServer();
        return;
    }
    // File mode: the typed password is normalized and then checked against the stored hash. A
    // mismatch leaves the gate open with an empty field.
    try {
        const QString stored = readStoredPassword();
        const QString typed = PasswordStore::normalize(txtPassword->text());
        if (!PasswordStore::matches(stored, typed)) {
            env().messages->plain(this, PasswordMessages::kWrong);
            txtPassword->clear();
            txtPassword->setFocus();
            return;
        }
        // The question is asked only if the password just accepted is the initial one. Agreeing
        // leads to the change window and returns without emitting accepted; declining carries on
        // to the launcher.
        if (PasswordStore::isInitialPassword(typed) &&
            env().messages->typed(this, MessageKind::Confirmation,
                                  PasswordMessages::kInitialInForce)) {
            MoveTo(links().screen(ScreenId::PasswordChange));
            return;
        }
        MoveTo(links().screen(ScreenId::Launcher));
    } catch (const std::exception&) {
        // An exception from any step above, such as reading the file, keeps the user at the gate:
        // the return skips the accepted signal.
        env().messages->plain(this, PasswordMessages::kReadError);
        return;
    }
    emit accepted();
}

void TfrmPassword::cmdEsciClick() {
    close();
}

void TfrmPassword::btnCambiaPasswordClick() {
    MoveTo(links().screen(ScreenId::PasswordChange));
}

TfrmCambiaPassword::TfrmCambiaPassword()
    : PersistentScreen(QStringLiteral("frmCambiaPassword"), QStringLiteral(" Cambia password"),
                       false) {
    imgLogo = new Picture(QStringLiteral("imgLogo"), QStringLiteral("padlock-small"), this,
                          QSize(360, 160));
    txtOperatore = operatorEdit(this);
    lblOperatore = operatorLabel(txtOperatore, this);
    lblRigo05 = new QLabel(QStringLiteral("Vecchia password:"), this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    txtPasswordOld = passwordEdit(QStringLiteral("txtPasswordOld"), this);
    lblRigo06 = new QLabel(QStringLiteral("Nuova password:"), this);
    lblRigo06->setObjectName(QStringLiteral("lblRigo06"));
    txtPasswordNew = passwordEdit(QStringLiteral("txtPasswordNew"), this);
    lblRigo07 = new QLabel(QStringLiteral("Conferma nuova password:"), this);
    lblRigo07->setObjectName(QStringLiteral("lblRigo07"));
    txtConferma = passwordEdit(QStringLiteral("txtConferma"), this);
    // The label texts carry no shortcut; the buddies tie each label to its field, and the same
    // texts serve as the accessible names.
    lblRigo05->setBuddy(txtPasswordOld);
    lblRigo06->setBuddy(txtPasswordNew);
    lblRigo07->setBuddy(txtConferma);
    txtPasswordOld->setAccessibleName(lblRigo05->text());
    txtPasswordNew->setAccessibleName(lblRigo06->text());
    txtConferma->setAccessibleName(lblRigo07->text());
    cmdEsci = textButton(QStringLiteral("cmdEsci"), QStringLiteral("Chiudi"), this);
    cmdOK = textButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setEnabled(false);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(cmdEsci);
    bottom->addStretch();
    bottom->addWidget(cmdOK);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(4);
    layout->addWidget(imgLogo, 0, Qt::AlignHCenter);
    layout->addSpacing(6);
    layout->addWidget(lblOperatore);
    layout->addWidget(withFocusFrame(txtOperatore, QStringLiteral("effOperatore")));
    layout->addWidget(lblRigo05);
    layout->addWidget(withFocusFrame(txtPasswordOld, QStringLiteral("effPasswordOld")));
    layout->addWidget(lblRigo06);
    layout->addWidget(withFocusFrame(txtPasswordNew, QStringLiteral("effPasswordNew")));
    layout->addWidget(lblRigo07);
    layout->addWidget(withFocusFrame(txtConferma, QStringLiteral("effConferma")));
    layout->addStretch();
    layout->addLayout(bottom);
    makeFixedWindow(this, QSize(440, 520));
    // As in the gate, this has to wait until the layout code has put the operator field in its
    // frame.
    lblOperatore->hide();
    frameOf(txtOperatore)->hide();

    // Every field feeds the same check, because OK depends on all of them together.
    for (QLineEdit* edit : {txtOperatore, txtPasswordOld, txtPasswordNew, txtConferma}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmCambiaPassword::fieldsChange);
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
    setTabOrder(txtOperatore, txtPasswordOld);
    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdOK);
    setTabOrder(cmdOK, cmdEsci);
}

// The logo stays the same in both modes here, so the operator field needs the full 60 extra
// pixels, 580 instead of 520. OK is not updated here; FormShow() does that afterwards.
void TfrmCambiaPassword::showMode() {
    const bool server = OperatorSession::onServer();
    lblOperatore->setVisible(server);
    frameOf(txtOperatore)->setVisible(server);
    setFixedSize(QSize(440, server ? 580 : 520));
}

// The new password and its confirmation are typed again after `message`.
void TfrmCambiaPassword::refuseNewPassword(const QString& message) {
    // The old password is kept, so only the two new entries have to be typed again. Clearing them
    // also disables OK through fieldsChange().
    env().messages->plain(this, message);
    txtPasswordNew->clear();
    txtConferma->clear();
    txtPasswordNew->setFocus();
}

// showMode() must come first, since the OK rule and the choice of focus both read the visibility
// of the operator field. Each opening starts with empty passwords, and the name is filled in from
// the session, or left empty when nobody is signed in.
void TfrmCambiaPassword::FormShow() {
    showMode();
    txtOperatore->setText(OperatorSession::name().value_or(QString()));
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    fieldsChange();
    if (txtOperatore->isVisibleTo(this) && txtOperatore->text().isEmpty())
        txtOperatore->setFocus();
    else
        txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::FormClose() {
    emit closed();
}

// Brings the gate back for another try: the password is emptied but the operator's name is kept.
void TfrmPassword::prepareNewAttempt() {
    txtPassword->clear();
    ShowScreen();
    txtPassword->setFocus();
}

// Enter only moves between the fields and never submits. File mode goes old, new, confirmation and
// back to old; server mode returns from the confirmation to the operator's name instead.
bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == txtOperatore || edit == txtPasswordOld || edit == txtPasswordNew ||
                 edit == txtConferma)) {
        if (isEnterPress(event)) {
            const bool server = txtOperatore->isVisibleTo(this);
            QLineEdit* next = edit == txtOperatore     ? txtPasswordOld
                              : edit == txtPasswordOld ? txtPasswordNew
                              : edit == txtPasswordNew ? txtConferma
                              : server                 ? txtOperatore
                                                       : txtPasswordOld;
            next->setFocus();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) fieldsChange();
    }
    return PersistentScreen::eventFilter(watched, event);
}

// Tests only that each visible field holds more than blanks. Whether the new password and its
// confirmation agree is checked in cmdOKClick().
void TfrmCambiaPassword::fieldsChange() {
    cmdOK->setEnabled(
        (!txtOperatore->isVisibleTo(this) || !TextRules::trim(txtOperatore->text()).isEmpty()) &&
        !TextRules::trim(txtPasswordOld->text()).isEmpty() &&
        !TextRules::trim(txtPasswordNew->text()).isEmpty() &&
        !TextRules::trim(txtConferma->text()).isEmpty());
}

// The operator's role on the server gets the new password: the old one must sign them in,
// and the gate asks for the new one afterwards.
void TfrmCambiaPassword::changeOnServer(const QString& newPassword) {
    const QString location = Files::archive();
    const QString oldPassword = txtPasswordOld->text();
    try {
        // Signing in with the old password has to succeed before the change is attempted; a
        // refusal throws and skips changePassword(). Both calls must get the same old password,
        // hence the copy taken above.
        ArchiveOperator::signIn(location, TextRules::trim(txtOperatore->text()), oldPassword);
        ArchiveOperator::changePassword(location, oldPassword, newPassword);
    } catch (const ArchiveSignInRefused&) {
        OperatorSession::signOut();
        env().messages->plain(this, PasswordMessages::kOldWrong);
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        return;
    } catch (const ArchiveError& failure) {
        // Other failures end the session too, but leave the fields filled in so that OK can be
        // pressed again.
        OperatorSession::signOut();
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
        return;
    }
    OperatorSession::signOut();
    env().messages->plain(this, PasswordMessages::kChanged);
    close();
}

void TfrmCambiaPassword::cmdOKClick() {
    // A visible operator field stands for server mode. The entries are compared exactly because
    // the password is sent as typed: "abc" and "abc " differ here, though they match in file mode,
    // which trims both. Only the rule check below uses the normalized form.
    if (txtOperatore->isVisibleTo(this)) {
        if (txtPasswordNew->text() != txtConferma->text()) {
            refuseNewPassword(PasswordMessages::kNotConfirmed);
            return;
        }
        const QString problem =
            PasswordStore::newPasswordProblem(PasswordStore::normalize(txtPasswordNew->text()));
        if (!problem.isEmpty()) {
            refuseNewPassword(problem);
            return;
        }
        changeOnServer(txtPasswordNew->text());
        return;
    }
    // File mode checks in a fixed order: old password, confirmation, then the rules for a new
    // password. Each failure returns before the write, so the file is touched only when all three
    // have passed.
    try {
        const QString stored = readStoredPassword();
        if (!PasswordStore::matches(stored, PasswordStore::normalize(txtPasswordOld->text()))) {
            env().messages->plain(this, PasswordMessages::kOldWrong);
            txtPasswordOld->clear();
            txtPasswordOld->setFocus();
            return;
        }
        if (TextRules::trim(txtPasswordNew->text()) != TextRules::trim(txtConferma->text())) {
            refuseNewPassword(PasswordMessages::kNotConfirmed);
            return;
        }
        const QString newPassword = PasswordStore::normalize(txtPasswordNew->text());
        const QString problem = PasswordStore::newPasswordProblem(newPassword);
        // An empty text means that the password is acceptable; anything else is the message to
        // show.
        if (!problem.isEmpty()) {
            refuseNewPassword(problem);
            return;
        }
        // Only the salted hash reaches the file, never the password.
        PasswordStore::writeStoredValue(
            passwordFilePath(), TextRules::trim(PasswordStore::makeStoredValue(newPassword)));
        // Reached only if the write threw nothing, so success is not announced after a failed
        // save.
        env().messages->plain(this, PasswordMessages::kChanged);
        close();
    } catch (const std::exception&) {
        // The window stays open with the entries as they were, so the user can try again or close
        // it.
        env().messages->plain(this, PasswordMessages::kChangeError);
    }
}

void TfrmCambiaPassword::cmdEsciClick() {
    close();
}
