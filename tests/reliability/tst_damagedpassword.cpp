// The password screen and the change-password screen over a damaged or hostile password file:
// not INI, values of odd length or not hexadecimal, an empty file, a folder in its place, a
// line of 10 MB, and stored hashes that would make the check run for hours or claim terabytes.
// Each gives its message promptly, and a change that fails leaves the file as it was. A check
// that cannot be made for lack of memory is no wrong password either.
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cerrno>

#include "core/password/Crypt.h"
#include "core/password/PasswordStore.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmPassword.h"

namespace {

// The password scrambled as the file held it before hashes: still accepted.
QByteArray plainValue(const QString& password) {
    return Crypt::EncodePassword(password).toLatin1();
}

QByteArray ini(const QByteArray& value) {
    return "[Accesso]\r\nValore=" + value + "\r\n";
}

// A stored hash string with the given cost, scrambled as the change screen stores one.
QByteArray hashValue(const QString& cost) {
    return plainValue(QStringLiteral("$argon2id$v=19$%1$c2FsdHNhbHRzYWx0c2FsdA$"
                                     "YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXoxMjM0NTY")
                          .arg(cost));
}

void typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

}  // namespace

class TestDamagedPassword : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    QString passwordFile() const { return m_env->file(PasswordStore::fileName()); }

    // The file as the row describes it: "<folder>" for a folder in its place.
    void prepare(const QByteArray& contents) {
        if (contents == "<folder>") {
            QVERIFY(QDir().mkpath(passwordFile()));
            return;
        }
        QFile f(passwordFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(contents), contents.size());
    }

    // The offer to change the initial password, declined, is no message of a damaged file.
    QString lastMessageOrLauncher() const {
        const bool onlyTheOffer = m_env->messages.size() == 1 &&
                                  m_env->lastMessage() == PasswordMessages::kInitialInForce;
        if (!m_env->messages.isEmpty() && !onlyTheOffer)
            return m_env->lastKind() + QStringLiteral(": ") + m_env->lastMessage();
        return screens().frmAvvio()->isVisible() ? QStringLiteral("launcher")
                                                 : QStringLiteral("nothing");
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        screens().frmPassword()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(screens().frmPassword()));
    }
    void cleanup() {
        PasswordStore::setHashCheck(nullptr);
        destroyScreens();
        m_env.reset();
    }

    void damagedPasswordFile_data();
    void damagedPasswordFile();
    void checkWithoutMemory_data();
    void checkWithoutMemory();
};

void TestDamagedPassword::damagedPasswordFile_data() {
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("onLogin");   // what the user sees after typing "valutiva", OK
    QTest::addColumn<QString>("onChange");  // ... after a change from "valutiva" to "nuova"

    const QString wrong = QStringLiteral("plain: ") + PasswordMessages::kWrong;
    const QString readError = QStringLiteral("plain: ") + PasswordMessages::kReadError;
    const QString oldWrong = QStringLiteral("plain: ") + PasswordMessages::kOldWrong;
    const QString changeError = QStringLiteral("plain: ") + PasswordMessages::kChangeError;
    const QString changed = QStringLiteral("plain: ") + PasswordMessages::kChanged;
    const QString launcher = QStringLiteral("launcher");
    const QByteArray right = plainValue(QStringLiteral("VALUTIVA"));
    const QByteArray tenMegabytes(10000000, 'x');

    // Without the section and the key there is no password: every one typed is wrong.
    QTest::newRow("binary, not INI")
        << QByteArray("\x00\x01\xFF\xFE\x7F MZ\x90\x00", 10) << wrong << oldWrong;
    QTest::newRow("key without its section") << "Valore=" + right + "\n" << wrong << oldWrong;
    QTest::newRow("empty file") << QByteArray() << wrong << oldWrong;
    QTest::newRow("empty value") << ini("") << wrong << oldWrong;
    // An odd last digit is ignored: the password inside is still the right one.
    QTest::newRow("odd-length value") << ini(right + "7") << launcher << changed;
    QTest::newRow("not hexadecimal") << ini("ZZ" + right) << readError << changeError;
    // Quotes keep the blanks inside them, as the INI services of Windows do: a blank is no
    // hexadecimal digit.
    QTest::newRow("blanks inside quotes") << ini("\" " + right + " \"") << readError << changeError;
    QTest::newRow("hexadecimal then not") << ini(right + "G0") << readError << changeError;
    QTest::newRow("folder in its place") << QByteArray("<folder>") << readError << changeError;
    // A line of 10 MB is read through; only the first pairs (their count modulo 256) count.
    QTest::newRow("10 MB line before the section")
        << tenMegabytes + "\n" + ini(right) << launcher << changed;
    QTest::newRow("10 MB hexadecimal value") << ini(QByteArray(10000000, 'A')) << wrong << oldWrong;
    QTest::newRow("10 MB value, not hexadecimal, no line break")
        << "[Accesso]\nValore=" + tenMegabytes << readError << changeError;
    // Hashes the program never writes, whose cost a hostile file sets: refused at once as
    // damaged instead of running for hours or claiming terabytes.
    QTest::newRow("hash with endless passes")
        << ini(hashValue(QStringLiteral("m=8,t=4294967295,p=1"))) << readError << changeError;
    QTest::newRow("hash with 4 TiB of memory")
        << ini(hashValue(QStringLiteral("m=4294967295,t=1,p=1"))) << readError << changeError;
    QTest::newRow("hash with many lanes")
        << ini(hashValue(QStringLiteral("m=65536,t=2,p=16777215"))) << readError << changeError;
}

