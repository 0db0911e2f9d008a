// The import of cards offscreen: opened from the maintenance screen, a file chosen, its columns
// proposed and chosen from the keyboard, the preview listing every refused row while nothing
// is written, the import after the confirmation, a cancel that leaves the archive as it was.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

#include "core/import/ImportColumns.h"
#include "core/record/SampleCards.h"
#include "support/FileBytes.h"
#include "support/FindTestCards.h"
#include "support/TestEnvironment.h"
#include "ui/screens/maintenance/frmImporta.h"
#include "ui/screens/maintenance/frmManutenzione.h"
#include "ui/widgets/Files.h"

namespace {

// Begins with the UTF-8 byte order mark, which must not become part of the first column's name.
// "Voto" and "Tel. cellulare" each occur twice, so a name alone does not settle which column
// belongs to which field.
const QByteArray kExportHeader =
    "\xEF\xBB\xBF"
    "Data sondaggio;Ora sondaggio;Prodotto o servizio;Data fornitura;Voto;Dipendente fornitore "
    "del servizio;Tel. cellulare;Voto;Cognome e nome cliente;Tel. cellulare;E-mail;Feedback;Da "
    "ricontattare;Note;Operatore sondaggio\r\n";

// One line with the header's fifteen columns. For n = 10 the date is 02/03/2025 (10 % 9 + 1 = 2),
// the time 10:30 and the customer "Cliente à 10". Dates and times repeat as n grows, but the
// number in product and customer keeps the lines distinct.
QByteArray exportLine(int n) {
    return "0" + QByteArray::number(n % 9 + 1) + "/03/2025;10:3" + QByteArray::number(n % 10) +
           ";Prodotto " + QByteArray::number(n) + ";;7;Rossi;;8;Cliente \xC3\xA0 " +
           QByteArray::number(n) + ";'+39 333;;Bene;S\xC3\xAC;;Verdi\r\n";
}

int comboField(const QString& key) {
    // The key must be that of a known field, because the result is dereferenced without a look.
    return *CardImport::fieldOfKey(key);
}

}  // namespace

class TestImportScreen : public QObject {
    Q_OBJECT

private:
    // Declared before the screen, so that even without cleanup() the screen would be destroyed
    // first, while its environment still stands.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TfrmImporta> m_screen;

