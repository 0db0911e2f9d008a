#pragma once

#include "ui/widgets/Screen.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Picture;

// The password gate: the program's main screen and the first one shown. With an archive on a
// server it also asks for the operator's name, and signs the operator in at the server.
class TfrmPassword : public PersistentScreen {
    Q_OBJECT
public:
    TfrmPassword();

    Picture* imgLogo;
    // With an archive on a server, in place of imgLogo, whose words name the first access to
    // the password file.
    Picture* imgLogoServer;
    QLabel* lblOperatore;  // shown with an archive on a server
    QLineEdit* txtOperatore;
    QLabel* lblRigo05;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdEsci;
    QPushButton* btnCambiaPassword;

public slots:
    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    // Back from the password change: the password field and the working text empty, the
    // screen shown and the focus in the password field.
    void prepareNewAttempt();

signals:
    // The right password was given and the launcher is shown.
    void accepted();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void txtPasswordChange();
    bool txtPasswordKeyDown(int key);
    // The file's gate, or the server's with the operator's name.
    void showMode();
    void signInAtServer();
};

// The password change screen, reached from the password gate: the password file's, or with an
// archive on a server the operator's own password on the server.
class TfrmCambiaPassword : public PersistentScreen {
    Q_OBJECT
public:
    TfrmCambiaPassword();

    Picture* imgLogo;
    QLabel* lblOperatore;  // shown with an archive on a server
    QLineEdit* txtOperatore;
    QLabel* lblRigo05;
    QLineEdit* txtPasswordOld;
    QLabel* lblRigo06;
    QLineEdit* txtPasswordNew;
    QLabel* lblRigo07;
    QLineEdit* txtConferma;
    QPushButton* cmdEsci;
    QPushButton* cmdOK;

public slots:
    void cmdOKClick();
    void cmdEsciClick();

signals:
    // The screen closed, whichever way.
    void closed();

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fieldsChange();
    void showMode();
    void changeOnServer(const QString& newPassword);
    void refuseNewPassword(const QString& message);
};

namespace PasswordMessages {
inline const QString kWrong = QStringLiteral("Attenzione: password errata.");
inline const QString kReadError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di lettura della password.\n\n"
    "Si consiglia di reinstallare il software.");
inline const QString kInitialInForce = QStringLiteral(
    "La password in uso è ancora quella iniziale, uguale in ogni copia del programma e scritta "
    "nella guida: chiunque può conoscerla.\n\nCambiarla ora?");
inline const QString kOldWrong = QStringLiteral("Attenzione: vecchia password errata.");
inline const QString kNotConfirmed = QStringLiteral(
    "Attenzione: la nuova password non è stata confermata correttamente.\n\n"
    "E' necessario reinserire entrambi i valori.");
inline const QString kChanged = QStringLiteral("Modifica della password completata con successo.");
inline const QString kChangeError = QStringLiteral(
    "Attenzione: si è verificato un errore durante la procedura di modifica della password.\n\n"
    "Si consiglia di reinstallare il software.");
}  // namespace PasswordMessages