void TestDamagedPassword::damagedPasswordFile() {
    QFETCH(QByteArray, contents);
    QFETCH(QString, onLogin);
    QFETCH(QString, onChange);
    prepare(contents);
    const QByteArray before = readFile(passwordFile());

    m_env->confirmationAnswers = {false};
    typeInto(screens().frmPassword()->txtPassword, QStringLiteral("valutiva"));
    screens().frmPassword()->cmdOK->click();
    QCOMPARE(lastMessageOrLauncher(), onLogin);
    QCOMPARE(readFile(passwordFile()), before);

    // The change screen, from a fresh password screen.
    if (screens().frmAvvio()->isVisible()) {
        screens().frmPassword()->ShowScreen();
        screens().frmAvvio()->hide();
    }
    m_env->messages.clear();
    screens().frmPassword()->btnCambiaPassword->click();
    QVERIFY(screens().frmCambiaPassword()->isVisible());
    typeInto(screens().frmCambiaPassword()->txtPasswordOld, QStringLiteral("valutiva"));
    typeInto(screens().frmCambiaPassword()->txtPasswordNew, QStringLiteral("nuova"));
    typeInto(screens().frmCambiaPassword()->txtConferma, QStringLiteral("nuova"));
    screens().frmCambiaPassword()->cmdOK->click();
    QCOMPARE(lastMessageOrLauncher(), onChange);

    if (onChange == QStringLiteral("plain: ") + PasswordMessages::kChanged) {
        // The new password is in force, and every other line of the file is still there.
        const QByteArray after = readFile(passwordFile());
        QVERIFY(!after.contains(plainValue(QStringLiteral("VALUTIVA"))));
        if (contents.startsWith(QByteArray(64, 'x')))
            QVERIFY(after.startsWith(QByteArray(QByteArray(10000000, 'x') + "\r\n")));
        m_env->messages.clear();
        QVERIFY(screens().frmPassword()->isVisible());
        typeInto(screens().frmPassword()->txtPassword, QStringLiteral("NUOVA"));
        screens().frmPassword()->cmdOK->click();
        QCOMPARE(lastMessageOrLauncher(), QStringLiteral("launcher"));
    } else {
        QCOMPARE(readFile(passwordFile()), before);
        if (contents == "<folder>") QVERIFY(QFileInfo(passwordFile()).isDir());
    }
}

void TestDamagedPassword::checkWithoutMemory_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("right password") << QStringLiteral("valutiva");
    QTest::newRow("wrong password") << QStringLiteral("sbagliata");
}

// The stored hash is sound, but the check cannot get the memory it asks for: the user is told
// of an error, not of a wrong password, on both screens, and the file stays as it is.
void TestDamagedPassword::checkWithoutMemory() {
    QFETCH(QString, typed);
    PasswordStore::writeStoredValue(passwordFile(),
                                    PasswordStore::makeStoredValue(QStringLiteral("VALUTIVA")));
    const QByteArray before = readFile(passwordFile());
    PasswordStore::setHashCheck([](const char*, const char*, unsigned long long) {
        errno = ENOMEM;
        return -1;
    });

    typeInto(screens().frmPassword()->txtPassword, typed);
    screens().frmPassword()->cmdOK->click();
    QCOMPARE(lastMessageOrLauncher(), QStringLiteral("plain: ") + PasswordMessages::kReadError);
    QCOMPARE(screens().frmPassword()->txtPassword->text(), typed);

    m_env->messages.clear();
    screens().frmPassword()->btnCambiaPassword->click();
    QVERIFY(screens().frmCambiaPassword()->isVisible());
    typeInto(screens().frmCambiaPassword()->txtPasswordOld, typed);
    typeInto(screens().frmCambiaPassword()->txtPasswordNew, QStringLiteral("nuova"));
    typeInto(screens().frmCambiaPassword()->txtConferma, QStringLiteral("nuova"));
    screens().frmCambiaPassword()->cmdOK->click();
    QCOMPARE(lastMessageOrLauncher(), QStringLiteral("plain: ") + PasswordMessages::kChangeError);
    QCOMPARE(readFile(passwordFile()), before);

    // Once the memory is there, the right password opens and a wrong one is wrong.
    PasswordStore::setHashCheck(nullptr);
    screens().frmCambiaPassword()->cmdEsci->click();
    QVERIFY(screens().frmPassword()->isVisible());
    m_env->messages.clear();
    m_env->confirmationAnswers = {false};
    typeInto(screens().frmPassword()->txtPassword, typed);
    screens().frmPassword()->cmdOK->click();
    QCOMPARE(lastMessageOrLauncher(), typed == u"valutiva"
                                          ? QStringLiteral("launcher")
                                          : QStringLiteral("plain: ") + PasswordMessages::kWrong);
}

QTEST_MAIN(TestDamagedPassword)
#include "tst_damagedpassword.moc"
