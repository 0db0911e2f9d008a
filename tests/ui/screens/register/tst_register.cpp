// The survey register driven offscreen as an operator would: clicks, keys, the drop-down
// lists, and the archive file read back byte by byte.
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>
#include <cstring>

#include "core/record/SampleCards.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmCalendario.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/screens/shell/frmGuida.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

namespace {

// Drives the survey register from end to end: each test types and clicks on the real screen, then
// compares the screen, the messages recorded by the environment and the bytes of the archive.
// Helpers at the top build records, read the screen as a list of texts and imitate the operator's
// hands; the test class adds the archive access and a new environment and screens for each test.
// Answers to questions and callbacks for modal screens must be set in the environment before the
// click that needs them. Tables in the "_data" slots feed the slot of the same name, row by row. A
// failed check in a helper ends that helper only, and the test is still marked as failed.
const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
const QString kReady = QStringLiteral("Pronto per stampare una nuova scheda...");
// Bytes in one stored card. The archive is a plain run of such records without a header, so card n
// starts at byte (n - 1) * 881: card 3 at 1762.
constexpr int kRecord = 881;

// The fields in the order in which Enter visits them; from the last it goes back to the first. The
// tests also rely on the three-letter prefixes: dropping them and adding "eff" gives the name of a
// field's focus frame, "txtNote" to "effNote".
const QStringList kRing = {
    "txtGiornoRit", "txtMeseRit", "lblAnnoRit",    "txtOreRit", "txtMinutiRit", "txtProdotto",
    "txtDataPro",   "txtGradPro", "txtDipendente", "txtCelDip", "txtGradDip",   "txtCliente",
    "txtTelCel",    "txtEmail",   "txtFeedback",   "txtNote",   "txtOperatore"};

// Copies one record out of the archive bytes by position. The index counts from 0, so card 6 is
// index 5. The caller must know that the archive holds at least (index + 1) * 881 bytes, since the
// copy does not check it.
TSchedaSondaggio recordAt(const QByteArray& archive, int index) {
    TSchedaSondaggio record;
    std::memcpy(&record, archive.constData() + qsizetype(index) * kRecord, kRecord);
    return record;
}

// Joins the first sample cards into an archive. Card n on the screen is sampleCard(n - 1), a shift
// that recurs throughout the tests. Two calls with the same count give the same bytes, which lets
// tests build the expected archive anew instead of keeping a copy; 0 gives an empty archive.
QByteArray sampleArchive(int cards) {
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) bytes += bytesOf(sampleCard(quint64(i)));
    return bytes;
}

// A card as the register would have written it, with the given texts in place.
TSchedaSondaggio card(const QMap<Campo, QString>& texts) {
    // Sample 40 lies beyond the cards that sampleArchive is asked for here (five at most), so a
    // test that shows this card cannot mistake it for one of those.
    TSchedaSondaggio record = sampleCard(40);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) PutField(record, it.key(), it.value());
    return record;
}

// The field its window gives the focus to (focus proxies resolved).
bool focused(const QWidget* w) {
    // Asks the window and not the application, so the answer does not depend on the window being
    // the active one at that moment.
    return w->window()->focusWidget() == w;
}

QString focusName() {
    const QWidget* w = screens().frmSondaggi()->focusWidget();
    // Empty when nothing in the register has the focus. It mainly serves as the failure text that
    // names where the focus went instead.
    return w ? w->objectName() : QString();
}

template <class T = QWidget>
T* control(const QString& name) {
    // Null when no child has that name or when the child is of another class than T, so a wrong
    // type shows up as a missing control.
    return screens().frmSondaggi()->findChild<T*>(name);
}

// The eighteen texts of the card on the screen, for "nothing changed" checks.
QStringList screenTexts() {
    auto* f = screens().frmSondaggi();
    // The order matters, as tests replace entries by index: 0 to 16 follow kRing, 17 is the check
    // box as a word, 18 the card number and 19 the hidden survey date. A new entry belongs at the
    // end, or those indexes shift.
    return {f->txtGiornoRit->text(),  f->txtMeseRit->text(),
            f->lblAnnoRit->text(),    f->txtOreRit->text(),
            f->txtMinutiRit->text(),  f->txtProdotto->text(),
            f->txtDataPro->text(),    f->txtGradPro->text(),
            f->txtDipendente->text(), f->txtCelDip->text(),
            f->txtGradDip->text(),    f->txtCliente->text(),
            f->txtTelCel->text(),     f->txtEmail->text(),
            f->txtFeedback->text(),   f->txtNote->text(),
            f->txtOperatore->text(),  f->chkRicontatta->isChecked() ? "ticked" : "unticked",
            f->lblPosizione->text(),  f->lblDataRit->text()};
}

// Checks that the screen shows `record` as card `number`, every text as stored.
void verifyShows(const TSchedaSondaggio& record, int number) {
    // Expected texts are read with GetField from the record, so what is compared is the stored
    // text as the program reads it, even when it is no valid day, month or score.
    auto* f = screens().frmSondaggi();
    QCOMPARE(f->lblPosizione->text(), QString::number(number));
    QCOMPARE(f->txtGiornoRit->text(), GetField(record.GiornoRit));
    QCOMPARE(f->txtMeseRit->text(), GetField(record.MeseRit));
    QCOMPARE(f->lblAnnoRit->text(), GetField(record.AnnoRit));
    QCOMPARE(f->lblDataRit->text(), GetField(record.DataRit));
    QCOMPARE(f->txtOreRit->text(), GetField(record.OreRit));
    QCOMPARE(f->txtMinutiRit->text(), GetField(record.MinutiRit));
    QCOMPARE(f->txtProdotto->text(), GetField(record.Prodotto));
    QCOMPARE(f->txtDataPro->text(), GetField(record.DataPro));
    QCOMPARE(f->txtGradPro->text(), GetField(record.GradPro));
    QCOMPARE(f->txtDipendente->text(), GetField(record.Dipendente));
    QCOMPARE(f->txtCelDip->text(), GetField(record.CelDip));
    QCOMPARE(f->txtGradDip->text(), GetField(record.GradDip));
    QCOMPARE(f->txtCliente->text(), GetField(record.Cliente));
    QCOMPARE(f->txtTelCel->text(), GetField(record.TelCel));
    QCOMPARE(f->txtEmail->text(), GetField(record.Email));
    QCOMPARE(f->txtFeedback->text(), GetField(record.Feedback));
    QCOMPARE(f->txtNote->text(), GetField(record.Note));
    QCOMPARE(f->txtOperatore->text(), GetField(record.Operatore));
    // Only the two known values say anything about the box. For an empty flag neither line checks
    // it, because the box then keeps the state left by the card before.
    const QString recontact = GetField(record.Ricontatta);
    if (recontact == QStringLiteral("Sì")) QVERIFY(f->chkRicontatta->isChecked());
    if (recontact == QStringLiteral("No")) QVERIFY(!f->chkRicontatta->isChecked());
    // Stored texts are put in the lists as text alone, with no item selected, even when the text
    // equals one of the items.
    for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
        QCOMPARE(list->currentIndex(), -1);
}

// Opens a drop-down list with the mouse and picks an item in it.
void pick(ListField* field, const QString& item) {
    // A missing item would give -1 and end the helper here, with the item's name as the failure
    // text.
    const int index = field->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    // Six pixels from the right edge is where the arrow sits; clickInto uses the left end to reach
    // the text instead.
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 6, field->height() / 2));
    QAbstractItemView* list = field->view();
    // The list opens and closes through the event loop, so both states are waited for and not read
    // at once.
    QTRY_VERIFY(list->isVisible());
    // Setting the current row only highlights it; the Return that follows is what chooses it and
    // closes the list.
    list->setCurrentIndex(field->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(field->text(), item);
}

// Clicks into a text field as the user would.
void clickInto(QWidget* field) {
    QWidget* target = field;
    // A drop-down field is a compound widget: the click has to land on the line edit inside it,
    // while the focus is then expected on the field as a whole.
    if (auto* list = qobject_cast<ListField*>(field)) target = list->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    QVERIFY(focused(field));
}

// Types a text key by key; letters beyond ASCII come as the keyboard sends them, as text.
void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        // "Caffè" thus goes as four key clicks and one event that carries the text "è", since
        // QTest's char form of keyClick covers ASCII.
        if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the text of a typed field: click, erase with Backspace, type.
void retype(QLineEdit* field, const QString& text) {
    clickInto(field);
    // The click has put the cursor near the left edge, and Backspace erases only what is before
    // the cursor. Without this step the loop below would never see the field empty. It also needs
    // a field that accepts Backspace.
    field->setCursorPosition(int(field->text().size()));
    while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

void press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(where, key, modifiers);
}

// Keeps the archive readable but not writable while it lives. Root ignores permission bits,
// so a test run as root acts as an unprivileged user meanwhile (the folder is opened for it to
// reach the file, so that the file itself is what refuses).
class ReadOnlyArchive {
public:
    // The file is restricted first, while the process still has the rights to do so; the change of
    // user comes last, after the folder has been opened for reading and entering.
    ReadOnlyArchive(const QString& file, const QString& folder) : m_file(file), m_folder(folder) {
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (::geteuid() == 0) {
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
            // seteuid changes the effective user alone. The real user stays root, so the
            // destructor is allowed to change back. A failure leaves the flag false, which
            // usable() reports.
            m_dropped = ::seteuid(65534) == 0;
        }
    }
    ~ReadOnlyArchive() {
        // The user is restored before the permissions, because only the owner or root may change
        // them. If that fails the whole run is stopped, since later tests would go on with the
        // wrong rights.
        if (m_dropped && ::seteuid(0) != 0) qFatal("cannot return to the test's own user");
        // Fixed permissions are set, not the earlier ones read back: the owner can read and write
        // the file and enter the folder again, so it can be removed.
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // False only when the process is still root, for whom the file stays writable; a test must
    // then skip, as its save would succeed.
    bool usable() const { return ::geteuid() != 0 || m_dropped; }

private:
    QString m_file;
    QString m_folder;
    bool m_dropped = false;
};

}  // namespace

// QtTest calls the private slots in the order written and runs init and cleanup around each one,
// and around each row of a table. No test therefore depends on the archive, clock, messages or
// screens of another. The helpers in the first private section are not slots and are never run as
// tests.
class TestRegister : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TestEnvironment> m_env;

    // The path of the local file. When the run uses a server the archive is not looked for here,
    // which is why tests guard their file existence checks with ServerRun::active().
    QString archivePath() const { return m_env->file(QStringLiteral("Registro_Sondaggi.pro")); }
    QByteArray archiveBytes() const {
        if (ServerRun::active()) return ::archiveBytes(Files::archive());
        QFile file(archivePath());
        // The marker keeps a file that cannot be opened apart from an empty archive: both would
        // otherwise read as no bytes, and a test expecting an empty file would pass without one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeArchive(const QByteArray& bytes) {
        // Goes through Files::archive() and not archivePath(), so the same tests can prepare a
        // local archive or one on a server.
        QVERIFY(putArchiveBytes(Files::archive(), bytes));
    }
    void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Back to the register after a screen opened per use has gone.
    void reactivate() {
        // Later key presses and focus checks rely on the register being the active window, and a
        // closed modal screen does not hand that back at once.
        screens().frmSondaggi()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmSondaggi()));
    }
    // A card typed from the blank state: date and time picked, the three required texts typed.
    void enterCard(const QString& day, const QString& month, const QString& year,
                   const QString& hour, const QString& minute) {
        // The day and month come from separate lists, so nothing here stops a date that does not
        // exist. Optional fields stay as the blank state left them; a test that needs other texts
        // retypes them afterwards.
        auto* f = screens().frmSondaggi();
        pick(f->txtGiornoRit, day);
        pick(f->txtMeseRit, month);
        retype(f->lblAnnoRit, year);
        pick(f->txtOreRit, hour);
        pick(f->txtMinutiRit, minute);
        retype(f->txtProdotto, QStringLiteral("Revisione caldaia"));
        retype(f->txtDipendente, QStringLiteral("Bianchi Lucia"));
        retype(f->txtCliente, QStringLiteral("Rossi Mario"));
    }

