// Operators who sign in at an archive on a throwaway server, as login roles with passwords of
// their own: the password gate asks for the name, refuses a wrong name or password in its own
// words, the password change screen changes the role's password on the server, the information
// screen names who is signed in, and the buttons of what the operator may not do are off with
// a hint saying why. With the archive file the gate is as it always was.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "core/archive/ArchiveOperator.h"
#include "core/archive/CardStore.h"
#include "core/record/SampleCards.h"
#include "core/safety/Maintenance.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "support/TestServer.h"
#include "ui/screens/maintenance/ServerRecords.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmAvvio.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/screens/shell/frmPassword.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OperatorSession.h"

namespace {

const QString kOperators = QStringLiteral("valutiva_operatori");
const QString kManagers = QStringLiteral("valutiva_responsabili");
const QString kPrivacy = QStringLiteral("valutiva_privacy");

void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The widgets that Tab reaches from `first`, in order, until it comes back.
QStringList tabChain(QWidget* first) {
    QStringList names;
    QWidget* w = first;
    do {
        names << w->objectName();
        w = w->nextInFocusChain();
        while (w != first && (!w->isVisibleTo(first->window()) || !w->isEnabled() ||
                              !(w->focusPolicy() & Qt::TabFocus)))
            w = w->nextInFocusChain();
    } while (w != first && names.size() < 20);
    return names;
}

}  // namespace

class TestOperatorSignIn : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TestEnvironment> m_env;
    QString m_uri;
    int m_roles = 0;

    TfrmPassword* gate() const { return screens().frmPassword(); }
    TfrmCambiaPassword* change() const { return screens().frmCambiaPassword(); }

    // A new login role in `groups`, with its password: "op1", "op2"...
    QString addOperator(const QStringList& groups, const QString& password) {
        const QString name = QStringLiteral("op%1").arg(++m_roles);
        if (!m_server->addOperator(name, password, groups)) return {};
        return name;
    }
    void signIn(const QString& name, const QString& password) {
        gate()->ShowScreen();
        type(gate()->txtOperatore, name);
        type(gate()->txtPassword, password);
        QTest::keyClick(gate()->txtPassword, Qt::Key_Return);
    }

