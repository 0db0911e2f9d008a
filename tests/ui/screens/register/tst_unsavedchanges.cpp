// Leaving a card with unsaved changes on the register: every way off the card asks first, and
// Yes saves (or stays when the save cannot be made), No drops the changes, Cancel keeps the
// card; a card without changes is left as before. A save refused because another desk changed
// the card offers to put the stored card back on the screen.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/archive/CardStore.h"
#include "core/safety/Maintenance.h"
#include "core/safety/SafetyTexts.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/RegisterReadBack.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/lists/frmRicontatta.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"
#include "ui/widgets/Widgets.h"

Q_DECLARE_METATYPE(Answer)

namespace {

const QString kQuestion = QStringLiteral("La scheda è stata modificata. Salvare le modifiche?");
const QString kChanged = QStringLiteral("scritta sul registro");

// Three cards; only the third is a customer to call back.
QList<TSchedaSondaggio> threeCards() {
    return {registerCard(QStringLiteral("Rossi Mario"), QStringLiteral("Revisione caldaia"),
                         QStringLiteral("nota 1")),
            registerCard(QStringLiteral("Bianchi Sofia"), QStringLiteral("Taglio e piega"),
                         QStringLiteral("nota 2")),
            registerCard(QStringLiteral("Verdi Anna"), QStringLiteral("Consulenza fiscale"),
                         QStringLiteral("nota 3"), QStringLiteral("Sì"))};
}

// The ways off the card shown, and the card each one reaches from card 2 and from a new card
// ("" for a new card, "closed" for the register closed).
struct Way {
    const char* name;
    const char* fromCard2;
    const char* fromNewCard;
};
constexpr Way kWays[] = {
    {"first", "1", "1"},
    {"previous", "1", "1"},
    {"next", "3", "1"},
    {"last", "3", "3"},
    {"find", "3", "3"},
    {"recontact", "3", "3"},
    {"new", "", ""},
    {"duplicate", "", ""},
    {"exit picture", "closed", "closed"},
    {"window close box", "closed", "closed"},
};

}  // namespace