    // Gives an empty path when the file can't be opened or is written short. The file is closed on
    // return, so the screen reads it whole.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_env->file(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return QString();
        return path;
    }
    void open() {
        m_screen = std::make_unique<TfrmImporta>();
        m_screen->show();
        // A failed check here leaves just this helper; the calling test goes on and reports its
        // own failures.
        QVERIFY(QTest::qWaitForWindowExposed(m_screen.get()));
    }
    void choose(const QString& path) {
        // Set before the click, because the file dialog is answered while the click is being
        // handled.
        m_env->openAnswer = path;
        QTest::mouseClick(m_screen->btnSfoglia, Qt::LeftButton);
    }
    // The accessible text of the first column holds the whole sentence for a row: its number, its
    // column and the reason.
    QStringList refusedRows() const {
        QStringList rows;
        QAbstractItemModel* model = m_screen->tblRifiutate->model();
        for (int r = 0; r < model->rowCount(); ++r)
            rows << model->index(r, 0).data(Qt::AccessibleTextRole).toString();
        return rows;
    }
    QString log() const {
        return QString::fromUtf8(readFile(m_env->file(QStringLiteral("Registro_Operazioni.log"))));
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        QByteArray cards;
        // Three records one after the other are the whole archive, which is why three imported
        // cards later make 6.
        for (quint64 i = 0; i < 3; ++i) cards += bytesOf(sampleCard(i));
        QVERIFY(putArchiveBytes(Files::archive(), cards));
    }
    void cleanup() {
        // The screen goes first, since it was opened inside the environment and may still use it.
        m_screen.reset();
        m_env.reset();
    }

    void openedFromTheMaintenanceScreen() {
        TfrmManutenzione maintenance;
        maintenance.show();
        QVERIFY(QTest::qWaitForWindowExposed(&maintenance));
        QCOMPARE(maintenance.btnImportaSchede->text(), QStringLiteral("Importa schede…"));
        QTest::mouseClick(maintenance.btnImportaSchede, Qt::LeftButton);
        // The environment notes the name of each dialog opened, so the test can tell which screen
        // the button led to.
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmImporta")});
    }

    // The exports' own file: every column found, the preview tells each refused row, nothing is
    // written until the user says yes.
    void previewThenImportAfterTheConfirmation() {
        QByteArray bytes = kExportHeader + exportLine(1) + exportLine(2);
        // File rows are counted from the header as row 1: the two good lines are rows 2 and 3, so
        // this one is row 4. Its date has the right form but names a day that doesn't exist.
        bytes += "31/02/2025;10:00;P;;7;R;;8;C;;;;No;;\r\n";  // row 4
        bytes += exportLine(3);
        // Valid but for the empty customer name, which is required.
        bytes += "01/03/2025;10:00;P;;7;R;;8;;;;;No;;\r\n";  // row 6
        const QString file = writeFile(QStringLiteral("schede.csv"), bytes);
        const QByteArray before = archiveBytes(Files::archive());
        open();
        choose(file);
        QCOMPARE(m_env->openDialogs.size(), 1);
        // The export has its columns in field order, so field f must be given column f. This also
        // proves that the two "Voto" and the two phone columns are told apart, each going to its
        // own field.
        for (int f = 0; f < CardImport::kFieldCount; ++f)
            QCOMPARE(m_screen->cboColonna[std::size_t(f)]->currentData().toInt(), f);
        // Choosing a file is not enough: the import stays closed until a preview has been made.
        QVERIFY(!m_screen->btnImporta->isEnabled());

        QTest::mouseClick(m_screen->btnAnteprima, Qt::LeftButton);
        // The counts add up to the rows read, without the header: 3 + 2 + 0 = 5.
        QCOMPARE(m_screen->lblConteggi->text(),
                 QStringLiteral("Righe lette: 5. Da importare: 3. Rifiutate: 2. Già presenti: 0."));
        QCOMPARE(refusedRows(),
                 (QStringList{"Riga 4, colonna «Data sondaggio»: la data 31/02/2025 non esiste. "
                              "Per poter salvare la scheda è necessario indicare una data valida.",
                              "Riga 6, colonna «Cognome e nome cliente»: per salvare la scheda è "
                              "necessario indicare cognome e nome del cliente."}));
        // Alone in its cell, the reason starts a sentence.
        QCOMPARE(m_screen->tblRifiutate->model()->index(1, 2).data().toString(),
                 QStringLiteral("Per salvare la scheda è necessario indicare cognome e nome del "
                                "cliente."));
        // The preview has read every row and left each byte of the archive as it was.
        QCOMPARE(archiveBytes(Files::archive()), before);
        QVERIFY(m_screen->btnImporta->isEnabled());

        // Holds a single No. The second click finds the list used up, and the import then goes
        // ahead.
        m_env->confirmationAnswers = {false};
        QTest::mouseClick(m_screen->btnImporta, Qt::LeftButton);
        QCOMPARE(archiveBytes(Files::archive()), before);

        QTest::mouseClick(m_screen->btnImporta, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Sono state importate 3 schede: l'archivio ne contiene ora 6."));
        const QByteArray after = archiveBytes(Files::archive());
        // New cards are added after the old ones, whose bytes must stay identical.
        QCOMPARE(after.left(before.size()), before);
        QCOMPARE(after.size(), before.size() + 3 * qsizetype(kRecordSize));
        TSchedaSondaggio first;
        // The first imported card begins right where the old archive ended, so its record is
        // copied from that offset.
        std::memcpy(&first, after.constData() + before.size(), sizeof first);
        QCOMPARE(GetField(first.Cliente), QStringLiteral("Cliente à 1"));
        // The file has '+39 333; the leading apostrophe is dropped on import.
        QCOMPARE(GetField(first.TelCel), QStringLiteral("+39 333"));
        // The file has no month column: the month is derived from the survey date, here
        // 02/03/2025.
        QCOMPARE(GetField(first.MeseRit), QStringLiteral("Marzo"));
        QVERIFY(log().contains(QStringLiteral("\tImportazione\tfile schede.csv: 3 schede")));
        // Imported once: the same preview again finds them present.
        QVERIFY(!m_screen->btnImporta->isEnabled());
        // The three cards just imported move from "to import" to "already present", so 0 + 2 + 3
        // still makes 5 and a second import can't double them.
        QTest::mouseClick(m_screen->btnAnteprima, Qt::LeftButton);
        QCOMPARE(m_screen->lblConteggi->text(),
                 QStringLiteral("Righe lette: 5. Da importare: 0. Rifiutate: 2. Già presenti: 3."));
    }

    // A file of its own: the obvious columns proposed, a required one chosen by the user from
    // the keyboard; a choice changed after the preview asks for another.
    void columnsChosenFromTheKeyboard() {
        // Separated by commas, without a byte order mark and with headings that are not those of
        // the export, so the proposals must work on other names.
        const QString file = writeFile(QStringLiteral("vecchio.csv"),
                                       "Giorno,Ora,Articolo,Addetto,Nominativo,Voto\r\n07/01/"
                                       "2024,09:15,Tv,Neri,Blu Ada,9\r\n");
        open();
        m_screen->txtFile->setText(file);
        // A path typed and confirmed with Return loads the file as the browse button does.
        QTest::keyClick(m_screen->txtFile, Qt::Key_Return);
        QComboBox* customer =
            m_screen->cboColonna[std::size_t(comboField(QStringLiteral("Cliente")))];
        // Entries show the column's place counted from 1 and its heading: "Nominativo" is the
        // fifth in the file.
        QCOMPARE(customer->currentText(), QStringLiteral("5. Nominativo"));
        QComboBox* employee =
            m_screen->cboColonna[std::size_t(comboField(QStringLiteral("Dipendente")))];
        QCOMPARE(employee->currentText(), QStringLiteral("4. Addetto"));
        // "Giorno" is proposed for the survey date; left out, the preview asks for it.
        QComboBox* date = m_screen->cboColonna[0];
        QCOMPARE(date->currentText(), QStringLiteral("1. Giorno"));
        date->setFocus();
        // Home goes to the first entry, "(nessuna)", which leaves the field without a column.
        QTest::keyClick(date, Qt::Key_Home);
        QCOMPARE(date->currentText(), QStringLiteral("(nessuna)"));
        QTest::mouseClick(m_screen->btnAnteprima, Qt::LeftButton);
        QCOMPARE(m_env->lastKind(), QStringLiteral("warning"));
        // The warning puts the focus on the box still to be filled, so a keyboard user can go on
        // from there.
        QCOMPARE(QApplication::focusWidget(), date);
        // One step down from "(nessuna)" is the file's first column, so the proposal is chosen
        // again by hand.
        QTest::keyClick(date, Qt::Key_Down);
        QCOMPARE(date->currentText(), QStringLiteral("1. Giorno"));
        QTest::mouseClick(m_screen->btnAnteprima, Qt::LeftButton);
        QCOMPARE(m_screen->lblConteggi->text(),
                 QStringLiteral("Righe lette: 1. Da importare: 1. Rifiutate: 0. Già presenti: 0."));
        QVERIFY(m_screen->btnImporta->isEnabled());
        QTest::keyClick(employee, Qt::Key_Home);
        // The counts shown belonged to the former columns, so importing on their strength is no
        // longer allowed.
        QVERIFY(!m_screen->btnImporta->isEnabled());
        // Every choice has a name for a screen reader and a label that reaches it with Alt.
        for (QComboBox* box : m_screen->cboColonna) QVERIFY(!box->accessibleName().isEmpty());
    }

    void aCancelledImportLeavesTheArchive() {
        QByteArray bytes = kExportHeader;
        // Numbers run from 10 to 3009, each line a card of its own, so that the import is long
        // enough to be stopped on its way.
        for (int n = 0; n < 3000; ++n) bytes += exportLine(n + 10);
        const QString file = writeFile(QStringLiteral("molte.csv"), bytes);
        const QByteArray before = archiveBytes(Files::archive());
        open();
        choose(file);
        QTest::mouseClick(m_screen->btnAnteprima, Qt::LeftButton);
        QVERIFY(m_screen->btnImporta->isEnabled());
        // Set after the preview, so that the cancel falls on the import.
        m_env->cancelProgressAt = 1;  // the first word of the import's progress past its start
        QTest::mouseClick(m_screen->btnImporta, Qt::LeftButton);
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Importazione annullata: l'archivio non è stato modificato."));
        QCOMPARE(archiveBytes(Files::archive()), before);
        // A cancelled import leaves no entry in the operations log either.
        QVERIFY(!log().contains(QStringLiteral("Importazione")));
    }

    void aFileThatCannotBeRead() {
        // The name promises a workbook while the content is plain text, so the failure comes from
        // reading it and not from a missing file.
        const QString file = writeFile(QStringLiteral("rotto.xlsx"), "not a workbook");
        open();
        choose(file);
        QCOMPARE(m_env->lastKind(), QStringLiteral("error"));
        QCOMPARE(m_env->lastMessage(),
                 QStringLiteral("Attenzione: il file ") + file +
                     QStringLiteral(" non può essere letto come cartella di lavoro .xlsx."));
        // With no file read there are no columns to choose, so there is nothing to preview.
        QVERIFY(!m_screen->btnAnteprima->isEnabled());
    }
};

QTEST_MAIN(TestImportScreen)
#include "tst_importscreen.moc"
