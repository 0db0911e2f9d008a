#pragma once

// The register's test fixture, shared by the programs that drive it offscreen as an operator
// would (tst_registerscreen, tst_registerbrowse, tst_registersave, tst_registerentryrules):
// clicks, keys, the drop-down lists, and the archive file read back byte by byte.
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstring>
#include <memory>

#include "core/record/SampleCards.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/Widgets.h"

inline const QString kEmptyArchive = QStringLiteral("L'archivio non contiene nessuna scheda.");
inline const QString kCardSaved = QStringLiteral("La scheda corrente è stata salvata in archivio.");
inline const QString kChangesSaved =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
inline const QString kReady = QStringLiteral("Pronto per stampare una nuova scheda...");
inline constexpr int kRecord = 881;

inline const QStringList kRing = {
    "txtGiornoRit", "txtMeseRit", "lblAnnoRit",    "txtOreRit", "txtMinutiRit", "txtProdotto",
    "txtDataPro",   "txtGradPro", "txtDipendente", "txtCelDip", "txtGradDip",   "txtCliente",
    "txtTelCel",    "txtEmail",   "txtFeedback",   "txtNote",   "txtOperatore"};

inline TSchedaSondaggio recordAt(const QByteArray& archive, int index) {
    TSchedaSondaggio record;
    std::memcpy(&record, archive.constData() + qsizetype(index) * kRecord, kRecord);
    return record;
}

inline QByteArray sampleArchive(int cards) {
    QByteArray bytes;
    for (int i = 0; i < cards; ++i) bytes += bytesOf(sampleCard(quint64(i)));
    return bytes;
}

// A card as the register would have written it, with the given texts in place.
inline TSchedaSondaggio card(const QMap<Campo, QString>& texts) {
    TSchedaSondaggio record = sampleCard(40);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) PutField(record, it.key(), it.value());
    return record;
}

// The field its window gives the focus to (focus proxies resolved).
inline bool focused(const QWidget* w) {
    return w->window()->focusWidget() == w;
}

inline QString focusName() {
    const QWidget* w = screens().frmSondaggi()->focusWidget();
    return w ? w->objectName() : QString();
}

template <class T = QWidget>
inline T* control(const QString& name) {
    return screens().frmSondaggi()->findChild<T*>(name);
}

// The eighteen texts of the card on the screen, for "nothing changed" checks.
inline QStringList screenTexts() {
    auto* f = screens().frmSondaggi();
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
inline void verifyShows(const TSchedaSondaggio& record, int number) {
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
    const QString recontact = GetField(record.Ricontatta);
    if (recontact == QStringLiteral("Sì")) QVERIFY(f->chkRicontatta->isChecked());
    if (recontact == QStringLiteral("No")) QVERIFY(!f->chkRicontatta->isChecked());
    for (ListField* list : {f->txtGiornoRit, f->txtMeseRit, f->txtOreRit, f->txtMinutiRit})
        QCOMPARE(list->currentIndex(), -1);
}

// Opens a drop-down list with the mouse and picks an item in it.
inline void pick(ListField* field, const QString& item) {
    const int index = field->findText(item);
    QVERIFY2(index >= 0, qPrintable(item));
    QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(field->width() - 6, field->height() / 2));
    QAbstractItemView* list = field->view();
    QTRY_VERIFY(list->isVisible());
    list->setCurrentIndex(field->model()->index(index, 0));
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(field->text(), item);
}

// Clicks into a text field as the user would.
inline void clickInto(QWidget* field) {
    QWidget* target = field;
    if (auto* list = qobject_cast<ListField*>(field)) target = list->lineEdit();
    QTest::mouseClick(target, Qt::LeftButton, {}, QPoint(6, target->height() / 2));
    QVERIFY(focused(field));
}

// Types a text key by key; letters beyond ASCII come as the keyboard sends them, as text.
inline void type(QWidget* field, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(field, char(c.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Replaces the text of a typed field: click, erase with Backspace, type.
inline void retype(QLineEdit* field, const QString& text) {
    clickInto(field);
    field->setCursorPosition(int(field->text().size()));
    while (!field->text().isEmpty()) QTest::keyClick(field, Qt::Key_Backspace);
    type(field, text);
}

inline void press(QWidget* where, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(where, key, modifiers);
}

// Keeps the archive readable but not writable while it lives. Root ignores permission bits,
// so a test run as root acts as an unprivileged user meanwhile (the folder is opened for it to
// reach the file, so that the file itself is what refuses).
class ReadOnlyArchive {
public:
    ReadOnlyArchive(const QString& file, const QString& folder) : m_file(file), m_folder(folder) {
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        if (::geteuid() == 0) {
            QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther |
                                                QFile::ReadGroup | QFile::ExeGroup);
            m_dropped = ::seteuid(65534) == 0;
        }
    }
    ~ReadOnlyArchive() {
        if (m_dropped && ::seteuid(0) != 0) qFatal("cannot return to the test's own user");
        QFile::setPermissions(m_file, QFile::ReadOwner | QFile::WriteOwner);
        QFile::setPermissions(m_folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    bool usable() const { return ::geteuid() != 0 || m_dropped; }

private:
    QString m_file;
    QString m_folder;
    bool m_dropped = false;
};

// Each test starts on the register, shown over a fresh folder, and ends with the screens gone.
class RegisterFixture {
protected:
    std::unique_ptr<TestEnvironment> m_env;

    QString archivePath() const { return m_env->file(QStringLiteral("Registro_Sondaggi.pro")); }
    QByteArray archiveBytes() const {
        if (ServerRun::active()) return ::archiveBytes(Files::archive());
        QFile file(archivePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    void writeArchive(const QByteArray& bytes) {
        QVERIFY(putArchiveBytes(Files::archive(), bytes));
    }
    void click(QWidget* button) {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    // Back to the register after a screen opened per use has gone.
    void reactivate() {
        screens().frmSondaggi()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmSondaggi()));
    }
    // A card typed from the blank state: date and time picked, the three required texts typed.
    void enterCard(const QString& day, const QString& month, const QString& year,
                   const QString& hour, const QString& minute) {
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

    void setUp() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        QVERIFY(QTest::qWaitForWindowActive(screens().frmSondaggi()));
    }

    void tearDown() {
        destroyScreens();
        QApplication::clipboard()->clear();
        m_env.reset();
    }
};

// The main() of each part: QtTest over the register, the application kept alive while the
// screens opened per use come and go.
template <class Test>
int runRegisterTest(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    Test test;
    return QTest::qExec(&test, argc, argv);
}
