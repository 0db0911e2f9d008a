#include "ui/screens/shell/frmPassword.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/password/PasswordStore.h"
#include "core/record/TextRules.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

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

QString passwordFilePath() {
    return programFolder() + PasswordStore::fileName();
}

// The stored hash of the password, trimmed. No widget holds it, where an accessibility client
// could read it.
QString readStoredPassword() {
    return TextRules::trim(
        PasswordStore::decodeStored(PasswordStore::readStoredValue(passwordFilePath())));
}

}  // namespace

TfrmPassword::TfrmPassword()
    : PersistentScreen(QStringLiteral("frmPassword"), QStringLiteral(" Valutiva - Autenticazione"),
                       false) {
    imgLogo =
        new Picture(QStringLiteral("imgLogo"), QStringLiteral("padlock"), this, QSize(360, 220));
    lblRigo05 = new QLabel(QStringLiteral("Immetti la password e premi OK."), this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    txtPassword = passwordEdit(QStringLiteral("txtPassword"), this);
    txtPassword->setAccessibleName(QStringLiteral("Password"));
    cmdOK = textButton(QStringLiteral("cmdOK"), QStringLiteral("OK"), this);
    cmdOK->setMinimumWidth(70);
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
    layout->addSpacing(8);
    layout->addWidget(lblRigo05);
    layout->addLayout(fieldRow);
    layout->addStretch();
    layout->addLayout(bottom);
    makeFixedWindow(this, QSize(440, 380));

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    setTabOrder(txtPassword, cmdOK);
    setTabOrder(cmdOK, btnCambiaPassword);
    setTabOrder(btnCambiaPassword, cmdEsci);
}

void TfrmPassword::FormShow() {
    txtPassword->setFocus();
}

void TfrmPassword::FormClose() {
    // The main screen closing ends the program.
    env().lifecycle->quit();
}

bool TfrmPassword::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtPassword) {
        if (event->type() == QEvent::KeyPress &&
            txtPasswordKeyDown(static_cast<QKeyEvent*>(event)->key())) {
            return true;
        }
        if (event->type() == QEvent::KeyRelease) txtPasswordChange();
    }
    return PersistentScreen::eventFilter(watched, event);
}

void TfrmPassword::txtPasswordChange() {
    cmdOK->setEnabled(!TextRules::trim(txtPassword->text()).isEmpty());
}

bool TfrmPassword::txtPasswordKeyDown(int key) {
    if (!isEnterKey(key)) return false;
    if (!TextRules::trim(txtPassword->text()).isEmpty()) cmdOKClick();
    return true;
}

void TfrmPassword::cmdOKClick() {
    try {
        const QString stored = readStoredPassword();
        const QString typed = PasswordStore::normalize(txtPassword->text());
        if (!PasswordStore::matches(stored, typed)) {
            env().messages->plain(this, PasswordMessages::kWrong);
            txtPassword->clear();
            txtPassword->setFocus();
            return;
        }
        if (PasswordStore::isInitialPassword(typed) &&
            env().messages->typed(this, MessageKind::Confirmation,
                                  PasswordMessages::kInitialInForce)) {
            MoveTo(links().screen(ScreenId::PasswordChange));
            return;
        }
        MoveTo(links().screen(ScreenId::Launcher));
    } catch (const std::exception&) {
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
    lblRigo05 = new QLabel(QStringLiteral("Vecchia password:"), this);
    lblRigo05->setObjectName(QStringLiteral("lblRigo05"));
    txtPasswordOld = passwordEdit(QStringLiteral("txtPasswordOld"), this);
    lblRigo06 = new QLabel(QStringLiteral("Nuova password:"), this);
    lblRigo06->setObjectName(QStringLiteral("lblRigo06"));
    txtPasswordNew = passwordEdit(QStringLiteral("txtPasswordNew"), this);
    lblRigo07 = new QLabel(QStringLiteral("Conferma nuova password:"), this);
    lblRigo07->setObjectName(QStringLiteral("lblRigo07"));
    txtConferma = passwordEdit(QStringLiteral("txtConferma"), this);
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
    layout->addWidget(lblRigo05);
    layout->addWidget(withFocusFrame(txtPasswordOld, QStringLiteral("effPasswordOld")));
    layout->addWidget(lblRigo06);
    layout->addWidget(withFocusFrame(txtPasswordNew, QStringLiteral("effPasswordNew")));
    layout->addWidget(lblRigo07);
    layout->addWidget(withFocusFrame(txtConferma, QStringLiteral("effConferma")));
    layout->addStretch();
    layout->addLayout(bottom);
    makeFixedWindow(this, QSize(440, 520));

    for (QLineEdit* edit : {txtPasswordOld, txtPasswordNew, txtConferma}) {
        connect(edit, &QLineEdit::textChanged, this, &TfrmCambiaPassword::fieldsChange);
    }
    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
    setTabOrder(txtPasswordOld, txtPasswordNew);
    setTabOrder(txtPasswordNew, txtConferma);
    setTabOrder(txtConferma, cmdOK);
    setTabOrder(cmdOK, cmdEsci);
}

void TfrmCambiaPassword::FormShow() {
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    txtPasswordOld->setFocus();
}

void TfrmCambiaPassword::FormClose() {
    emit closed();
}

void TfrmPassword::prepareNewAttempt() {
    txtPassword->clear();
    ShowScreen();
    txtPassword->setFocus();
}

bool TfrmCambiaPassword::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (edit && (edit == txtPasswordOld || edit == txtPasswordNew || edit == txtConferma)) {
        if (isEnterPress(event)) {
            QLineEdit* next = edit == txtPasswordOld   ? txtPasswordNew
                              : edit == txtPasswordNew ? txtConferma
                                                       : txtPasswordOld;
            next->setFocus();
            return true;
        }
        if (event->type() == QEvent::KeyRelease) fieldsChange();
    }
    return PersistentScreen::eventFilter(watched, event);
}

void TfrmCambiaPassword::fieldsChange() {
    cmdOK->setEnabled(!TextRules::trim(txtPasswordOld->text()).isEmpty() &&
                      !TextRules::trim(txtPasswordNew->text()).isEmpty() &&
                      !TextRules::trim(txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::cmdOKClick() {
    try {
        const QString stored = readStoredPassword();
        if (!PasswordStore::matches(stored, PasswordStore::normalize(txtPasswordOld->text()))) {
            env().messages->plain(this, PasswordMessages::kOldWrong);
            txtPasswordOld->clear();
            txtPasswordOld->setFocus();
            return;
        }
        if (TextRules::trim(txtPasswordNew->text()) != TextRules::trim(txtConferma->text())) {
            env().messages->plain(this, PasswordMessages::kNotConfirmed);
            txtPasswordNew->clear();
            txtConferma->clear();
            txtPasswordNew->setFocus();
            return;
        }
        const QString newPassword = PasswordStore::normalize(txtPasswordNew->text());
        const QString problem = PasswordStore::newPasswordProblem(newPassword);
        if (!problem.isEmpty()) {
            env().messages->plain(this, problem);
            txtPasswordNew->clear();
            txtConferma->clear();
            txtPasswordNew->setFocus();
            return;
        }
        // Only the salted hash reaches the file, never the password.
        PasswordStore::writeStoredValue(
            passwordFilePath(), TextRules::trim(PasswordStore::makeStoredValue(newPassword)));
        env().messages->plain(this, PasswordMessages::kChanged);
        close();
    } catch (const std::exception&) {
        env().messages->plain(this, PasswordMessages::kChangeError);
    }
}

void TfrmCambiaPassword::cmdEsciClick() {
    close();
}