private slots:
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
        m_uri = m_server->freshArchive();
        QVERIFY(!m_uri.isEmpty());
        QVERIFY(m_server->requirePasswords());
    }
    void cleanupTestCase() { m_server.reset(); }
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_env->useArchiveOnServer(m_uri);
        createScreens();
    }
    void cleanup() {
        OperatorSession::signOut();
        destroyScreens();
        m_env.reset();
    }

    // The file's gate: no operator's name, the size and the words of always.
    void theFileKeepsItsGate() {
        QFile::remove(m_env->file(QStringLiteral("Valutiva.ini")));
        gate()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(gate()));
        QVERIFY(!gate()->txtOperatore->isVisible());
        QVERIFY(!gate()->lblOperatore->isVisible());
        QCOMPARE(gate()->size(), QSize(440, 380));
        QCOMPARE(gate()->lblRigo05->text(), QStringLiteral("Immetti la password e premi OK."));
        QCOMPARE(tabChain(gate()->txtPassword),
                 (QStringList{"txtPassword", "btnCambiaPassword", "cmdEsci"}));
        QVERIFY(!OperatorSession::onServer());
        QVERIFY(OperatorSession::has(OperatorSession::Right::Erase));
    }

    // A wrong password and an unknown name get the gate's own message and let nobody in; the
    // right ones open the launcher, and the information screen names the operator.
    void anOperatorSignsIn() {
        const QString name = addOperator({kOperators}, QStringLiteral("Prima-Parola-7"));
        QVERIFY(!name.isEmpty());
        gate()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowExposed(gate()));
        QVERIFY(gate()->txtOperatore->isVisible());
        QCOMPARE(gate()->focusWidget(), gate()->txtOperatore);
        QCOMPARE(gate()->lblOperatore->buddy(), gate()->txtOperatore);
        QCOMPARE(gate()->lblOperatore->text(), QStringLiteral("&Operatore:"));
        QCOMPARE(gate()->txtOperatore->accessibleName(), QStringLiteral("Operatore"));
        QCOMPARE(tabChain(gate()->txtOperatore),
                 (QStringList{"txtOperatore", "txtPassword", "btnCambiaPassword", "cmdEsci"}));
        // OK waits for both the name and the password.
        type(gate()->txtPassword, QStringLiteral("x"));
        QVERIFY(!gate()->cmdOK->isEnabled());

        for (const auto& [who, password] :
             {std::pair{name, QStringLiteral("sbagliata")},
              std::pair{QStringLiteral("nessuno"), QStringLiteral("Prima-Parola-7")}}) {
            m_env->messages.clear();
            signIn(who, password);
            QCOMPARE(m_env->lastMessage(), PasswordMessages::kWrong);
            QVERIFY(gate()->isVisible());
            QVERIFY(!screens().frmAvvio()->isVisible());
            QVERIFY(gate()->txtPassword->text().isEmpty());
            QVERIFY(!OperatorSession::name());
        }

        m_env->messages.clear();
        signIn(name, QStringLiteral("Prima-Parola-7"));
        QVERIFY2(m_env->messages.isEmpty(), qPrintable(m_env->lastMessage()));
        QVERIFY(screens().frmAvvio()->isVisible());
        QCOMPARE(OperatorSession::name(), std::optional<QString>(name));
        QVERIFY(gate()->txtPassword->text().isEmpty());
        TfrmInfo info;
        QVERIFY(info.lblOperatore->isVisibleTo(&info));
        QCOMPARE(info.lblOperatore->text(), QStringLiteral("Operatore collegato: ") + name);
        // Nothing was written beside the program for it.
        QVERIFY(!QFile::exists(m_env->file(QStringLiteral("unins000.dll"))));
    }

    // The change screen changes the role's password on the server: the old one no longer
    // signs in, the new one does.
    void thePasswordChangesOnTheServer() {
        const QString name = addOperator({kOperators}, QStringLiteral("Vecchia-Parola-1"));
        QVERIFY(!name.isEmpty());
        gate()->ShowScreen();
        QTest::mouseClick(gate()->btnCambiaPassword, Qt::LeftButton);
        QVERIFY(change()->isVisible());
        QVERIFY(change()->txtOperatore->isVisible());
        QCOMPARE(change()->focusWidget(), change()->txtOperatore);
        type(change()->txtOperatore, name);
        type(change()->txtPasswordOld, QStringLiteral("non-questa"));
        type(change()->txtPasswordNew, QStringLiteral("Nuova-Parola-2"));
        type(change()->txtConferma, QStringLiteral("Nuova-Parola-2"));
        QTest::mouseClick(change()->cmdOK, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(), PasswordMessages::kOldWrong);

        type(change()->txtPasswordOld, QStringLiteral("Vecchia-Parola-1"));
        type(change()->txtPasswordNew, QStringLiteral("Nuova-Parola-2"));
        type(change()->txtConferma, QStringLiteral("Nuova-Parola-3"));
        QTest::mouseClick(change()->cmdOK, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(), PasswordMessages::kNotConfirmed);

        type(change()->txtPasswordOld, QStringLiteral("Vecchia-Parola-1"));
        type(change()->txtPasswordNew, QStringLiteral("Nuova-Parola-2"));
        type(change()->txtConferma, QStringLiteral("Nuova-Parola-2"));
        QTest::mouseClick(change()->cmdOK, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(), PasswordMessages::kChanged);
        QVERIFY(!change()->isVisible());
        QVERIFY(!OperatorSession::name());  // the gate asks again
        QVERIFY(!QFile::exists(m_env->file(QStringLiteral("unins000.dll"))));

        QVERIFY(!m_server->psqlAs(name, QStringLiteral("Vecchia-Parola-1"),
                                  QStringLiteral("SELECT 1")));
        QVERIFY(
            m_server->psqlAs(name, QStringLiteral("Nuova-Parola-2"), QStringLiteral("SELECT 1")));
        m_env->messages.clear();
        signIn(name, QStringLiteral("Nuova-Parola-2"));
        QVERIFY(screens().frmAvvio()->isVisible());
    }

    // Each group's operator sees off, with the reason as tooltip and description, what the
    // server would refuse them.
    void auditTrailAndTrash();

    void whatTheOperatorMayNotDoIsOff_data() {
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<bool>("mayDelete");
        QTest::addColumn<bool>("mayErase");
        QTest::newRow("operatori") << QStringList{kOperators} << false << false;
        QTest::newRow("responsabili") << QStringList{kManagers} << true << false;
        QTest::newRow("privacy") << QStringList{kPrivacy} << true << true;
    }
    void whatTheOperatorMayNotDoIsOff() {
        QFETCH(QStringList, groups);
        QFETCH(bool, mayDelete);
        QFETCH(bool, mayErase);
        const QString name = addOperator(groups, QStringLiteral("Una-Parola-9"));
        QVERIFY(!name.isEmpty());
        signIn(name, QStringLiteral("Una-Parola-9"));
        QVERIFY(screens().frmAvvio()->isVisible());

        TfrmManutenzione maintenance;
        for (QPushButton* button :
             {maintenance.btnAnonimizza, maintenance.btnRipristina, maintenance.btnConserva}) {
            QCOMPARE(button->isEnabled(), mayErase);
            const QString why = OperatorSession::whyNot(OperatorSession::Right::Erase);
            QCOMPARE(button->toolTip() == why, !mayErase);
            QCOMPARE(button->accessibleDescription() == why, !mayErase);
        }
        screens().frmSondaggi()->ShowScreen();
        QCOMPARE(screens().frmSondaggi()->cmdElimina->isEnabled(), mayDelete);
        QCOMPARE(screens().frmSondaggi()->cmdElimina->accessibleDescription() ==
                     OperatorSession::whyNot(OperatorSession::Right::Delete),
                 !mayDelete);
        QVERIFY(screens().frmSondaggi()->cmdElimina->accessibleDescription().size() > 10);
        screens().frmSondaggi()->hide();
    }
};