private slots:
    void init() {
        // The environment comes first because the screens are created inside it; the wait at the
        // end makes sure that the first key of a test finds an active window.
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmSondaggi()));
    }

    void cleanup() {
        destroyScreens();
        // The clipboard belongs to the application and outlives the screens, so text left by a
        // paste test would otherwise reach the next one.
        QApplication::clipboard()->clear();
        m_env.reset();
    }

    // --- The screen -------------------------------------------------------------------------

    void everyControlIsThereWithItsCaption() {
        // Looks every control up by object name, the same way the other tests reach them, so a
        // renamed control fails here with its name.
        auto* f = screens().frmSondaggi();
        QCOMPARE(f->windowTitle(), QStringLiteral(" Valutiva - Registro Sondaggi"));
        QVERIFY(f->isMaximized());
        const QStringList names = {"cmdNuovo",      "cmdDuplica",    "cmdSalva",  "cmdElimina",
                                   "cmdTrova",      "cmdStampa",     "cmdPrimo",  "cmdIndietro",
                                   "lblPosizione",  "cmdAvanti",     "cmdUltimo", "cmdEsporta",
                                   "cmdRiepOggi",   "cmdRicontatta", "cmdGuida",  "cmdEsci",
                                   "impRitiro",     "lblDataRit",    "impOraRit", "btnEmail",
                                   "chkRicontatta", "btnFocus",      "panInfo"};
        for (const QString& name : names + kRing)
            QVERIFY2(f->findChild<QWidget*>(name), qPrintable(name));

        // Picture buttons: hand pointer, and a name for the keyboard and screen readers.
        for (ClickablePicture* button : f->findChildren<ClickablePicture*>()) {
            QCOMPARE(button->cursor().shape(), Qt::PointingHandCursor);
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
        }
        QCOMPARE(f->chkRicontatta->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(f->chkRicontatta->text(), QStringLiteral("Da ricontattare"));
        // The entry fields need an accessible name too; control() is used with its default type,
        // as the ring mixes several classes.
        for (const QString& name : kRing)
            QVERIFY2(!control(name)->accessibleName().isEmpty(), qPrintable(name));

        QCOMPARE(f->grpDataRit->title(), QStringLiteral(" Data sondaggio: "));
        QCOMPARE(f->grpOraRit->title(), QStringLiteral(" Ora sondaggio: "));
        QStringList captions;
        for (QLabel* label : f->findChildren<QLabel*>())
            if (label->isVisible()) captions << label->text();
        // Whole captions are counted, so ":" does not match "Ore:". A count of exactly one catches
        // both a missing caption and one placed twice.
        for (const char* text :
             {"Giorno:", "Mese:", "Anno:", "Ore:", ":", "Minuti:", "Prodotto o servizio:",
              "Data fornitura:", "Dipendente fornitore del servizio:", "Cognome e nome cliente:",
              "E-mail:", "Feedback:", "Note:", "Operatore sondaggio:"})
            QVERIFY2(captions.count(QString::fromUtf8(text)) == 1, text);
        // These two captions each stand at two places, one for the product and employee scores and
        // one for the two telephone numbers, so they cannot be in the list above.
        QCOMPARE(captions.count(QStringLiteral("Da 0 a 10:")), 2);
        QCOMPARE(captions.count(QStringLiteral("Tel. cellulare:")), 2);

        // The hidden state: the survey date label is never seen, the focus target takes no room.
        QVERIFY(!f->lblDataRit->isVisible());
        QVERIFY(f->btnFocus->isVisible());
        // The widget counts as visible and still covers nothing: its size is zero, and neither a
        // click nor Tab can give it the focus.
        QCOMPARE(f->btnFocus->size(), QSize(0, 0));
        QCOMPARE(f->btnFocus->focusPolicy(), Qt::NoFocus);

        // 31 days, hours 00 to 23 and minutes 00 to 59. The day list does not depend on the month,
        // so a save has to check the date itself.
        QCOMPARE(f->txtGiornoRit->count(), 31);
        QCOMPARE(f->txtOreRit->count(), 24);
        QCOMPARE(f->txtMinutiRit->count(), 60);
        QStringList months;
        for (int i = 0; i < f->txtMeseRit->count(); ++i) months << f->txtMeseRit->itemText(i);
        QCOMPARE(months, MonthTable::names());
        QVERIFY(f->txtDataPro->isReadOnly());
        // The alignment also holds vertical flags, so it is masked before the comparison.
        QCOMPARE(f->txtGradPro->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
        QCOMPARE(f->txtGradDip->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void fieldsAreLimitedToTheirRecordCapacity_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("capacity");
        // Capacities in characters. A change of a field's size in the record has to be matched
        // here and in the limit of the line edit.
        const QList<std::pair<const char*, int>> limits = {
            {"txtGiornoRit", 2},   {"txtMeseRit", 10},  {"lblAnnoRit", 4},    {"txtOreRit", 2},
            {"txtMinutiRit", 2},   {"txtProdotto", 50}, {"txtDataPro", 10},   {"txtGradPro", 2},
            {"txtDipendente", 50}, {"txtCelDip", 30},   {"txtGradDip", 2},    {"txtCliente", 50},
            {"txtTelCel", 30},     {"txtEmail", 50},    {"txtFeedback", 250}, {"txtNote", 250},
            {"txtOperatore", 50}};
        for (const auto& [name, capacity] : limits) QTest::newRow(name) << name << capacity;
    }
    void fieldsAreLimitedToTheirRecordCapacity() {
        QFETCH(QString, name);
        QFETCH(int, capacity);
        QWidget* field = control(name);
        QLineEdit* edit = qobject_cast<QLineEdit*>(field);
        // A drop-down list has no limit of its own: the limit is set on the line edit inside it.
        // Without either kind of edit the check that follows fails.
        if (auto* list = qobject_cast<ListField*>(field)) edit = list->lineEdit();
        QVERIFY(edit);
        QCOMPARE(edit->maxLength(), capacity);
        if (qobject_cast<DigitsField*>(field) || qobject_cast<ListField*>(field) ||
            qobject_cast<PickerField*>(field))
            return;  // these take no free typing; their own tests cover them
        // Five characters too many are typed: a field of 50 receives 55 and must keep 50, dropping
        // the rest without a message.
        retype(edit, QString(capacity + 5, u'x'));
        QCOMPARE(edit->text().size(), capacity);
    }

    void blankStateOnEveryShow() {
        auto* f = screens().frmSondaggi();
        if (!ServerRun::active())
            QVERIFY(!QFile::exists(archivePath()));  // showing the register alone creates nothing
        QCOMPARE(f->panInfo->text(), kReady);
        // The date and time come from the environment's clock, which stands at 3 March 2025, 09:05
        // until a test moves it. Scores start at "0", not empty.
        QCOMPARE(screenTexts(),
                 (QStringList{"03", "Marzo", "2025", "09", "05", "", "", "0",        "", "",
                              "0",  "",      "",     "",   "",   "", "", "unticked", "", ""}));
        for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
            QCOMPARE(list->currentIndex(), -1);
        QVERIFY(focused(f->txtProdotto));
        for (const QString& name : kRing) {
            // "txtProdotto" gives "effProdotto". Only the frame of the field with the focus is
            // visible, and a blank card starts in the product field.
            const QString frame = QStringLiteral("eff") + name.mid(3);
            QCOMPARE(control(frame)->isVisible(), name == QLatin1String("txtProdotto"));
        }

        // Card 4 of an archive, changed on the screen; the register is closed and shown again.
        writeArchive(sampleArchive(5));
        // Last goes to card 5, previous to card 4: a card away from both ends, with a number that
        // cannot come from the blank state.
        click(f->cmdUltimo);
        click(f->cmdIndietro);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("4"));
        // Kept because the hidden date label is the one text that the blank state does not reset;
        // the list expected after the second show ends with it.
        const QString storedDate = f->lblDataRit->text();
        // Leaves the card changed and the box ticked, so that the second show has something to
        // clear. Closing with this change raises no message, as the last check of the test
        // confirms.
        f->chkRicontatta->setChecked(true);
        click(f->cmdEsci);
        QVERIFY(!f->isVisible());
        // Moved while the register is hidden, to prove that the date and time are read at each
        // show. The 30 seconds are dropped: the time becomes 23:59.
        m_env->clockNow = QDateTime(QDate(2026, 12, 31), QTime(23, 59, 30));
        f->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(f));
        QCOMPARE(screenTexts(), (QStringList{"31", "Dicembre", "2026", "23",      "59", "", "", "0",
                                             "",   "",         "0",    "",        "",   "", "", "",
                                             "",   "unticked", "",     storedDate}));
        QVERIFY(focused(f->txtProdotto));

        // The new-card button does the same from a shown card.
        click(f->cmdPrimo);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));
        // Leap day just after midnight: checks the two-digit padding, "00" and "07", and a date
        // that exists in few years.
        m_env->clockNow = QDateTime(QDate(2024, 2, 29), QTime(0, 7));
        click(f->cmdNuovo);
        QCOMPARE(
            screenTexts(),
            (QStringList{"29", "Febbraio", "2024",     "00", "07",
                         "",   "",         "0",        "",   "",
                         "0",  "",         "",         "",   "",
                         "",   "",         "unticked", "",   GetField(sampleCard(0).DataRit)}));
        // The focus must come back to the product field by itself, whichever button was clicked
        // before.
        QVERIFY(focused(f->txtProdotto));
        QVERIFY(m_env->messages.isEmpty());
    }

    // --- Browsing ---------------------------------------------------------------------------

    void navigation_data() {
        QTest::addColumn<int>("cards");     // -1: no archive file at all
        QTest::addColumn<int>("trailing");  // bytes of a partial record after the cards
        QTest::addColumn<int>("shown");     // card number on the screen before; 0: none
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reached");  // card shown after; 0: the screen is unchanged
        QTest::addColumn<QString>("position");
        QTest::addColumn<QString>("message");

        // With no archive or an empty one, and no card on the screen, all four buttons behave
        // alike: the message appears and the screen stays as it was.
        for (const char* button : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            QTest::addRow("missing archive, %s", button)
                << -1 << 0 << 0 << button << 0 << "" << kEmptyArchive;
            QTest::addRow("empty archive, %s", button)
                << 0 << 0 << 0 << button << 0 << "" << kEmptyArchive;
        }
        // A card on the screen with nothing behind it, as when the archive was emptied meanwhile.
        // First, last and previous leave its number in place; the row for next expects it to be
        // cleared.
        QTest::newRow("empty archive, card 2 shown, first")
            << 0 << 0 << 2 << "cmdPrimo" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, last")
            << 0 << 0 << 2 << "cmdUltimo" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, previous")
            << 0 << 0 << 2 << "cmdIndietro" << 0 << "2" << kEmptyArchive;
        QTest::newRow("empty archive, card 2 shown, next forgets the card")
            << 0 << 0 << 2 << "cmdAvanti" << 0 << "" << kEmptyArchive;
        // Card 1 has nothing before it, so previous ends without the message about the empty
        // archive.
        QTest::newRow("empty archive, card 1 shown, previous is silent")
            << 0 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";

        // With no card on the screen, next and previous both lead to card 1; neither one starts
        // from the end.
        QTest::newRow("one card, none shown, next") << 1 << 0 << 0 << "cmdAvanti" << 1 << "1"
                                                    << "";
        QTest::newRow("one card, none shown, previous") << 1 << 0 << 0 << "cmdIndietro" << 1 << "1"
                                                        << "";
        // A reached value of 0 here means that the button must not even read the card again: the
        // unsaved note stays and no question is asked.
        QTest::newRow("one card, shown, next does nothing")
            << 1 << 0 << 1 << "cmdAvanti" << 0 << "1"
            << "";
        QTest::newRow("one card, shown, previous does nothing")
            << 1 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";

        QTest::newRow("five, none shown, first") << 5 << 0 << 0 << "cmdPrimo" << 1 << "1"
                                                 << "";
        QTest::newRow("five, none shown, last") << 5 << 0 << 0 << "cmdUltimo" << 5 << "5"
                                                << "";
        QTest::newRow("five, none shown, next") << 5 << 0 << 0 << "cmdAvanti" << 1 << "1"
                                                << "";
        QTest::newRow("five, none shown, previous") << 5 << 0 << 0 << "cmdIndietro" << 1 << "1"
                                                    << "";
        QTest::newRow("five, card 3, next") << 5 << 0 << 3 << "cmdAvanti" << 4 << "4"
                                            << "";
        QTest::newRow("five, card 3, previous") << 5 << 0 << 3 << "cmdIndietro" << 2 << "2"
                                                << "";
        QTest::newRow("five, card 2, previous") << 5 << 0 << 2 << "cmdIndietro" << 1 << "1"
                                                << "";
        QTest::newRow("five, card 5, next does nothing") << 5 << 0 << 5 << "cmdAvanti" << 0 << "5"
                                                         << "";
        QTest::newRow("five, card 5, previous") << 5 << 0 << 5 << "cmdIndietro" << 4 << "4"
                                                << "";
        // Unlike next on the last card, the last button reads the card again although it is
        // already shown, so the unsaved note is asked about and lost.
        QTest::newRow("five, card 5, last reads it again") << 5 << 0 << 5 << "cmdUltimo" << 5 << "5"
                                                           << "";
        QTest::newRow("five, card 1, first reads it again") << 5 << 0 << 1 << "cmdPrimo" << 1 << "1"
                                                            << "";
        QTest::newRow("five, card 1, previous does nothing")
            << 5 << 0 << 1 << "cmdIndietro" << 0 << "1"
            << "";
        QTest::newRow("five, card 4, first") << 5 << 0 << 4 << "cmdPrimo" << 1 << "1"
                                             << "";
        // 3 * 881 + 100 = 2743 bytes. Only whole records count, so the last card is 3 and the 100
        // bytes are never shown as a fourth.
        QTest::newRow("partial record, last") << 3 << 100 << 0 << "cmdUltimo" << 3 << "3"
                                              << "";
        QTest::newRow("partial record, card 3, next does nothing")
            << 3 << 100 << 3 << "cmdAvanti" << 0 << "3"
            << "";
    }
    void navigation() {
        QFETCH(int, cards);
        QFETCH(int, trailing);
        QFETCH(int, shown);
        QFETCH(QString, button);
        QFETCH(int, reached);
        QFETCH(QString, position);
        QFETCH(QString, message);
        if (cards < 0) SKIP_ON_SERVER("a missing file is created empty");
        if (trailing > 0) SKIP_ON_SERVER("a partial card at the end of the file");
        auto* f = screens().frmSondaggi();
        // Stays empty for a missing archive. The final comparison then demands an empty file,
        // since archiveBytes() gives "<missing>" when there is none.
        QByteArray before;
        if (cards >= 0) {
            before = sampleArchive(cards) + QByteArray(trailing, '\x5A');
            writeArchive(before);
        }
        // The card is put on the screen directly and not by browsing, which makes it possible to
        // show card 2 over an empty archive. The sample counts from 0, the card number from 1.
        if (shown > 0) f->showCard(sampleCard(quint64(shown - 1)), shown);
        // An unsaved change shows whether the card was read again.
        clickInto(f->txtNote);
        QTest::keyClicks(f->txtNote, QStringLiteral(" (bozza)"));
        // Taken after the note was changed, so an unmoved screen must still hold " (bozza)".
        const QStringList screen = screenTexts();
        // Prepared for the rows that ask. In the others it stays unused, and a question that
        // should not appear is caught by the message checks.
        m_env->questionAnswers = {Answer::No};

        click(control(button));

        // A move that reaches a card first asks about the change; No drops it.
        QList<TestEnvironment::Message> messages = m_env->messages;
        if (reached > 0) {
            QVERIFY(!messages.isEmpty());
            QCOMPARE(messages.takeFirst().kind, QStringLiteral("question"));
        }
        // Whatever is left after the question has been taken off must be exactly the message of
        // the row, or nothing at all.
        if (message.isEmpty()) {
            QVERIFY(messages.isEmpty());
        } else {
            QCOMPARE(messages.size(), 1);
            QCOMPARE(messages.last().kind, QStringLiteral("information"));
            QCOMPARE(messages.last().text, message);
        }
        if (reached > 0) {
            // The whole card is compared, which also proves that the unsaved note is gone after
            // No.
            verifyShows(sampleCard(quint64(reached - 1)), reached);
        } else {
            QStringList expected = screen;
            // Entry 18 of screenTexts() is the card number, the one text that may change when no
            // card is reached: in the row for next over an empty archive it goes from "2" to "".
            expected[18] = position;
            QCOMPARE(screenTexts(), expected);
        }
        QCOMPARE(f->lblPosizione->text(), position);
        QVERIFY(focused(f->txtNote));  // showing a card leaves the focus where it is
        // The first press creates a missing archive, empty; browsing never writes.
        QCOMPARE(archiveBytes(), before);
    }

    void storedTextsAreShownAsStored() {
        auto* f = screens().frmSondaggi();
        // Texts that the entry fields would refuse: a day and hour of one digit, minute 75, a
        // month in lower case, a score of 12. Showing a card must neither correct nor clear them,
        // since the exit rules belong to leaving a field.
        const TSchedaSondaggio odd = card({{Campo::GiornoRit, "7"},
                                           {Campo::MeseRit, "marzo"},
                                           {Campo::OreRit, "9"},
                                           {Campo::MinutiRit, "75"},
                                           {Campo::AnnoRit, "24"},
                                           {Campo::GradPro, "12"},
                                           {Campo::Cliente, "  Cantù Niccolò \t"},
                                           {Campo::Feedback, QString(250, u'è')},
                                           {Campo::Ricontatta, "Sì"}});
        // The empty flag is the middle card on purpose: it is reached once from a ticked card and
        // once from an unticked one.
        const TSchedaSondaggio noFlag = card({{Campo::Ricontatta, ""}});
        const TSchedaSondaggio flagNo = card({{Campo::Ricontatta, "No"}});
        writeArchive(bytesOf(odd) + bytesOf(noFlag) + bytesOf(flagNo));

        click(f->cmdAvanti);
        verifyShows(odd, 1);
        // A literal is used here because verifyShows reads the record through the same functions
        // as the screen and could not show that the outer blanks and the tab are gone.
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Cantù Niccolò"));
        QCOMPARE(f->txtMeseRit->text(), QStringLiteral("marzo"));
        QVERIFY(f->chkRicontatta->isChecked());
        click(f->cmdAvanti);
        verifyShows(noFlag, 2);
        QVERIFY(f->chkRicontatta->isChecked());  // an empty flag leaves the box as it was
        click(f->cmdAvanti);
        verifyShows(flagNo, 3);
        QVERIFY(!f->chkRicontatta->isChecked());
        click(f->cmdIndietro);
        // Card 2 again, this time coming from card 3: the box was ticked on the first visit and is
        // unticked now, as the card with no flag takes over what it finds.
        QVERIFY(!f->chkRicontatta->isChecked());
        QVERIFY(focused(f->txtProdotto));
        QVERIFY(m_env->messages.isEmpty());
    }

    void archiveFailureWhileBrowsingChangesNothing_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("readOnly");  // else a folder stands where the file should be
        // All four buttons are tried against both failures, as each has its own way to the archive
        // and each must report the same error.
        for (const char* button : {"cmdPrimo", "cmdIndietro", "cmdAvanti", "cmdUltimo"}) {
            QTest::addRow("read-only archive, %s", button) << button << true;
            QTest::addRow("folder in place of the archive, %s", button) << button << false;
        }
    }
    void archiveFailureWhileBrowsingChangesNothing() {
        QFETCH(QString, button);
        QFETCH(bool, readOnly);
        if (readOnly) SKIP_ON_SERVER("a file the program may not write");
        auto* f = screens().frmSondaggi();
        if (readOnly) {
            writeArchive(sampleArchive(5));
        } else {
            // No archive is written in this case; the test needs only that opening it fails.
            m_env->makeArchiveUnusable();
        }
        f->showCard(sampleCard(2), 3);
        const QStringList screen = screenTexts();
        {
            // Optional, so that one block serves both cases. Its end restores the permissions
            // before the archive is read back below, and also when the test skips halfway.
            std::optional<ReadOnlyArchive> guard;
            if (readOnly) {
                guard.emplace(archivePath(), m_env->folderPath);
                // QSKIP returns from the test, but the guard is still destroyed on the way out, so
                // the folder does not stay restricted.
                if (!guard->usable()) QSKIP("cannot act as an unprivileged user");
            }
            click(control(button));
        }
        // Exactly one message: the card was unchanged, so no question comes before the error, and
        // the failure is not reported twice.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        // Browsing a file that can be read but not written gives the same text as an archive that
        // cannot be opened at all.
        QCOMPARE(m_env->lastMessage(), TestEnvironment::archiveFailureText());
        QCOMPARE(screenTexts(), screen);
        if (readOnly) QCOMPARE(archiveBytes(), sampleArchive(5));
    }

    // --- Saving -----------------------------------------------------------------------------

    void saveChecks_data() {
        // The numbers that open the row names follow the order in which the checks run. Each
        // single-fault row breaks one text of a good card; the "order" rows break several and show
        // which message wins.
        QTest::addColumn<QStringList>("texts");  // day, month, year, hour, minute, product,
                                                 // employee, customer as on the screen
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<QString>("surveyDate");  // in the hidden label afterwards

        // Rows that expect this value prove that the check stopped the save before a survey date
        // was put together.
        const QString kept = QStringLiteral("01/01/1999");  // what the label held before
        const QStringList good = {"07", "Marzo", "2024", "10", "30", "Caffè", "Bianchi", "Rossi"};
        // Gives a copy of the good card with one text replaced, or two when at2 is not negative;
        // with(3, "9", 4, "5") has the hour 9 and the minute 5.
        auto with = [&](int at, const QString& text, int at2 = -1, const QString& text2 = {}) {
            QStringList texts = good;
            texts[at] = text;
            if (at2 >= 0) texts[at2] = text2;
            return texts;
        };
        const QString start = QStringLiteral("Attenzione: per salvare la scheda è necessario ");
        QTest::newRow("1 day empty")
            << with(0, "") << "warning" << start + "indicare il giorno del sondaggio."
            << "txtGiornoRit" << kept;
        QTest::newRow("2 day of one digit")
            << with(0, "7") << "warning"
            << start + "indicare il giorno del sondaggio usando due cifre."
            << "txtGiornoRit" << kept;
        QTest::newRow("3 month empty")
            << with(1, "") << "warning" << start + "indicare il mese del sondaggio."
            << "txtMeseRit" << kept;
        QTest::newRow("4 year empty")
            << with(2, "") << "warning" << start + "indicare l'anno del sondaggio."
            << "lblAnnoRit" << kept;
        QTest::newRow("5 year of three digits")
            << with(2, "202") << "warning"
            << start + "indicare l'anno del sondaggio usando quattro cifre."
            << "lblAnnoRit" << kept;
        QTest::newRow("6 hour empty")
            << with(3, "") << "warning" << start + "indicare l'ora del sondaggio."
            << "txtOreRit" << kept;
        QTest::newRow("7 minute empty")
            << with(4, "") << "warning" << start + "indicare i minuti dell'ora del sondaggio."
            << "txtMinutiRit" << kept;
        // Comes after the check for an empty minute: hour and minute are first both tested for
        // being present, then both for their two digits.
        QTest::newRow("8 hour of one digit")
            << with(3, "9") << "warning" << start + "indicare l'ora del sondaggio usando due cifre."
            << "txtOreRit" << kept;
        QTest::newRow("9 minute of one digit")
            << with(4, "5") << "warning"
            << start + "indicare i minuti dell'ora del sondaggio usando due cifre."
            << "txtMinutiRit" << kept;
        QTest::newRow("10 product empty")
            << with(5, "") << "warning" << start + "indicare il prodotto o servizio fornito."
            << "txtProdotto" << kept;
        QTest::newRow("11 employee empty")
            << with(6, "") << "warning"
            << start + "indicare il nome del dipendente fornitore del servizio."
            << "txtDipendente" << kept;
        QTest::newRow("12 customer empty")
            << with(7, "") << "warning" << start + "indicare cognome e nome del cliente."
            << "txtCliente" << kept;
        // An unknown month has no number to build a date from, so the save ends here and the
        // hidden label keeps its old text.
        QTest::newRow("13 month not in the table")
            << with(1, "Marzolino") << "warning"
            << "Attenzione: selezionare il mese dal menu a cascata.\n\nPer poter salvare la "
               "scheda è necessario indicare una data valida."
            << "txtMeseRit" << kept;
        // Here the date is put together first, February becoming 02, and only then found not to
        // exist. That is why the hidden label changes to 29/02/2023 although nothing is saved.
        QTest::newRow("14 date that does not exist")
            << QStringList{"29", "Febbraio", "2023", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "plain"
            << "Attenzione: la data 29/02/2023 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "29/02/2023";
        QTest::newRow("14 April 31")
            << QStringList{"31", "Aprile", "2024", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "plain"
            << "Attenzione: la data 31/04/2024 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "31/04/2024";
        // "ab" has two characters and so passes the check on length; it is the test of the whole
        // date that refuses it.
        QTest::newRow("14 letters for a day")
            << with(0, "ab") << "plain"
            << "Attenzione: la data ab/03/2024 non esiste.\n\nPer poter salvare la scheda è "
               "necessario indicare una data valida."
            << "txtGiornoRit"
            << "ab/03/2024";
        // The message names the product alone, the first fault found; the operator meets the
        // others one save at a time.
        QTest::newRow("order: product, employee and customer empty")
            << QStringList{"07", "Marzo", "2024", "10", "30", "", "", ""} << "warning"
            << start + "indicare il prodotto o servizio fornito."
            << "txtProdotto" << kept;
        QTest::newRow("order: all date and time texts empty")
            << QStringList{"", "", "", "", "", "", "", ""} << "warning"
            << start + "indicare il giorno del sondaggio."
            << "txtGiornoRit" << kept;
        QTest::newRow("order: hour and minute of one digit")
            << with(3, "9", 4, "5") << "warning"
            << start + "indicare l'ora del sondaggio usando due cifre."
            << "txtOreRit" << kept;
        // An hour of one digit and an empty minute: the empty minute is reported, although the
        // hour comes first on the screen.
        QTest::newRow("order: empty minute before short hour")
            << with(3, "9", 4, "") << "warning"
            << start + "indicare i minuti dell'ora del sondaggio."
            << "txtMinutiRit" << kept;
        // April has no 31st, but the misspelt month is found first and the date is never built.
        QTest::newRow("order: unknown month before checks of the date")
            << QStringList{"31", "Aprilo", "2023", "10", "30", "Caffè", "Bianchi", "Rossi"}
            << "warning"
            << "Attenzione: selezionare il mese dal menu a cascata.\n\nPer poter salvare la "
               "scheda è necessario indicare una data valida."
            << "txtMeseRit" << kept;
    }
    void saveChecks() {
        QFETCH(QStringList, texts);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        QFETCH(QString, surveyDate);
        auto* f = screens().frmSondaggi();
        const QByteArray stored = sampleArchive(2);
        // Two cards, so that the one on the screen can stand as number 2: a save that wrongly went
        // through would overwrite it and show up in the bytes.
        writeArchive(stored);
        // The texts come as a stored card would bring them (a one-digit day cannot be picked).
        f->showCard(card({{Campo::GiornoRit, texts[0]},
                          {Campo::MeseRit, texts[1]},
                          {Campo::AnnoRit, texts[2]},
                          {Campo::OreRit, texts[3]},
                          {Campo::MinutiRit, texts[4]},
                          {Campo::Prodotto, texts[5]},
                          {Campo::Dipendente, texts[6]},
                          {Campo::Cliente, texts[7]},
                          {Campo::DataRit, "01/01/1999"}}),
                    2);
        const QStringList before = screenTexts();

        click(f->cmdSalva);

        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        // The focus must land on the field at fault; on a failure the text names the field that
        // has it instead.
        QVERIFY2(focused(control(focus)), qPrintable(focusName()));
        QCOMPARE(f->lblDataRit->text(), surveyDate);
        QStringList after = before;
        // Entry 19 of screenTexts() is the hidden survey date, the single text that a refused save
        // may change.
        after[19] = surveyDate;
        QCOMPARE(screenTexts(), after);  // the screen keeps what was typed
        QCOMPARE(archiveBytes(), stored);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
    }

    void blankTextsCountAsEmpty() {
        auto* f = screens().frmSondaggi();
        // The product field has the focus from the blank state, so no click is needed before
        // typing.
        QTest::keyClicks(f->txtProdotto, QStringLiteral("   "));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                "prodotto o servizio fornito."));
        QVERIFY(focused(f->txtProdotto));
        // With a product in place the next save gets past that check and stops at the employee,
        // also left without a visible letter.
        type(f->txtProdotto, QStringLiteral("Caffè"));
        retype(f->txtDipendente, QStringLiteral(" \t"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il nome "
                                "del dipendente fornitore del servizio."));
        QVERIFY(focused(f->txtDipendente));
        QCOMPARE(m_env->messages.size(), 2);
        // Two refused saves must not even create the archive: the checks come before the file is
        // touched.
        if (!ServerRun::active()) QVERIFY(!QFile::exists(archivePath()));
    }

    void newCardIsAppendedThenOverwritten() {
        auto* f = screens().frmSondaggi();
        enterCard("07", "Febbraio", "2023", "10", "30");
        // Replaces the name typed by enterCard with one that has blanks on both sides, to tell the
        // stored text from the shown one further down.
        retype(f->txtCliente, QStringLiteral("  Rossi Mario  "));
        retype(f->txtGradPro, QStringLiteral("8"));
        retype(f->txtEmail, QStringLiteral("mario.rossi@esempio.it"));
        retype(f->txtFeedback, QStringLiteral("Più caldo di prima: 20 °C"));
        click(f->chkRicontatta);
        QVERIFY(f->chkRicontatta->isChecked());

        click(f->cmdSalva);
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));
        QCOMPARE(f->lblDataRit->text(), QStringLiteral("07/02/2023"));
        QByteArray bytes = archiveBytes();
        // A single record: the missing archive was created by the save and holds nothing besides
        // the card.
        QCOMPARE(bytes.size(), kRecord);
        const TSchedaSondaggio saved = recordAt(bytes, 0);
        // All the fields with their expected texts, those filled by the save itself included: the
        // full date comes from day, month and year, the time from hour and minute.
        const QList<std::pair<Campo, QString>> expected = {
            {Campo::GiornoRit, "07"},
            {Campo::MeseRit, "Febbraio"},
            {Campo::AnnoRit, "2023"},
            {Campo::DataRit, "07/02/2023"},
            {Campo::OreRit, "10"},
            {Campo::MinutiRit, "30"},
            {Campo::OraRit, "10:30"},
            {Campo::Prodotto, "Revisione caldaia"},
            {Campo::DataPro, ""},
            {Campo::GradPro, "8"},
            {Campo::Dipendente, "Bianchi Lucia"},
            {Campo::CelDip, ""},
            {Campo::GradDip, "0"},
            {Campo::Cliente, "Rossi Mario"},
            {Campo::TelCel, ""},
            {Campo::Email, "mario.rossi@esempio.it"},
            {Campo::Feedback, "Più caldo di prima: 20 °C"},
            {Campo::Note, ""},
            {Campo::Operatore, ""},
            {Campo::Ricontatta, "Sì"}};
        for (const auto& [field, text] : expected) QCOMPARE(GetField(saved, field), text);
        // Compares the raw bytes, since GetField would hide the encoding: the "ì" is the one byte
        // EC, where UTF-8 would need two.
        QCOMPARE(rawField(saved, Campo::Ricontatta).toByteArray(), QByteArray("\x53\xEC"));
        QCOMPARE(quint8(bytes[878]), quint8(2));
        // Stored trimmed, shown as typed until the card is shown again.
        QCOMPARE(f->txtCliente->text(), QStringLiteral("  Rossi Mario  "));

        // A second save overwrites the same card.
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        // The screen still holds the customer with its blanks. They are trimmed again by the
        // second save, so not a byte may differ.
        QCOMPARE(archiveBytes(), bytes);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("1"));

        // Unticking the box has to overwrite "Sì" with "No", not leave the field empty: an empty
        // flag would not untick the box when the card is shown again.
        click(f->chkRicontatta);
        retype(f->txtNote, QStringLiteral("Richiamare dopo le 18"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        bytes = archiveBytes();
        QCOMPARE(bytes.size(), kRecord);
        QCOMPARE(GetField(recordAt(bytes, 0), Campo::Note),
                 QStringLiteral("Richiamare dopo le 18"));
        QCOMPARE(rawField(recordAt(bytes, 0), Campo::Ricontatta).toByteArray(), QByteArray("No"));
        // One message for each of the three saves, with no question or warning in between.
        QCOMPARE(m_env->messages.size(), 3);

        // Reading the card again replaces the typed text with the stored one, now without its
        // blanks.
        click(f->cmdPrimo);
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Rossi Mario"));
    }

    void leapDayIsSavedInALeapYear() {
        auto* f = screens().frmSondaggi();
        // The counterpart of the refused 29/02/2023 in saveChecks: the same day and month pass in
        // 2024.
        enterCard("29", "Febbraio", "2024", "08", "00");
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(GetField(recordAt(archiveBytes(), 0), Campo::DataRit),
                 QStringLiteral("29/02/2024"));
    }

    void savingAShownCardRewritesItsBytesOnly() {
        auto* f = screens().frmSondaggi();
        const QByteArray before = sampleArchive(5);
        writeArchive(before);
        // From the blank state the first press shows card 1 and the second card 2.
        click(f->cmdAvanti);
        click(f->cmdAvanti);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
        retype(f->txtProdotto, QStringLiteral("Sostituzione pneumatici"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("2"));
        const QByteArray after = archiveBytes();
        QCOMPARE(after.size(), 5 * kRecord);
        // The first record must be the same, and so must everything from byte 1762 on, where card
        // 3 starts. Together with the unchanged size this pins the write to the second record.
        QCOMPARE(after.left(kRecord), before.left(kRecord));
        QCOMPARE(after.mid(2 * kRecord), before.mid(2 * kRecord));
        // The stored card with the one edit applied: every other field has to survive the way
        // through the screen and back.
        TSchedaSondaggio expected = sampleCard(1);
        PutField(expected.Prodotto, QStringLiteral("Sostituzione pneumatici"));
        for (Campo field : kCampi)
            QCOMPARE(GetField(recordAt(after, 1), field), GetField(expected, field));
    }

    // The card on the screen, edits included, is the record a save writes.
    void currentCardIsWhatASaveWrites() {
        auto* f = screens().frmSondaggi();
        writeArchive(sampleArchive(3));
        const TSchedaSondaggio stored = sampleCard(1);
        f->showCard(stored, 2);
        // Before any edit, the card read back from the screen must give each text of the record it
        // was filled from, including those with no visible field of their own.
        for (Campo field : kCampi)
            QCOMPARE(GetField(f->currentCard(), field), GetField(stored, field));

        retype(f->txtNote, QStringLiteral("Richiamare in mattinata"));
        // Turns the box to the opposite of what is stored, so the flag is a real change whichever
        // value the sample holds.
        f->chkRicontatta->setChecked(GetField(stored, Campo::Ricontatta) != QStringLiteral("Sì"));
        // Taken before the click, so that it can be held against what the save then writes.
        const TSchedaSondaggio edited = f->currentCard();
        QCOMPARE(GetField(edited, Campo::Note), QStringLiteral("Richiamare in mattinata"));
        QCOMPARE(GetField(edited, Campo::Ricontatta),
                 f->chkRicontatta->isChecked() ? QStringLiteral("Sì") : QStringLiteral("No"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        const QByteArray after = archiveBytes();
        QCOMPARE(after.size(), 3 * kRecord);
        // The strictest comparison in these tests: whole records byte for byte, not just the texts
        // read from them.
        QCOMPARE(bytesOf(recordAt(after, 1)), bytesOf(edited));
    }

    void newCardAfterBrowsingBecomesTheLast() {
        auto* f = screens().frmSondaggi();
        // 5 * 881 = 4405 bytes of cards plus 100 of a partial record. The new card has to start at
        // 4405, after the last whole card, and the file ends at 6 * 881 = 5286.
        writeArchive(sampleArchive(5) + QByteArray(100, '\x7F'));
        click(f->cmdUltimo);
        click(f->cmdNuovo);
        QCOMPARE(f->lblPosizione->text(), QString());
        // Only the required texts are typed. The date and time are those that the blank state took
        // from the clock, and the saved record is checked for them.
        retype(f->txtProdotto, QStringLiteral("Lavanderia a secco"));
        retype(f->txtDipendente, QStringLiteral("Verdi Anna"));
        retype(f->txtCliente, QStringLiteral("Neri Paolo"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        const QByteArray bytes = archiveBytes();
        QCOMPARE(bytes.size(), 6 * kRecord);  // written over the partial record
        QCOMPARE(bytes.left(5 * kRecord), sampleArchive(5));
        const TSchedaSondaggio saved = recordAt(bytes, 5);
        QCOMPARE(GetField(saved, Campo::DataRit), QStringLiteral("03/03/2025"));
        QCOMPARE(GetField(saved, Campo::OraRit), QStringLiteral("09:05"));

        m_env->messages.clear();
        // The saved card is now the last one, so next must do nothing. Had the register kept no
        // number for it, next would have gone to card 1.
        click(f->cmdAvanti);
        QVERIFY(m_env->messages.isEmpty());
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        QCOMPARE(f->txtCliente->text(), QStringLiteral("Neri Paolo"));
        click(f->cmdIndietro);
        // Previous goes from 6 to 5 without a question, so the save also left the card marked as
        // unchanged.
        verifyShows(sampleCard(4), 5);
    }

    void monthStoredInLowerCaseIsSavedAsIt() {
        auto* f = screens().frmSondaggi();
        // A save finds "marzo" in the month table whatever its case, and keeps it as stored. The
        // test never clicks into the month field: its exit rule matches exactly and would empty
        // the text.
        writeArchive(bytesOf(card({{Campo::GiornoRit, "15"},
                                   {Campo::MeseRit, "marzo"},
                                   {Campo::AnnoRit, "2024"},
                                   {Campo::DataRit, "15/03/2024"}})));
        click(f->cmdPrimo);
        click(f->cmdSalva);
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        QCOMPARE(GetField(saved, Campo::MeseRit), QStringLiteral("marzo"));
        QCOMPARE(GetField(saved, Campo::DataRit), QStringLiteral("15/03/2024"));
    }

    void optionalFieldsMayBeEmpty() {
        auto* f = screens().frmSondaggi();
        // Typed straight away, as the blank state has put the focus in the product field.
        type(f->txtProdotto, QStringLiteral("Caffè espresso"));
        retype(f->txtDipendente, QStringLiteral("Bianchi"));
        retype(f->txtCliente, QStringLiteral("Rossi"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        // Read raw to show that the stored length is 0 and that no blanks stand in for the missing
        // text.
        for (Campo field : {Campo::DataPro, Campo::CelDip, Campo::TelCel, Campo::Email,
                            Campo::Feedback, Campo::Note, Campo::Operatore})
            QCOMPARE(rawField(saved, field).size(), 0);
        // Two fields are never stored empty from a blank card: a score left alone is "0" and an
        // unticked box is "No".
        QCOMPARE(GetField(saved, Campo::GradPro), QStringLiteral("0"));
        QCOMPARE(GetField(saved, Campo::Ricontatta), QStringLiteral("No"));
    }

    void archiveFailureOnSaveWritesNothing_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<int>("shown");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        const QString access = TestEnvironment::archiveFailureText();
        QTest::newRow("read-only archive, new card") << "read-only" << 0 << "error" << access;
        QTest::newRow("read-only archive, card 2 shown") << "read-only" << 2 << "error" << access;
        // No card at that number any more: as if a deletion elsewhere had moved it.
        QTest::newRow("shown card beyond the end of the archive")
            << "short archive" << 9 << "confirmation"
            << QStringLiteral(
                   "Attenzione: la scheda è stata modificata o eliminata da un'altra "
                   "postazione dopo la sua apertura.\n\nRicaricare la scheda prima "
                   "di salvarla.\n\nRicaricarla ora dall'archivio? Le modifiche non salvate "
                   "andranno perse.");
        QTest::newRow("folder in place of the archive") << "folder" << 0 << "error" << access;
    }
    void archiveFailureOnSaveWritesNothing() {
        QFETCH(QString, failure);
        QFETCH(int, shown);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        if (failure == QLatin1String("read-only"))
            SKIP_ON_SERVER("a file the program may not write");
        auto* f = screens().frmSondaggi();
        // Three cards, so that 2 is a card that exists and 9 lies well beyond the end.
        const QByteArray stored = sampleArchive(3);
        // The day's backup is made already, so that the save itself meets the failure.
        QVERIFY(QDir().mkpath(m_env->file(QStringLiteral("Backup"))));
        {
            // The name carries the day of the environment's clock, 3 March 2025. An empty file
            // will do, as the save only has to find the day's backup there.
            QFile daily(m_env->file(QStringLiteral("Backup/Registro_Sondaggi_2025-03-03.pro")));
            QVERIFY(daily.open(QIODevice::WriteOnly));
        }
        if (failure == QLatin1String("folder"))
            m_env->makeArchiveUnusable();
        else
            writeArchive(stored);
        // The screen gets the sample of card 2 under the number of the row. With 9 there is no
        // such record to compare or overwrite, and the save must refuse instead of leaving a gap.
        if (shown > 0) f->showCard(sampleCard(1), shown);
        retype(f->txtProdotto, QStringLiteral("Consulenza fiscale"));
        retype(f->txtDipendente, QStringLiteral("Bianchi"));
        retype(f->txtCliente, QStringLiteral("Rossi"));
        {
            std::optional<ReadOnlyArchive> guard;
            if (failure == QLatin1String("read-only")) {
                // Restricted only now: the archive and the backup above had to be written first.
                guard.emplace(archivePath(), m_env->folderPath);
                if (!guard->usable()) QSKIP("cannot act as an unprivileged user");
            }
            m_env->confirmationAnswers = {false};  // the card is not reloaded
            click(f->cmdSalva);
        }
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), kind);
        QCOMPARE(m_env->lastMessage(), message);
        // A failed save gives no number to a new card and does not take away the one of a shown
        // card, so the operator can try again.
        QCOMPARE(f->lblPosizione->text(), shown > 0 ? QString::number(shown) : QString());
        // In the folder case there is no archive file whose bytes could be compared.
        if (failure != QLatin1String("folder")) QCOMPARE(archiveBytes(), stored);
        QCOMPARE(f->txtProdotto->text(), QStringLiteral("Consulenza fiscale"));
    }

    void duplicateWithoutACardShownChangesNothing() {
        auto* f = screens().frmSondaggi();
        // The typed customer makes the screen differ from the blank state, so that a wrong
        // clearing would show; it also puts the focus somewhere the button must leave it.
        retype(f->txtCliente, QStringLiteral("Rossi"));
        const QStringList before = screenTexts();
        click(f->cmdDuplica);
        // The warning is the only message: without a card to copy, the unsaved text is not asked
        // about.
        QCOMPARE(m_env->messages.size(), 1);
        QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per duplicare i dati bisogna prima visualizzare una "
                                "scheda già inserita in archivio."));
        QCOMPARE(screenTexts(), before);
        QVERIFY(focused(f->txtCliente));
    }

    void duplicateStartsANewCardFromTheShownOne() {
        auto* f = screens().frmSondaggi();
        const QByteArray stored = sampleArchive(5);
        writeArchive(stored);
        // Last, then twice previous: cards 5, 4 and 3.
        click(f->cmdUltimo);
        click(f->cmdIndietro);
        click(f->cmdIndietro);
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("3"));
        TSchedaSondaggio third = sampleCard(2);
        PutField(third.Ricontatta, QStringLiteral("Sì"));  // a ticked box must stay ticked
        // Shows the card with its changed flag. The archive keeps its own version, and the final
        // comparison of the stored bytes uses that one.
        f->showCard(third, 3);
        // An unsaved change on top of the card. The copy must not carry it, and it makes the
        // question appear before the copy.
        pick(f->txtOreRit, QStringLiteral("11"));
        // Moved to another year, so that the "2026" expected below can only come from the clock
        // and not from the card.
        m_env->clockNow = QDateTime(QDate(2026, 1, 2), QTime(8, 0));

        // The hour picked is a change, dropped (No) before the card is copied.
        m_env->questionAnswers = {Answer::No};
        click(f->cmdDuplica);
        QCOMPARE(m_env->messages.size(), 2);
        QCOMPARE(m_env->messages.first().kind, QStringLiteral("question"));
        QCOMPARE(m_env->lastKind(), QStringLiteral("information"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda "
                                "corrente.\n\nAl termine premere Salva per inserire la scheda in "
                                "archivio."));
        // What belongs to one visit is cleared: day, month, hour, minute, supply date and card
        // number are empty and both scores "0". The year is today's. Product, people, contacts,
        // notes, operator and the flag are copied. The hidden label still holds the old survey
        // date until a save builds the new one.
        QStringList expected = {"",
                                "",
                                "2026",
                                "",
                                "",
                                GetField(third.Prodotto),
                                "",
                                "0",
                                GetField(third.Dipendente),
                                GetField(third.CelDip),
                                "0",
                                GetField(third.Cliente),
                                GetField(third.TelCel),
                                GetField(third.Email),
                                GetField(third.Feedback),
                                GetField(third.Note),
                                GetField(third.Operatore),
                                "ticked",
                                "",
                                GetField(third.DataRit)};
        QCOMPARE(screenTexts(), expected);
        for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
            QCOMPARE(list->currentIndex(), -1);
        QVERIFY(focused(f->txtGiornoRit));
        QCOMPARE(archiveBytes(), stored);

        // The two helper buttons supply the date and time that the copy left empty; without them
        // the save would stop at the missing day.
        click(f->impRitiro);
        click(f->impOraRit);
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kCardSaved);
        // Having lost its number, the copy is appended as card 6, and the five cards before it
        // stay byte for byte the same.
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("6"));
        const QByteArray bytes = archiveBytes();
        QCOMPARE(bytes.left(5 * kRecord), stored);
        const TSchedaSondaggio copy = recordAt(bytes, 5);
        QCOMPARE(GetField(copy, Campo::DataRit), QStringLiteral("02/01/2026"));
        QCOMPARE(GetField(copy, Campo::OraRit), QStringLiteral("08:00"));
        for (Campo field :
             {Campo::Prodotto, Campo::Dipendente, Campo::CelDip, Campo::Cliente, Campo::TelCel,
              Campo::Email, Campo::Feedback, Campo::Note, Campo::Operatore, Campo::Ricontatta})
            QCOMPARE(GetField(copy, field), GetField(third, field));
        QCOMPARE(GetField(copy, Campo::DataPro), QString());
        QCOMPARE(GetField(copy, Campo::GradPro), QStringLiteral("0"));
    }

    // --- Entry rules ------------------------------------------------------------------------

    void dropDownFieldsTakeNoTyping_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("item");
        QTest::newRow("day") << "txtGiornoRit"
                             << "15";
        QTest::newRow("month") << "txtMeseRit"
                               << "Settembre";
        QTest::newRow("hour") << "txtOreRit"
                              << "10";
        QTest::newRow("minute") << "txtMinutiRit"
                                << "30";
    }
    void dropDownFieldsTakeNoTyping() {
        QFETCH(QString, name);
        QFETCH(QString, item);
        auto* field = control<ListField>(name);
        pick(field, item);
        QVERIFY(focused(field));
        // Remembered because the keys that follow must change neither the text nor the selected
        // item, and the two can differ in this field.
        const int selected = field->currentIndex();
        QCOMPARE(field->itemText(selected), item);

        // Includes digits that begin items of the day, hour and minute lists: an ordinary combo
        // box would jump to one of them.
        QTest::keyClicks(field, QStringLiteral("7a ,-"));
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown,
                            Qt::Key_Home, Qt::Key_End, Qt::Key_Escape})
            press(field, key);
        // F4 opens the list, which is no typing: Escape closes it and nothing has changed.
        press(field, Qt::Key_F4);
        // The list opens through the event loop. Escape has to go to the list itself, not to the
        // field, which discards that key.
        QVERIFY(QTest::qWaitFor([&] { return field->view()->isVisible(); }));
        QTest::keyClick(field->view(), Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([&] { return !field->view()->isVisible(); }));
        // "12" is an item of the day, hour and minute lists, so it is refused for being pasted and
        // not for being unknown.
        QApplication::clipboard()->setText(QStringLiteral("12"));
        press(field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), item);
        QCOMPARE(field->currentIndex(), selected);
        QVERIFY(!field->view()->isVisible());

        // The arrows move the cursor; they are not discarded.
        field->lineEdit()->setCursorPosition(int(item.size()));
        press(field, Qt::Key_Left);
        QCOMPARE(field->lineEdit()->cursorPosition(), int(item.size()) - 1);
        press(field, Qt::Key_Right);
        QCOMPARE(field->lineEdit()->cursorPosition(), int(item.size()));

        // One Backspace empties the whole field; the text is an item of the list, so there is no
        // state with part of it missing.
        press(field, Qt::Key_Backspace);
        QCOMPARE(field->text(), QString());
        pick(field, item);
        // From the start of the text, where Backspace would have nothing before it. Delete clears
        // the whole text too, and the list loses its selected item with it.
        field->lineEdit()->setCursorPosition(0);
        press(field, Qt::Key_Delete);
        QCOMPARE(field->text(), QString());
        QCOMPARE(field->currentIndex(), -1);
        QVERIFY(m_env->messages.isEmpty());
    }

    void enterAfterPickingMovesToTheNextField() {
        auto* f = screens().frmSondaggi();
        pick(f->txtGiornoRit, QStringLiteral("15"));
        press(f->txtGiornoRit, Qt::Key_Return);
        QVERIFY(focused(f->txtMeseRit));
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("15"));
        // Coming back to the field clears the selection of its list; the text stays.
        QCOMPARE(f->txtGiornoRit->currentIndex(), 14);
        clickInto(f->txtGiornoRit);
        QCOMPARE(f->txtGiornoRit->currentIndex(), -1);
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("15"));
    }

    void dropDownExitRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("afterLeaving");
        // The field travels through the table as an int and is turned back into a Campo in the
        // test.
        const int day = int(Campo::GiornoRit), month = int(Campo::MeseRit),
                  hour = int(Campo::OreRit), minute = int(Campo::MinutiRit);
        // On leaving, a text that equals an item of the list stays and any other is emptied, so
        // "7" goes while "07" stays.
        QTest::newRow("day of one digit") << "txtGiornoRit" << day << "7"
                                          << "";
        QTest::newRow("day in the list") << "txtGiornoRit" << day << "07"
                                         << "07";
        QTest::newRow("day 32") << "txtGiornoRit" << day << "32"
                                << "";
        // The comparison is exact: "marzo" and "MARZO" are emptied although a save would recognise
        // the month. Only a visit to the field applies this rule.
        QTest::newRow("month in lower case") << "txtMeseRit" << month << "marzo"
                                             << "";
        QTest::newRow("month as listed") << "txtMeseRit" << month << "Marzo"
                                         << "Marzo";
        QTest::newRow("month in capitals") << "txtMeseRit" << month << "MARZO"
                                           << "";
        // The lists end at 23 and 59, so 24 and 60 are not items; 00 is one.
        QTest::newRow("hour 24") << "txtOreRit" << hour << "24"
                                 << "";
        QTest::newRow("hour of one digit") << "txtOreRit" << hour << "9"
                                           << "";
        QTest::newRow("hour 23") << "txtOreRit" << hour << "23"
                                 << "23";
        QTest::newRow("minute 60") << "txtMinutiRit" << minute << "60"
                                   << "";
        QTest::newRow("minute 00") << "txtMinutiRit" << minute << "00"
                                   << "00";
    }
    void dropDownExitRule() {
        QFETCH(QString, name);
        QFETCH(int, field);
        QFETCH(QString, stored);
        QFETCH(QString, afterLeaving);
        auto* list = control<ListField>(name);
        // A stored card is the way to get such a text into the field, since it takes no typing.
        writeArchive(bytesOf(card({{Campo(field), stored}})));
        click(screens().frmSondaggi()->cmdPrimo);
        QCOMPARE(list->text(), stored);  // shown as stored
        clickInto(list);
        // Entering the field changes nothing yet; the rule acts when the field is left.
        QCOMPARE(list->text(), stored);
        // Return moves the focus to the next field of the ring, which is what sets the exit rule
        // off.
        press(list, Qt::Key_Return);
        QVERIFY(!focused(list));
        QCOMPARE(list->text(), afterLeaving);
    }

    void exitRuleOfTheFieldBeingEditedRunsBeforeTheChecks() {
        auto* f = screens().frmSondaggi();
        writeArchive(bytesOf(card({{Campo::GiornoRit, "7"}})));
        click(f->cmdPrimo);
        clickInto(f->txtGiornoRit);
        // The day field still has the focus. The save first applies its exit rule, which empties
        // "7", and so reports a missing day; without that step the message would be the one about
        // two digits.
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: per salvare la scheda è necessario indicare il "
                                "giorno del sondaggio."));
        QCOMPARE(f->txtGiornoRit->text(), QString());
        QVERIFY(focused(f->txtGiornoRit));

        // A score being typed is held to 10 before it is stored; the other score is untouched.
        const TSchedaSondaggio stored = card({{Campo::GiornoRit, "07"}, {Campo::GradPro, "55"}});
        writeArchive(bytesOf(stored));
        f->showCard(stored, 1);
        // Left in the field without Enter: the 12 is still on the screen when the save is clicked,
        // and becomes 10 before the record is built.
        retype(f->txtGradDip, QStringLiteral("12"));
        click(f->cmdSalva);
        QCOMPARE(m_env->lastMessage(), kChangesSaved);
        QCOMPARE(f->txtGradDip->text(), QStringLiteral("10"));
        QCOMPARE(f->txtGradPro->text(), QStringLiteral("55"));
        const TSchedaSondaggio saved = recordAt(archiveBytes(), 0);
        QCOMPARE(GetField(saved, Campo::GradDip), QStringLiteral("10"));
        QCOMPARE(GetField(saved, Campo::GradPro), QStringLiteral("55"));
    }

    void digitFieldsTakeDigitsOnly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("year") << "lblAnnoRit"
                              << "2024"
                              << "2024";
        // Each character is judged on its own: 2, 0, 2 and 4 are kept from "2a0 2-4x", and the
        // others vanish without stopping the typing.
        QTest::newRow("year: letters, blanks and signs") << "lblAnnoRit"
                                                         << "2a0 2-4x"
                                                         << "2024";
        QTest::newRow("year: no fifth digit") << "lblAnnoRit"
                                              << "20245"
                                              << "2024";
        QTest::newRow("product score") << "txtGradPro"
                                       << "8"
                                       << "8";
        QTest::newRow("product score: letters") << "txtGradPro"
                                                << "a1b0c"
                                                << "10";
        QTest::newRow("product score: no third digit") << "txtGradPro"
                                                       << "105"
                                                       << "10";
        // 95 is far above the highest score and still allowed here: while typing only the digits
        // and the length count, and the limit of 10 waits until the field is left.
        QTest::newRow("employee score: comma and blank") << "txtGradDip"
                                                         << "9, 5"
                                                         << "95";
    }
    void digitFieldsTakeDigitsOnly() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        auto* field = control<DigitsField>(name);
        retype(field, typed);
        QCOMPARE(field->text(), shown);

        // Keys other than digits, Backspace, Delete and the arrows are discarded.
        field->setCursorPosition(1);
        for (Qt::Key key : {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Down}) press(field, key);
        // Selecting everything by key is discarded as well; both the cursor and the selection show
        // it.
        press(field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(field->cursorPosition(), 1);
        QVERIFY(!field->hasSelectedText());

        // Text that reaches the field by a paste still takes digits alone.
        retype(field, QString());
        // A paste is taken or refused as a whole: "1x" leaves nothing, not "1", and " 7" fails
        // because of its blank.
        QApplication::clipboard()->setText(QStringLiteral("1x"));
        field->paste();
        QCOMPARE(field->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral(" 7"));
        field->paste();
        QCOMPARE(field->text(), QString());
        QApplication::clipboard()->setText(QStringLiteral("7"));
        field->paste();
        QCOMPARE(field->text(), QStringLiteral("7"));
    }

    void scoreExitRule_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("afterLeaving");
        // Both scores follow the same rule: above 10 becomes 10, empty becomes "0", and the rest
        // stays as typed, so "05" keeps its zero.
        for (const char* name : {"txtGradPro", "txtGradDip"}) {
            QTest::addRow("%s twelve", name) << name << "12"
                                             << "10";
            QTest::addRow("%s ninety-nine", name) << name << "99"
                                                  << "10";
            QTest::addRow("%s ten", name) << name << "10"
                                          << "10";
            QTest::addRow("%s seven", name) << name << "7"
                                            << "7";
            QTest::addRow("%s leading zero", name) << name << "05"
                                                   << "05";
            QTest::addRow("%s emptied", name) << name << ""
                                              << "0";
        }
    }
    void scoreExitRule() {
        QFETCH(QString, name);
        QFETCH(QString, typed);
        QFETCH(QString, afterLeaving);
        auto* field = control<DigitsField>(name);
        // Reached with Enter from the field before it, which selects the whole score.
        QWidget* before = control(kRing[kRing.indexOf(name) - 1]);
        // The ring gives the neighbour: the supply date for the product score, the employee's
        // telephone for the other. Neither score is first in the ring, so the index before it
        // exists.
        clickInto(before);
        press(before, Qt::Key_Return);
        QVERIFY(focused(field));
        // The "0" of a blank card is selected as a whole, so the first digit replaces it;
        // otherwise "7" would end up beside the zero.
        QCOMPARE(field->selectedText(), QStringLiteral("0"));
        // An empty text sends no keys, so the score has to be erased on purpose; one Backspace
        // removes the selected "0".
        if (typed.isEmpty())
            press(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, typed);
        QCOMPARE(field->text(), typed);
        press(field, Qt::Key_Return);
        QCOMPARE(field->text(), afterLeaving);
        // For the product score the way led through the supply date, where Enter must move on
        // without opening the picker.
        QVERIFY(m_env->modals.isEmpty());
    }

    void emailLosesItsOuterBlanksWhileTyped() {
        auto* f = screens().frmSondaggi();
        clickInto(f->txtEmail);
        // The leading blank goes at once, so the letters follow from the start of the field; the
        // last one goes as soon as it is typed.
        QTest::keyClicks(f->txtEmail, QStringLiteral(" ab@c.it "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c.it"));
        // A blank inside the address stays.
        press(f->txtEmail, Qt::Key_Left);
        press(f->txtEmail, Qt::Key_Left);
        QTest::keyClicks(f->txtEmail, QStringLiteral(" "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c. it"));
        // A blank typed before the address goes, the cursor stays before the same letter.
        f->txtEmail->setCursorPosition(0);
        QTest::keyClicks(f->txtEmail, QStringLiteral(" "));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("ab@c. it"));
        QCOMPARE(f->txtEmail->cursorPosition(), 0);
        // The letter lands in front, which proves the cursor position by its effect and not just
        // by its number.
        QTest::keyClicks(f->txtEmail, QStringLiteral("x"));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("xab@c. it"));

        // Leaving the field trims a text that did not come from typing.
        f->txtEmail->setText(QStringLiteral("  y@z.it\t"));
        press(f->txtEmail, Qt::Key_Return);
        QVERIFY(focused(f->txtFeedback));
        QCOMPARE(f->txtEmail->text(), QStringLiteral("y@z.it"));
    }

    void enterRingVisitsEveryFieldAndComesBack() {
        auto* f = screens().frmSondaggi();
        clickInto(f->txtGiornoRit);
        QStringList visited;
        // As many presses as there are fields. Each name is noted before its press, so the last
        // press is the one that has to lead from the operator field back to the day.
        for (int i = 0; i < kRing.size(); ++i) {
            visited << focusName();
            // Sent to whichever widget has the focus by now, as a real key would be, and not to
            // the field that the test expects.
            press(QApplication::focusWidget(), Qt::Key_Return);
        }
        QCOMPARE(visited, kRing);
        QVERIFY(focused(f->txtGiornoRit));
        // Enter never saves nor opens anything.
        QVERIFY(m_env->messages.isEmpty());
        QVERIFY(m_env->modals.isEmpty());
        if (!ServerRun::active()) QVERIFY(!QFile::exists(archivePath()));
        QCOMPARE(f->lblPosizione->text(), QString());
    }

    // Tab stops once at every control, in the order of the screen: each helper button right
    // after the field it fills, the toolbar after the fields, and round again.
    void tabStopsOnceAtEachControlInTheOrderOfTheScreen() {
        // 36 stops: the 17 fields of the Enter ring, three helper buttons, the check box and the
        // 15 toolbar buttons. A new control has to be given its place here as well.
        const QStringList expected = {
            "txtGiornoRit",  "txtMeseRit", "lblAnnoRit",  "impRitiro",     "txtOreRit",
            "txtMinutiRit",  "impOraRit",  "txtProdotto", "txtDataPro",    "txtGradPro",
            "txtDipendente", "txtCelDip",  "txtGradDip",  "txtCliente",    "txtTelCel",
            "txtEmail",      "btnEmail",   "txtFeedback", "chkRicontatta", "txtNote",
            "txtOperatore",  "cmdNuovo",   "cmdDuplica",  "cmdSalva",      "cmdElimina",
            "cmdTrova",      "cmdStampa",  "cmdPrimo",    "cmdIndietro",   "cmdAvanti",
            "cmdUltimo",     "cmdEsporta", "cmdRiepOggi", "cmdRicontatta", "cmdGuida",
            "cmdEsci"};
        auto* f = screens().frmSondaggi();
        clickInto(f->txtGiornoRit);
        QStringList visited;
        for (int i = 0; i < expected.size(); ++i) {
            visited << focusName();
            // The way passes through the supply date, which opens its picker on most keys; Tab
            // must just leave it, as the empty list of modals confirms.
            press(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(visited, expected);
        QVERIFY(focused(f->txtGiornoRit));
        QVERIFY(m_env->modals.isEmpty());
    }

    void focusFrameMarksTheFieldBeingEdited() {
        for (const QString& name : kRing) {
            clickInto(control(name));
            // The frame surrounds its own field closely, whatever the width of its column.
            QWidget* field = control(name);
            // The frame is found through the naming rule of kRing, so each field needs one with
            // the matching name.
            QWidget* own = control(QStringLiteral("eff") + name.mid(3));
            // Field and frame may have different parents, so both rectangles are brought into the
            // coordinates of the register before they are compared.
            const QRect fieldRect(field->mapTo(screens().frmSondaggi(), QPoint(0, 0)),
                                  field->size());
            const QRect frameRect(own->mapTo(screens().frmSondaggi(), QPoint(0, 0)), own->size());
            QVERIFY2(frameRect.contains(fieldRect), qPrintable(name));
            // Up to 8 pixels in all, about 4 on each side: enough for a border, too little for a
            // frame that fills a wide column.
            QVERIFY2(frameRect.width() - fieldRect.width() <= 8, qPrintable(name));
            QVERIFY2(frameRect.height() - fieldRect.height() <= 8, qPrintable(name));
            for (const QString& other : kRing) {
                QWidget* frame = control(QStringLiteral("eff") + other.mid(3));
                QVERIFY2(frame, qPrintable(other));
                // Exactly one frame at a time: the field just entered has it, and the one visited
                // before has lost it.
                QCOMPARE(frame->isVisible(), other == name);
            }
        }
        QVERIFY(m_env->modals.isEmpty());  // a click into the supply date opens no picker
    }

    void todayAndNowButtons() {
        auto* f = screens().frmSondaggi();
        f->showCard(sampleCard(7), 8);
        // Noted so that the date button can be shown to leave the time of the card alone.
        const QString hour = f->txtOreRit->text(), minute = f->txtMinutiRit->text();
        // The 59 seconds are cut off and not rounded, so the minute stays 07.
        m_env->clockNow = QDateTime(QDate(2025, 3, 3), QTime(14, 7, 59));
        click(f->impRitiro);
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("03"));
        QCOMPARE(f->txtMeseRit->text(), QStringLiteral("Marzo"));
        QCOMPARE(f->lblAnnoRit->text(), QStringLiteral("2025"));
        QCOMPARE(f->txtOreRit->text(), hour);
        QCOMPARE(f->txtMinutiRit->text(), minute);
        click(f->impOraRit);
        QCOMPARE(f->txtOreRit->text(), QStringLiteral("14"));
        QCOMPARE(f->txtMinutiRit->text(), QStringLiteral("07"));
        QCOMPARE(f->txtGiornoRit->text(), QStringLiteral("03"));
        // The card keeps its number: the buttons edit the shown card and do not start a new one.
        QCOMPARE(f->lblPosizione->text(), QStringLiteral("8"));
        QVERIFY(m_env->messages.isEmpty());
    }

    void emailButtonKeepsTheAddressAsData_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("recipient");
        QTest::newRow("plain address") << "mario.rossi@esempio.it"
                                       << "mario.rossi@esempio.it";
        // In a mail link "?" starts the headers and "&" separates them. Here they belong to the
        // text of the field and must arrive as part of the recipient.
        QTest::newRow("attachment and subject smuggled in")
            << "x@y.it?attach=/etc/passwd&subject=x"
            << "x@y.it?attach=/etc/passwd&subject=x";
        QTest::newRow("comma and ampersand") << "x@y.it,z@w.it&bcc=k@h.it"
                                             << "x@y.it,z@w.it&bcc=k@h.it";
        QTest::newRow("fragment") << "x@y.it#body"
                                  << "x@y.it#body";
        // The text already looks percent-encoded. It must come back with its literal "%0D%0A",
        // which requires the "%" signs themselves to be encoded.
        QTest::newRow("encoded line break") << "x@y.it%0D%0ABcc:k@h.it"
                                            << "x@y.it%0D%0ABcc:k@h.it";
        QTest::newRow("blanks around") << "  x@y.it  "
                                       << "x@y.it";
        // An empty address still opens the mail program, with a link that names no recipient.
        QTest::newRow("empty field") << ""
                                     << "";
    }
    void emailButtonKeepsTheAddressAsData() {
        QFETCH(QString, typed);
        QFETCH(QString, recipient);
        auto* f = screens().frmSondaggi();
        f->txtEmail->setText(typed);  // as typed or pasted, outer blanks included
        click(f->btnEmail);
        // The environment records the link instead of starting a mail program, so the test can
        // take it apart.
        QCOMPARE(m_env->opened.size(), 1);
        const QUrl url = m_env->opened.first();
        QVERIFY(url.isValid());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        // Fully decoded, the path has to be the whole recipient; a part that had slipped into the
        // query or the fragment would be missing from it.
        QCOMPARE(url.path(QUrl::FullyDecoded), recipient);
        QVERIFY(!url.hasQuery());
        QVERIFY(!url.hasFragment());
        QCOMPARE(url.host(), QString());
        // What the mail program receives carries no '?' or '#' that it could read as headers.
        const QString handed = url.toString(QUrl::FullyEncoded);
        QVERIFY2(!handed.contains(u'?') && !handed.contains(u'#'), qPrintable(handed));
        // The first 7 characters are "mailto:". Decoding the rest once must give back the
        // recipient, which rules out both missing and double encoding.
        QCOMPARE(QUrl::fromPercentEncoding(handed.mid(7).toUtf8()), recipient);
        QVERIFY(m_env->messages.isEmpty());
    }

    void supplyDateField_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opensPicker");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QString>("focusAfter");
        const QString date = QStringLiteral("01/02/2024");
        // The key only serves to open the picker: the letter or digit is not written, and the date
        // is unchanged after "Annulla".
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << true << date << "txtDataPro";
        QTest::newRow("letter") << int(Qt::Key_A) << 0 << true << date << "txtDataPro";
        QTest::newRow("digit") << int(Qt::Key_5) << 0 << true << date << "txtDataPro";
        QTest::newRow("left arrow") << int(Qt::Key_Left) << 0 << true << date << "txtDataPro";
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << true << date << "txtDataPro";
        // Backspace and Delete are the way to remove a date; they empty the whole field without
        // opening the picker.
        QTest::newRow("backspace") << int(Qt::Key_Backspace) << 0 << false << ""
                                   << "txtDataPro";
        QTest::newRow("delete") << int(Qt::Key_Delete) << 0 << false << ""
                                << "txtDataPro";
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << false << date << "txtGradPro";
        // A modifier pressed alone is no request yet, so it must not open the picker.
        QTest::newRow("shift alone")
            << int(Qt::Key_Shift) << int(Qt::ShiftModifier) << false << date << "txtDataPro";
        QTest::newRow("tab leaves") << int(Qt::Key_Tab) << 0 << false << date << "txtGradPro";
    }
    void supplyDateField() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opensPicker);
        QFETCH(QString, textAfter);
        QFETCH(QString, focusAfter);
        auto* f = screens().frmSondaggi();
        f->showCard(card({{Campo::DataPro, "01/02/2024"}}), 1);
        QString tag;
        QWidget* owner = nullptr;
        // Set before the key press, as the picker opens and closes inside it. The tag and the
        // owner are copied out because the picker no longer exists when they are checked.
        m_env->onModal = [&](QDialog* dialog) {
            auto* picker = qobject_cast<TfrmCalendario*>(dialog);
            QVERIFY(picker);
            tag = picker->lblMemory->text();
            owner = picker->parentWidget();
            // Without this the modal picker would stay open.
            picker->btnAnnulla->click();
        };
        clickInto(f->txtDataPro);
        press(f->txtDataPro, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_env->modals, opensPicker ? QStringList{"frmCalendario"} : QStringList());
        if (opensPicker) {
            QCOMPARE(tag, QStringLiteral("sondaggi_datapro"));
            QCOMPARE(owner, f);
            QVERIFY(f->findChildren<TfrmCalendario*>().isEmpty());  // destroyed when closed
            // The picker took the activation of the window, so the register needs it back before
            // the focus is checked.
            reactivate();
        }
        QCOMPARE(f->txtDataPro->text(), textAfter);
        QVERIFY2(focused(control(focusAfter)), qPrintable(focusName()));
    }

    void informationBarShowsTheHintUnderTheMouse() {
        auto* f = screens().frmSondaggi();
        // The offscreen screen (800 x 600) is smaller than any the register is meant for: the
        // mouse reaches only what lies inside the window.
        f->showNormal();
        f->setGeometry(QRect(0, 0, 1280, 900));
        // A window is resized through the window system, so the new size is waited for; the mouse
        // positions below depend on it.
        QTRY_COMPARE(f->size(), QSize(1280, 900));
        // The middle of a widget is used for controls, where a point near the edge could fall on a
        // frame or a neighbour.
        auto moveOver = [](QWidget* w) {
            QTest::mouseMove(w, QPoint(w->width() / 2, w->height() / 2));
        };
        QCOMPARE(f->panInfo->text(), kReady);
        moveOver(f->txtCliente);  // an entry field leaves the bar as it is
        QCOMPARE(f->panInfo->text(), kReady);

        // Each control that has a hint, with its exact text: the 15 toolbar buttons, three helper
        // buttons and the check box.
        const QList<std::pair<QWidget*, QString>> hints = {
            {f->cmdNuovo, "Prepara la schermata per la registrazione di una nuova scheda."},
            {f->cmdDuplica,
             "Prepara la schermata per la registrazione di una nuova scheda "
             "duplicando i dati correnti."},
            {f->cmdSalva, "Salva la scheda corrente in archivio."},
            {f->cmdElimina, "Elimina definitivamente la scheda corrente dall'archivio."},
            {f->cmdTrova, "Trova una scheda in archivio."},
            {f->cmdStampa, "Stampa la scheda corrente."},
            {f->cmdPrimo, "Visualizza la prima scheda in archivio."},
            {f->cmdIndietro, "Visualizza la scheda precedente in archivio."},
            {f->cmdAvanti, "Visualizza la scheda successiva in archivio."},
            {f->cmdUltimo, "Visualizza l'ultima scheda in archivio."},
            {f->cmdEsporta, "Esporta le schede in archivio in un file di Excel."},
            {f->cmdRiepOggi, "Visualizza il riepilogo dei sondaggi di oggi."},
            {f->cmdRicontatta, "Visualizza il riepilogo dei clienti da ricontattare."},
            {f->cmdGuida, "Visualizza la pagina della guida sensibile al contesto."},
            {f->cmdEsci, "Esci da questa schermata di lavoro."},
            {f->impRitiro, "Inserisci la data corrente."},
            {f->impOraRit, "Inserisci l'ora corrente."},
            {f->btnEmail, "Invia una e-mail all'indirizzo indicato."},
            {f->chkRicontatta,
             "Spunta questa casella per indicare che il cliente deve essere ricontattato."},
        };
        // Places that clear the bar. The loop takes them in turn, so with 19 hints and 8 places
        // each one is tried at least twice, after different hints.
        const QList<QWidget*> backgrounds = {control("shpProdotto"), control("shpNote"),
                                             control("grpDataRit"),  control("grpOraRit"),
                                             control("icoColonna"),  control("icoGradPro"),
                                             control("infCliente"),  control("lblPosizione")};
        for (int i = 0; i < hints.size(); ++i) {
            moveOver(hints[i].first);
            QCOMPARE(f->panInfo->text(), hints[i].second);
            for (const QString& name : kRing) {  // entry fields keep the hint
                moveOver(control(name));
                QCOMPARE(f->panInfo->text(), hints[i].second);
            }
            QWidget* background = backgrounds[i % backgrounds.size()];
            QTest::mouseMove(background, QPoint(3, 3));  // clear of the fields inside it
            QVERIFY2(f->panInfo->text().isEmpty(), qPrintable(background->objectName()));
        }
        // Starts from the form, so that reaching the save button is a fresh entry that sets its
        // hint; the second move then has a text to clear.
        QTest::mouseMove(f, QPoint(4, 4));  // the form itself
        moveOver(f->cmdSalva);
        QTest::mouseMove(f, QPoint(4, 4));
        QCOMPARE(f->panInfo->text(), QString());
    }

    void otherButtonsOpenTheirScreens_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("screen");
        QTest::newRow("find") << "cmdTrova"
                              << "frmTrovaChiamate";
        QTest::newRow("print") << "cmdStampa"
                               << "frmStampaChiamata";
        QTest::newRow("export") << "cmdEsporta"
                                << "frmExpChiamate";
        QTest::newRow("today's surveys") << "cmdRiepOggi"
                                         << "frmRiepChiamateOggi";
        QTest::newRow("recontact list") << "cmdRicontatta"
                                        << "frmRicontatta";
        QTest::newRow("help") << "cmdGuida"
                              << "frmGuida";
    }
    void otherButtonsOpenTheirScreens() {
        QFETCH(QString, button);
        QFETCH(QString, screen);
        // A QPointer turns null when its object is destroyed, so it can tell a screen that is gone
        // from one that is only closed.
        QPointer<QDialog> opened;
        m_env->onModal = [&](QDialog* dialog) {
            opened = dialog;
            QCOMPARE(dialog->parentWidget(), screens().frmSondaggi());
            // The help is one screen for several places, so its title has to show that it opened
            // at the chapter about the register.
            if (auto* help = qobject_cast<TfrmGuida*>(dialog))
                QCOMPARE(help->lblTitolo->text(), QStringLiteral("App Registro Sondaggi"));
        };
        click(control(button));
        // Exactly one screen and no message: these buttons must also work without an archive and
        // without a card shown.
        QCOMPARE(m_env->modals, QStringList{screen});
        QVERIFY(!opened);  // destroyed when it closed
        QVERIFY(m_env->messages.isEmpty());
    }
};

int main(int argc, char** argv) {
    // Must exist before any widget is created, and so before the first init() runs.
    QApplication app(argc, argv);
    // The register closes during some tests and the screens go after each one; this keeps the last
    // closed window from ending the application.
    app.setQuitOnLastWindowClosed(false);
    TestRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_register.moc"
