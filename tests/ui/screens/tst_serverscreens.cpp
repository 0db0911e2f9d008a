// The screens on an archive on a server, named by Valutiva.ini: the register browses, saves and
// refuses to overwrite a card another desk changed, the find screen lists what it lists on a
// file of the same cards, the information screen names the archive, and a server that does not
// answer is told in the program's words.
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "core/archive/CardStore.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/safety/SafetyTexts.h"
#include "core/search/CardLine.h"
#include "core/search/CardSearch.h"
#include "core/settings/ArchiveSettings.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "support/TestServer.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmInfo.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ResultsPanel.h"

namespace {

// Sends the button a real mouse press and release at its middle, so the screen reacts through its
// event handling as it would for a user.
void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
}

// Six cards in a fixed order. The note counts from 0 and the archive's card numbers from 1, so
// card 2 carries "nota 1". Cards 1 and 4 have the same customer and product and differ only in
// their note.
QList<TSchedaSondaggio> someCards() {
    QList<TSchedaSondaggio> cards;
    const char* customers[] = {"Rossi Mario", "Verdi Anna",    "ROSSINI LUCA",
                               "Rossi Mario", "Bianchi Sofia", "Neri Carla"};
    const char* products[] = {"Revisione caldaia", "Riparazione lavatrice", "Caldaia nuova",
                              "Revisione caldaia", "Taglio e piega",        "Revisione stufa"};
    // The bound must match the length of both arrays, which are read in step.
    for (int i = 0; i < 6; ++i)
        cards << registerCard(QString::fromLatin1(customers[i]), QString::fromLatin1(products[i]),
                              QStringLiteral("nota %1").arg(i));
    return cards;
}

}  // namespace

// One server serves the whole run, while each test gets its own fresh archive on it, its own
// environment and its own screens, so no test sees another's cards.
class TestServerScreens : public QObject {
    Q_OBJECT

    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<TestEnvironment> m_env;
    QString m_uri;

    TfrmSondaggi* form() const { return screens().frmSondaggi(); }

    // Stores the cards straight through the archive, without the screens. They are appended in
    // list order to the test's fresh archive, so the first becomes card 1.
    void fill(const QList<TSchedaSondaggio>& cards) {
        const auto archive = SurveyArchive::forLocation(m_uri);
        archive->OpenOrCreate();
        for (const TSchedaSondaggio& card : cards) archive->Append(card);
        archive->Close();
    }
    // Reads through a new store each time, so the tests compare with what the server holds and not
    // with what the form shows.
    TSchedaSondaggio onServer(qint64 number) const { return CardStore(m_uri).read(number).record; }