// The maintenance screen shows the server's audit trail, newest first and filtered by
// operator, to those who may see it, and its trash, whose card comes back, to those who may
// restore; to the others both stay off, saying why.
void TestOperatorSignIn::auditTrailAndTrash() {
    {
        const auto archive = SurveyArchive::forLocation(m_uri);
        archive->OpenOrCreate();
        for (quint64 i = 0; i < 3; ++i) archive->Append(sampleCard(700 + i));
    }
    const QString privacy = addOperator({kPrivacy}, QStringLiteral("Parola-Privata-5"));
    const QString plain = addOperator({kOperators}, QStringLiteral("Parola-Semplice-6"));
    QVERIFY(!privacy.isEmpty() && !plain.isEmpty());
    signIn(privacy, QStringLiteral("Parola-Privata-5"));
    QVERIFY(screens().frmAvvio()->isVisible());
    const qint64 before = CardStore(m_uri).count();
    Maintenance::deleteCard(Files::safetyContext(), 2);

    {
        TfrmManutenzione maintenance;
        ServerRecords* records = maintenance.panServer;
        QVERIFY(records->isVisibleTo(&maintenance));
        QAbstractItemModel* trail = records->tblRegistro->model();
        QVERIFY(trail->rowCount() >= 1);
        QCOMPARE(trail->index(0, 1).data().toString(), privacy);  // the newest first
        QCOMPARE(trail->index(0, 3).data().toString(), QStringLiteral("Eliminazione"));
        QCOMPARE(trail->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Data e ora"));
        // Only the plain operator's rows: none, they did nothing.
        records->cmbOperatore->addItem(plain);
        records->cmbOperatore->setCurrentText(plain);
        QTest::mouseClick(records->btnMostra, Qt::LeftButton);
        QCOMPARE(trail->rowCount(), 0);
        records->txtDal->setText(QStringLiteral("31/02/2026"));
        QTest::mouseClick(records->btnMostra, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: la data 31/02/2026 non esiste."));

        QAbstractItemModel* trash = records->tblCestino->model();
        QCOMPARE(trash->rowCount(), 1);
        QCOMPARE(trash->index(0, 2).data().toString(), QStringLiteral("2"));
        records->tblCestino->selectRow(0);
        QTest::mouseClick(records->btnRimetti, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("La scheda è tornata in archivio con il numero %1.").arg(before));
        QCOMPARE(CardStore(m_uri).count(), before);
        QCOMPARE(trash->rowCount(), 0);
    }

    OperatorSession::signOut();
    signIn(plain, QStringLiteral("Parola-Semplice-6"));
    QVERIFY(screens().frmAvvio()->isVisible());
    TfrmManutenzione maintenance;
    ServerRecords* records = maintenance.panServer;
    for (QWidget* off : std::initializer_list<QWidget*>{records->tblRegistro, records->btnMostra,
                                                        records->cmbOperatore}) {
        QVERIFY(!off->isEnabled());
        QCOMPARE(off->accessibleDescription(),
                 OperatorSession::whyNot(OperatorSession::Right::SeeAudit));
    }
    for (QWidget* off : std::initializer_list<QWidget*>{records->tblCestino, records->btnRimetti}) {
        QVERIFY(!off->isEnabled());
        QCOMPARE(off->toolTip(), OperatorSession::whyNot(OperatorSession::Right::Erase));
    }
    QCOMPARE(records->tblRegistro->model()->rowCount(), 0);
}

QTEST_MAIN(TestOperatorSignIn)
#include "tst_operatorsignin.moc"