class TestUnsavedChanges : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;
    QList<TSchedaSondaggio> m_cards;

    TfrmSondaggi* form() const { return screens().frmSondaggi(); }
    void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    void browseTo(int number) {
        click(form()->cmdPrimo);
        for (int i = 1; i < number; ++i) click(form()->cmdAvanti);
        QCOMPARE(form()->lblPosizione->text(), QString::number(number));
    }
    TSchedaSondaggio stored(qint64 number) const {
        return CardStore(Files::archive()).read(number).record;
    }
    QList<QByteArray> archive() const {
        const CardStore store(Files::archive());
        QList<QByteArray> cards;
        for (qint64 n = 1; n <= store.count(); ++n) cards << bytesOf(store.read(n).record);
        return cards;
    }

    // Leaves the card the way `way` says; the find screen and the recontact list open card 3.
    void leave(const QString& way) {
        m_env->onModal = [](QDialog* dialog) {
            if (auto* find = qobject_cast<TfrmTrovaChiamate*>(dialog)) {
                QTest::keyClicks(find->filters()[6], QStringLiteral("verdi"));
                click(find->btnCerca);
                find->panContainer->lstRecords->selectRow(0);
                QTest::keyClick(find->panContainer->lstRecords, Qt::Key_Return);
            } else if (auto* list = qobject_cast<TfrmRicontatta*>(dialog)) {
                list->panContainer->lstRecords->selectRow(0);
                QTest::keyClick(list->panContainer->lstRecords, Qt::Key_Return);
            }
        };
        if (way == u"first") click(form()->cmdPrimo);
        if (way == u"previous") click(form()->cmdIndietro);
        if (way == u"next") click(form()->cmdAvanti);
        if (way == u"last") click(form()->cmdUltimo);
        if (way == u"find") click(form()->cmdTrova);
        if (way == u"recontact") click(form()->cmdRicontatta);
        if (way == u"new") click(form()->cmdNuovo);
        if (way == u"duplicate") click(form()->cmdDuplica);
        if (way == u"exit picture") click(form()->cmdEsci);
        if (way == u"window close box") form()->close();
        m_env->onModal = nullptr;
    }
    static void click(QPushButton* button) { button->click(); }

    // The register reached `reached` ("closed", "" for a new card or a card number).
    void verifyReached(const QString& reached, const QString& way) {
        if (reached == u"closed") {
            QVERIFY(!form()->isVisible());
            QVERIFY(screens().screen(ScreenId::Launcher)->isVisible());
            return;
        }
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->lblPosizione->text(), reached);
        if (!reached.isEmpty()) {
            QCOMPARE(registerTexts(*form()), cardTexts(stored(reached.toInt())));
        } else if (way == u"new") {
            QCOMPARE(form()->txtCliente->text(), QString());
        }
        QVERIFY(!form()->hasUnsavedChanges());
    }

    bool said(const QString& text) const {
        for (const auto& message : m_env->messages)
            if (message.text == text) return true;
        return false;
    }

    QList<TestEnvironment::Message> questions() const {
        QList<TestEnvironment::Message> asked;
        for (const auto& message : m_env->messages)
            if (message.kind == u"question") asked << message;
        return asked;
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_cards = threeCards();
        writeArchive(Files::archive(), m_cards);
        createScreens();
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    // Card 2 with a new note, left every way there is, with each answer.
    void changedCardAsksBeforeItIsLeft_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("reached");
        QTest::addColumn<Answer>("answer");
        for (const Way& way : kWays) {
            QTest::addRow("%s, Sì", way.name) << way.name << way.fromCard2 << Answer::Yes;
            QTest::addRow("%s, No", way.name) << way.name << way.fromCard2 << Answer::No;
            QTest::addRow("%s, Annulla", way.name) << way.name << way.fromCard2 << Answer::Cancel;
        }
    }
    void changedCardAsksBeforeItIsLeft() {
        QFETCH(QString, way);
        QFETCH(QString, reached);
        QFETCH(Answer, answer);
        browseTo(2);
        const QList<QByteArray> before = archive();
        form()->txtNote->setFocus(Qt::MouseFocusReason);
        form()->txtNote->end(false);
        QTest::keyClicks(form()->txtNote, QStringLiteral(", ") + kChanged);
        const QString note = form()->txtNote->text();
        QVERIFY(form()->hasUnsavedChanges());
        m_env->questionAnswers = {answer};

        leave(way);

        QCOMPARE(questions().size(), 1);
        QCOMPARE(questions().first().text, kQuestion);
        QList<QByteArray> expected = before;
        if (answer == Answer::Yes) {
            QVERIFY(said(QStringLiteral(
                "Le modifiche apportate alla scheda corrente sono state salvate in archivio.")));
            QCOMPARE(GetField(stored(2).Note), note);
            expected[1] = bytesOf(stored(2));
        }
        QCOMPARE(archive(), expected);
        if (answer == Answer::Cancel) {
            QVERIFY(form()->isVisible());
            QCOMPARE(form()->lblPosizione->text(), QStringLiteral("2"));
            QCOMPARE(form()->txtNote->text(), note);
            QVERIFY(form()->hasUnsavedChanges());
            return;
        }
        verifyReached(reached, way);
        if (way == u"duplicate")  // the copy carries the note as saved, or as it was stored
            QCOMPARE(form()->txtNote->text(),
                     answer == Answer::Yes ? note : QStringLiteral("nota 2"));
    }

    // Nothing typed, on a card shown or on a new card: no question, the way leads on.
    void unchangedCardIsLeftWithoutAQuestion_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("newCard");
        QTest::addColumn<QString>("reached");
        for (const Way& way : kWays) {
            QTest::addRow("card 2, %s", way.name) << way.name << false << way.fromCard2;
            if (QByteArray(way.name) != "duplicate")  // needs a card shown
                QTest::addRow("new card, %s", way.name) << way.name << true << way.fromNewCard;
        }
    }
    void unchangedCardIsLeftWithoutAQuestion() {
        QFETCH(QString, way);
        QFETCH(bool, newCard);
        QFETCH(QString, reached);
        if (!newCard) browseTo(2);
        const QList<QByteArray> before = archive();
        QVERIFY(!form()->hasUnsavedChanges());

        leave(way);

        QVERIFY(questions().isEmpty());
        QCOMPARE(archive(), before);
        verifyReached(reached, way);
    }

    // Yes when the card cannot be saved: the save's own message, and the card stays as typed.
    void yesThatCannotSaveStays_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("otherDeskChangedIt");
        for (const char* way : {"next", "find", "new", "exit picture"}) {
            QTest::addRow("%s, a check fails", way) << way << false;
            QTest::addRow("%s, another desk changed the card", way) << way << true;
        }
    }
    void yesThatCannotSaveStays() {
        QFETCH(QString, way);
        QFETCH(bool, otherDeskChangedIt);
        browseTo(2);
        if (otherDeskChangedIt) {
            const CardStore otherDesk(Files::archive());
            TSchedaSondaggio other = m_cards[1];
            PutField(other, Campo::Note, QStringLiteral("dall'altra postazione"));
            otherDesk.saveIfUnchanged(other, otherDesk.read(2));
            form()->txtNote->setText(kChanged);
            m_env->confirmationAnswers = {false};  // the offer to reload is declined
        } else {
            form()->txtCliente->clear();
        }
        const QList<QByteArray> before = archive();
        const QStringList onScreen = registerTexts(*form());
        m_env->questionAnswers = {Answer::Yes};

        leave(way);

        QCOMPARE(questions().size(), 1);
        QCOMPARE(m_env->lastMessage(),
                 otherDeskChangedIt ? SafetyTexts::kCardChanged
                                    : QStringLiteral("Attenzione: per salvare la scheda è "
                                                     "necessario indicare cognome e nome del "
                                                     "cliente."));
        QCOMPARE(archive(), before);
        QVERIFY(form()->isVisible());
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(registerTexts(*form()), onScreen);
    }

    // A new card with something typed asks too; Yes appends it before the register moves on.
    void typedNewCardIsSavedBeforeMovingOn() {
        form()->txtProdotto->setText(QStringLiteral("Lavanderia a secco"));
        form()->txtDipendente->setText(QStringLiteral("Neri Carla"));
        form()->txtCliente->setText(QStringLiteral("Gialli Pietro"));
        m_env->questionAnswers = {Answer::Yes};

        click(form()->cmdPrimo);

        QCOMPARE(questions().size(), 1);
        QCOMPARE(CardStore(Files::archive()).count(), 4);
        QCOMPARE(GetField(stored(4).Cliente), QStringLiteral("Gialli Pietro"));
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(registerTexts(*form()), cardTexts(stored(1)));
    }

    // --- Another desk changed the card --------------------------------------------------------

    // The save is refused and the message offers to reload: Yes puts the stored card on the
    // screen (the card now in its place, when it was deleted), which then saves again; No keeps
    // what was typed.
    void refusedSaveOffersToReload_data() {
        QTest::addColumn<bool>("otherDeletes");
        QTest::addColumn<bool>("reload");
        QTest::newRow("changed elsewhere, reload") << false << true;
        QTest::newRow("changed elsewhere, keep") << false << false;
        QTest::newRow("deleted elsewhere, reload") << true << true;
        QTest::newRow("deleted elsewhere, keep") << true << false;
    }
    void refusedSaveOffersToReload() {
        QFETCH(bool, otherDeletes);
        QFETCH(bool, reload);
        browseTo(2);
        const CardStore otherDesk(Files::archive());
        const StoredCard opened = otherDesk.read(2);
        if (otherDeletes) {
            Maintenance::deleteCard(Files::safetyContext(), 2, opened.record);
        } else {
            TSchedaSondaggio other = m_cards[1];
            PutField(other, Campo::Note, QStringLiteral("dall'altra postazione"));
            otherDesk.saveIfUnchanged(other, opened);
        }
        const QList<QByteArray> afterOther = archive();
        form()->txtNote->setText(kChanged);
        const QStringList typed = registerTexts(*form());
        m_env->confirmationAnswers = {reload};

        click(form()->cmdSalva);

        QCOMPARE(m_env->lastKind(), QStringLiteral("confirmation"));
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kCardChanged);
        QCOMPARE(archive(), afterOther);
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("2"));
        if (!reload) {
            QCOMPARE(registerTexts(*form()), typed);
            return;
        }
        QCOMPARE(registerTexts(*form()), cardTexts(otherDesk.read(2).record));
        QVERIFY(!form()->hasUnsavedChanges());

        form()->txtNote->setText(QStringLiteral("dopo averla ricaricata"));
        click(form()->cmdSalva);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(GetField(otherDesk.read(2).record.Note), QStringLiteral("dopo averla ricaricata"));
        QCOMPARE(otherDesk.count(), qint64(afterOther.size()));
    }
};

QTEST_MAIN(TestUnsavedChanges)
#include "tst_unsavedchanges.moc"