    // Goes to a card counted from 1: first card, then number - 1 steps forward, so 2 takes one
    // step. A failed check here ends only this helper; the calling test carries on, already marked
    // as failed.
    void browseTo(int number) {
        click(form()->cmdPrimo);
        for (int i = 1; i < number; ++i) click(form()->cmdAvanti);
        QCOMPARE(form()->lblPosizione->text(), QString::number(number));
    }

private slots:
    // Without a server the skip here keeps all the tests of the class from running.
    void initTestCase() {
        m_server = std::make_unique<TestServer>();
        if (!m_server->problem().isEmpty())
            QSKIP(qPrintable(QStringLiteral("no test server: ") + m_server->problem()));
    }
    void cleanupTestCase() { m_server.reset(); }
    // The environment must exist before it can be pointed at the server, and the archive is chosen
    // before the screens are created.
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        m_uri = m_server->freshArchive();
        QVERIFY(!m_uri.isEmpty());
        m_env->useArchiveOnServer(m_uri);
        createScreens();
    }
    // Takes down in the reverse order of init: the screens go while the environment still stands.
    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void informationNamesTheArchive() {
        QCOMPARE(Files::archive(), m_uri);
        TfrmInfo info;
        QCOMPARE(info.lblArchivio->text(),
                 QStringLiteral("Archivio in uso: server PostgreSQL ") + m_uri);
    }

    void registerBrowsesAndSaves() {
        fill(someCards().mid(0, 3));
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        browseTo(2);
        QCOMPARE(form()->txtNote->text(), QStringLiteral("nota 1"));
        form()->txtNote->setText(QStringLiteral("cambiata"));
        click(form()->cmdSalva);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        // The whole record is compared, so a save that stored the note but damaged another field
        // would fail.
        QCOMPARE(bytesOf(onServer(2)), bytesOf(form()->currentCard()));
        QCOMPARE(CardStore(m_uri).count(), 3);
        // No copy of the server's archive is made on the desk: no day's backup as for a file.
        QVERIFY(!QFile::exists(
            m_env->file(QStringLiteral("Backup/Registro_Sondaggi_") +
                        m_env->clockNow.date().toString(QStringLiteral("yyyy-MM-dd")) +
                        QStringLiteral(".pro"))));

        // The last card is the third: nothing was added.
        click(form()->cmdUltimo);
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("3"));
    }

    // The order matters: the form reads card 2 first, the other desk changes it afterwards, and
    // only then does the form try to save its outdated copy.
    void registerRefusesACardChangedElsewhere() {
        fill(someCards().mid(0, 3));
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        browseTo(2);
        const CardStore otherDesk(m_uri);
        TSchedaSondaggio other = otherDesk.read(2).record;
        PutField(other, Campo::Note, QStringLiteral("dall'altra postazione"));
        // The second argument is the reading the change is based on. Read again just before
        // saving, it matches the stored card, so this save is accepted.
        otherDesk.saveIfUnchanged(other, otherDesk.read(2));

        form()->txtNote->setText(QStringLiteral("dal registro"));
        // A single answer, no, is prepared for the first refusal: the typed note must stay in the
        // field.
        m_env->confirmationAnswers = {false};
        click(form()->cmdSalva);
        QCOMPARE(m_env->lastKind(), QStringLiteral("confirmation"));
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kCardChanged);
        QCOMPARE(bytesOf(onServer(2)), bytesOf(other));
        QCOMPARE(form()->txtNote->text(), QStringLiteral("dal registro"));

        // Reloaded at the next refusal, the register shows what the other desk stored.
        click(form()->cmdSalva);
        // Being refused again shows that answering no did not make the other desk's version count
        // as seen; otherwise this second save would overwrite it.
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kCardChanged);
        QCOMPARE(form()->txtNote->text(), QStringLiteral("dall'altra postazione"));
        QCOMPARE(form()->lblPosizione->text(), QStringLiteral("2"));
        QCOMPARE(bytesOf(onServer(2)), bytesOf(other));
    }

    void serverThatDoesNotAnswer() {
        // Replaces the archive chosen in init, after the screens were created but before the
        // register is shown.
        m_env->useArchiveOnServer(m_env->unansweringServer());
        form()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(form()));
        click(form()->cmdPrimo);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(), SafetyTexts::kServerUnreachable);
        QVERIFY(m_env->lastMessage().startsWith(
            QStringLiteral("Attenzione: il server dell'archivio non risponde.")));
    }

    // The find screen lists, in order, the lines that a find on a file of the same cards gives.
    void findListsWhatTheFileLists_data() {
        // A filter's place in the list is its field's place on the screen: 2 takes the product, 6
        // the customer. "rossi" finds cards 1, 3 and 4, since case is ignored and "ROSSINI"
        // contains it; adding "REVISIONE" drops card 3, a "Caldaia nuova", and leaves 2.
        QTest::addColumn<QStringList>("filters");
        QTest::addColumn<int>("found");
        QTest::newRow("no filter") << QStringList{} << 6;
        QTest::newRow("customer") << QStringList{"", "", "", "", "", "", "rossi"} << 3;
        QTest::newRow("two filters") << QStringList{"", "", "REVISIONE", "", "", "", "rossi"} << 2;
        QTest::newRow("nothing") << QStringList{"", "", "", "", "", "", "Gialli"} << 0;
    }
    void findListsWhatTheFileLists() {
        QFETCH(QStringList, filters);
        QFETCH(int, found);
        const QList<TSchedaSondaggio> cards = someCards();
        fill(cards);
        // The file is only the yardstick: the archive in use stays the one on the server, so the
        // screen does not read this copy.
        const QString file = m_env->file(QLatin1String(ArchiveSettings::kFileName));
        writeArchive(file, cards);

        TfrmTrovaChiamate screen(form());
        screen.setCallerTag(QStringLiteral("sondaggi"));
        screen.show();
        QVERIFY(QTest::qWaitForWindowActive(&screen));
        const auto edits = screen.filters();
        CardSearch::FilterTexts texts;
        // Each text goes both to the screen's field and to the direct search, at the same index,
        // so the two searches ask the same thing.
        for (int i = 0; i < filters.size(); ++i) {
            QTest::keyClicks(edits[std::size_t(i)], filters[i]);
            texts[std::size_t(i)] = filters[i];
        }
        QTest::mouseClick(screen.btnCerca, Qt::LeftButton);
        // This holds for the row that finds nothing too: an empty result must not raise a message.
        QVERIFY(m_env->messages.isEmpty());

        QStringList listed;
        const QAbstractItemModel* model = screen.panContainer->lstRecords->model();
        for (int row = 0; row < model->rowCount(); ++row)
            listed << model->data(model->index(row, 0)).toString();
        CardLines onFile;
        CardSearch::listMatchingCards(file, CardSearch::CardFilters(texts), onFile);
        QStringList expected;
        for (qsizetype i = 0; i < onFile.size(); ++i) expected << onFile.text(i);
        // The fixed count guards against both searches being wrong in the same way, such as two
        // empty lists that would compare equal.
        QCOMPARE(listed.size(), found);
        QCOMPARE(listed, expected);
    }
};

QTEST_MAIN(TestServerScreens)
#include "tst_serverscreens.moc"
