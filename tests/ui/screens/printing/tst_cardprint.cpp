// The printed survey card: its values taken from the register's fields, the print dialog and
// the page that comes out of the printer.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "support/PdfText.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/printing/frmStampaChiamata.h"
#include "ui/screens/register/frmSondaggi.h"
#include "ui/widgets/EntryFields.h"
#include "ui/widgets/Widgets.h"

namespace {

// The words are numbered F001 to F050 so that a printed piece shows how far the text got: 50 words
// of four characters and 49 blanks make the 249. F050 ends the text, so its absence from a page
// proves that the tail was cut.
QString longFeedback() {
    QStringList words;
    for (int i = 1; i <= 50; ++i) words << QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0'));
    return words.join(QLatin1Char(' '));  // 249 characters, the field takes 250
}

// One filled card for the print tests. Brackets and braces stand in product, client and note
// because the sheet has to show such text literally and not evaluate it as a report expression;
// the accented letters check the way of the text into the PDF and back.
CardPrintValues sampleValues() {
    CardPrintValues v;
    v.txtData = QStringLiteral("05 Marzo 2024");
    v.txtOra = QStringLiteral("09:05");
    v.txtProdotto = QStringLiteral("Caffè espresso [tazza grande]");
    v.txtDataPro = QStringLiteral("04/03/2024");
    v.txtGradPro = QStringLiteral("9");
    v.txtDipendente = QStringLiteral("Giulia Bianchi");
    v.txtCelDip = QStringLiteral("+39 333 1234567");
    v.txtGradDip = QStringLiteral("10");
    v.txtCliente = QStringLiteral("Rossi [Mario]");
    v.txtTelCel = QStringLiteral("347 7654321");
    v.txtEmail = QStringLiteral("mario.rossi@example.it");
    v.txtFeedback = longFeedback();
    v.txtRicontatta = QStringLiteral("Sì");
    v.txtNote = QStringLiteral("Richiamare [DATE] dopo le 18 {urgente}");
    v.txtOperatore = QStringLiteral("Laura Verdi");
    return v;
}

// The text after the label on the printed line that starts with `label`, blanks collapsed.
QStringList valuesAfter(const QStringList& lines, const QString& label) {
    // The result is a list because two labels stand twice on the card. A missing label gives an
    // empty list, while a row with a blank value gives a list holding one empty string, so a
    // comparison with QStringList{""} tests that the row is there. simplified() is needed because
    // the gap between the columns can come out of the PDF as a run of blanks.
    QStringList found;
    for (const QString& line : lines) {
        if (line.startsWith(label)) found << line.mid(label.size()).simplified();
    }
    return found;
}

}  // namespace

// Qt Test calls init() and cleanup() around each test and each of its data rows, so no test sees
// the printed sheets, messages or flags of another. Functions ending in _data supply the rows for
// the test of the same name and are not run as tests.
class TestCardPrint : public QObject {
    Q_OBJECT

private:
    // Declared before the owner, so that the members are destroyed in the order cleanup() uses as
    // well, window first.
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<QWidget> m_owner;

    // Opens the print dialog over the owner as the register does and lets `act` use it.
    int openDialog(const std::function<CardPrintValues()>& source,
                   const std::function<void(TfrmStampaChiamata*)>& act) {
        // The hook has to be set before the dialog is opened below, and it works through
        // references to this call's parameters. A failing QVERIFY leaves the lambda, not the test,
        // so the tests also check afterwards what the hook should have brought about.
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmStampaChiamata*>(dialog);
            QVERIFY(screen);
            // The wait lets `act` meet a dialog that is really on screen; a later check that it is
            // no longer visible would otherwise prove nothing.
            QVERIFY(QTest::qWaitForWindowExposed(screen));
            act(screen);
        };
        // The values come from a callback and not from a finished struct, so that a test can count
        // how often they are fetched. An empty callback leaves the dialog's values as constructed.
        // The return value is the dialog's result code.
        return openPerUse<TfrmStampaChiamata>(m_owner.get(), [&](TfrmStampaChiamata& screen) {
            if (source) screen.values = source();
        });
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        // A frozen clock makes the footer predictable: this moment prints as 14/12/2026 and
        // 11:28:08.
        m_env->clockNow = QDateTime(QDate(2026, 12, 14), QTime(11, 28, 8));
        // The owner is shown at a known size because the dialog is placed relative to it, which
        // the centring check measures.
        m_owner = std::make_unique<QWidget>();
        m_owner->resize(900, 700);
        m_owner->show();
    }

    void cleanup() {
        // Reverse order of init(): the window goes while the environment is still there.
        m_owner.reset();
        m_env.reset();
    }

    void valuesAreTheTrimmedFieldTexts_data() {
        QTest::addColumn<QStringList>("dateAndTime");  // day, month, year, hour, minute
        QTest::addColumn<bool>("ricontatta");
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("ora");
        QTest::addColumn<QString>("ricontattaText");

        QTest::newRow("plain") << QStringList{"05", "Marzo", "2024", "09", "05"} << true
                               << "05 Marzo 2024"
                               << "09:05"
                               << "Sì";
        // The blanks sit inside the date as well as at its ends, so trimming the joined text alone
        // would leave gaps. Each piece has to be trimmed before the joining.
        QTest::newRow("blanks around each piece")
            << QStringList{" 05 ", "\tMarzo  ", " 2024", "09 ", "  05"} << false << "05 Marzo 2024"
            << "09:05"
            << "No";
        // Empty pieces keep their separators: three empty strings joined by single blanks give two
        // blanks, and two joined by a colon give the bare colon.
        QTest::newRow("blank register pieces") << QStringList{"", "", "", "", ""} << false << "  "
                                               << ":"
                                               << "No";
    }

    void valuesAreTheTrimmedFieldTexts() {
        QFETCH(QStringList, dateAndTime);
        QFETCH(bool, ricontatta);
        QFETCH(QString, data);
        QFETCH(QString, ora);
        QFETCH(QString, ricontattaText);

        // The lookup gives an empty string for a field not listed here, which is what the check of
        // txtNote rests on. The feedback has control characters at its ends: QString::trimmed()
        // would keep those, so the expected text shows that the card strips more than white space.
        const QMap<Campo, QString> fields{
            {Campo::GiornoRit, dateAndTime[0]},
            {Campo::MeseRit, dateAndTime[1]},
            {Campo::AnnoRit, dateAndTime[2]},
            {Campo::OreRit, dateAndTime[3]},
            {Campo::MinutiRit, dateAndTime[4]},
            {Campo::Prodotto, "  Caffè [grande] \n"},
            {Campo::Email, " a@b.it "},
            {Campo::Feedback, "\x01Ottimo servizio\x1f"},
            {Campo::GradPro, " 9"},
            {Campo::Operatore, "Laura Verdi   "},
        };
        // fromFields() needs no screen: it asks a callback for the texts and takes the state of
        // the check box as a separate bool, which becomes Sì or No.
        const CardPrintValues v = CardPrintValues::fromFields(
            [&](Campo field) { return fields.value(field); }, ricontatta);
        QCOMPARE(v.txtData, data);
        QCOMPARE(v.txtOra, ora);
        QCOMPARE(v.txtRicontatta, ricontattaText);
        QCOMPARE(v.txtProdotto, QStringLiteral("Caffè [grande]"));
        QCOMPARE(v.txtEmail, QStringLiteral("a@b.it"));
        QCOMPARE(v.txtFeedback, QStringLiteral("Ottimo servizio"));
        QCOMPARE(v.txtGradPro, QStringLiteral("9"));
        QCOMPARE(v.txtOperatore, QStringLiteral("Laura Verdi"));
        QCOMPARE(v.txtNote, QString());
    }

    // The register hands over its fields as they stand, saved or not.
    void theRegisterHandsOverItsFields() {
        createScreens();
        TfrmSondaggi* f = screens().frmSondaggi();
        f->txtGiornoRit->setText(QStringLiteral("05"));
        f->txtMeseRit->setText(QStringLiteral("Marzo"));
        f->lblAnnoRit->setText(QStringLiteral("2024"));
        f->txtOreRit->setText(QStringLiteral("09"));
        f->txtMinutiRit->setText(QStringLiteral("05"));
        f->txtProdotto->setText(QStringLiteral("Caffè"));
        f->txtNote->setText(QStringLiteral(" nota "));
        f->chkRicontatta->setChecked(false);

        // v is a copy taken at this moment. The edits further down reach it only through a second
        // call of printValues().
        CardPrintValues v = f->printValues();
        QCOMPARE(v.txtData, QStringLiteral("05 Marzo 2024"));
        QCOMPARE(v.txtOra, QStringLiteral("09:05"));
        QCOMPARE(v.txtProdotto, QStringLiteral("Caffè"));
        QCOMPARE(v.txtNote, QStringLiteral("nota"));
        QCOMPARE(v.txtRicontatta, QStringLiteral("No"));

        f->txtProdotto->setText(QStringLiteral("Tè verde"));  // edited, never saved
        f->chkRicontatta->setChecked(true);
        v = f->printValues();
        QCOMPARE(v.txtProdotto, QStringLiteral("Tè verde"));
        QCOMPARE(v.txtRicontatta, QStringLiteral("Sì"));
        destroyScreens();
    }

    // The register's print picture prints the card as it stands on the register, unsaved edits
    // included.
    void theRegistersPrintButtonPrintsItsFields() {
        createScreens();
        screens().frmSondaggi()->ShowScreen();
        screens().frmSondaggi()->txtGiornoRit->setText(QStringLiteral("05"));
        screens().frmSondaggi()->txtMeseRit->setText(QStringLiteral("Marzo"));
        screens().frmSondaggi()->lblAnnoRit->setText(QStringLiteral("2024"));
        screens().frmSondaggi()->txtOreRit->setText(QStringLiteral("09"));
        screens().frmSondaggi()->txtMinutiRit->setText(QStringLiteral("05"));
        screens().frmSondaggi()->txtProdotto->setText(QStringLiteral("Caldaia [modello X]"));
        screens().frmSondaggi()->txtCliente->setText(QStringLiteral("  Rossi Mario  "));
        screens().frmSondaggi()->chkRicontatta->setChecked(true);
        // Here the register itself opens the dialog and supplies the values; the test only checks
        // that the register is the parent and presses Stampa.
        m_env->onModal = [&](QDialog* dialog) {
            auto* screen = qobject_cast<TfrmStampaChiamata*>(dialog);
            QVERIFY(screen);
            QCOMPARE(screen->parentWidget(), screens().frmSondaggi());
            screen->btnStampa->click();
        };
        screens().frmSondaggi()->cmdStampa->click();
        // The hook is dropped once its dialog is done, so that nothing opened later in this test
        // meets it.
        m_env->onModal = nullptr;
        QCOMPARE(m_env->printed.size(), 1);
        const QString text = PdfText::text(m_env->printed.first());
        destroyScreens();
        for (const char* expected : {"05 Marzo 2024", "09:05", "Caldaia [modello X]", "Rossi Mario",
                                     "Stampa eseguita in data 14/12/2026 alle ore 11:28:08"}) {
            // The texts are looked for anywhere on the page. `expected` doubles as the failure
            // message, naming the text that is missing.
            QVERIFY2(text.contains(QString::fromUtf8(expected)), expected);
        }
        QVERIFY(text.contains(QStringLiteral("Da ricontattare:")));
        // The check takes what follows the label, so that a Sì elsewhere on the sheet cannot
        // satisfy it: section() from index 1 is the text after the first occurrence, and trimmed()
        // drops the gap between the columns.
        QVERIFY(text.section(QStringLiteral("Da ricontattare:"), 1).trimmed().startsWith(u"Sì"_qs));
    }

    void theDialogLooksAsDesigned() {
        TfrmStampaChiamata dialog(m_owner.get());
        QCOMPARE(dialog.objectName(), QStringLiteral("frmStampaChiamata"));
        QCOMPARE(dialog.windowTitle(), QStringLiteral(" Stampa documento"));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(dialog.btnAnnulla->text(), QStringLiteral("Annulla"));
        QCOMPARE(dialog.btnStampa->text(), QStringLiteral("Stampa"));
        QCOMPARE(dialog.imgLogo01->objectName(), QStringLiteral("imgLogo01"));
        QVERIFY(!dialog.imgLogo01->accessibleName().isEmpty());
        // The layout is settled when the dialog is shown, so the checks on position, visibility
        // and centring come after this.
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QVERIFY(dialog.btnAnnulla->geometry().right() < dialog.btnStampa->geometry().left());
        QVERIFY(dialog.imgLogo01->isVisible());
        // Centred on its opener.
        const QPoint offset = dialog.frameGeometry().center() - m_owner->frameGeometry().center();
        // manhattanLength() adds both distances: one pixel off each way gives 2 and passes, 2 and
        // 1 give 3 and fail. The slack takes up the rounding of QRect::center() on even sizes.
        QVERIFY2(offset.manhattanLength() <= 2,
                 qPrintable(QString::number(offset.manhattanLength())));
    }

    void stampaPrintsTheCardOnOneA4PortraitSheetAndCloses() {
        // Counts how often the values are fetched; once per opening is the rule checked below.
        int reads = 0;
        const int result = openDialog(
            [&] {
                ++reads;
                return sampleValues();
            },
            [](TfrmStampaChiamata* screen) { screen->btnStampa->click(); });
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(reads, 1);
        QCOMPARE(m_env->modals, QStringList{QStringLiteral("frmStampaChiamata")});
        // printRequests counts the print dialogs asked for, `printed` holds the PDFs that came of
        // them. The two differ when the user cancels.
        QCOMPARE(m_env->printRequests, 1);
        QCOMPARE(m_env->printed.size(), 1);
        QVERIFY(m_env->messages.isEmpty());

        const QString pdf = m_env->printed.first();
        const PdfText::Info info = PdfText::info(pdf);
        QCOMPARE(info.pages, 1);
        QVERIFY2(PdfText::sameSize(info.pageSize, PdfText::kA4Portrait), qPrintable(info.raw));
        QVERIFY(info.raw.contains(QStringLiteral("Scheda sondaggio")));

        const QStringList lines = PdfText::lines(pdf);
        QCOMPARE(lines.first(), QStringLiteral("SCHEDA INFORMATIVA SONDAGGIO"));
        QCOMPARE(lines.last(),
                 QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 11:28:08"));
        QCOMPARE(lines.size(), 17);  // title, fifteen rows, footer: nothing wraps

        const CardPrintValues v = sampleValues();
        // Ten of the fifteen rows: those whose label is unique and whose value fits its column.
        // The two labels that stand twice make four more and the feedback is the last, checked
        // separately below.
        const QList<QPair<QString, QString>> expected{
            {"Data sondaggio:", "05 Marzo 2024"},
            {"Ora sondaggio:", "09:05"},
            {"Prodotto o servizio:", "Caffè espresso [tazza grande]"},
            {"Data fornitura:", "04/03/2024"},
            {"Dipendente:", "Giulia Bianchi"},
            {"Cognome e nome cliente:", "Rossi [Mario]"},
            {"E-mail:", "mario.rossi@example.it"},
            {"Da ricontattare:", "Sì"},
            {"Note:", "Richiamare [DATE] dopo le 18 {urgente}"},
            {"Operatore sondaggio:", "Laura Verdi"},
        };
        for (const auto& [label, value] : expected) {
            // Comparing with a list of one value also rules out that the label is printed twice.
            QCOMPARE(valuesAfter(lines, label), QStringList{value});
        }
        // Labels that stand twice, in their order.
        QCOMPARE(valuesAfter(lines, QStringLiteral("Voto (da 0 a 10):")),
                 (QStringList{QStringLiteral("9"), QStringLiteral("10")}));
        QCOMPARE(valuesAfter(lines, QStringLiteral("Tel. cellulare:")),
                 (QStringList{QStringLiteral("+39 333 1234567"), QStringLiteral("347 7654321")}));
        QStringList labels;
        for (int k = 0; k < 15; ++k) labels << lines[k + 1].section(QStringLiteral("  "), 0, 0);
        QStringList designed;
        for (const CardReport::Row& row : CardReport::rows()) designed << row.label;
        QCOMPARE(labels, designed);

        // The long feedback is cut at the value column's right edge, on its one line.
        const QStringList feedback = valuesAfter(lines, QStringLiteral("Feedback:"));
        QCOMPARE(feedback.size(), 1);
        // What is printed must be the beginning of the text itself, shorter than the whole but
        // longer than 100 characters. That rules out an added ellipsis and a column that is far
        // too narrow. F050 is looked for on the whole page, in case the tail were printed on
        // another line.
        QVERIFY(v.txtFeedback.startsWith(feedback.first()));
        QVERIFY(feedback.first().size() < v.txtFeedback.size());
        QVERIFY2(feedback.first().size() > 100, qPrintable(feedback.first()));
        QVERIFY(!PdfText::text(pdf).contains(QStringLiteral("F050")));
    }

    void aBlankRegisterPrintsEmptyValueBoxes() {
        openDialog(
            [] { return CardPrintValues::fromFields([](Campo) { return QString(); }, false); },
            [](TfrmStampaChiamata* screen) { screen->btnStampa->click(); });
        QCOMPARE(m_env->printed.size(), 1);
        const QStringList lines = PdfText::lines(m_env->printed.first());
        QCOMPARE(valuesAfter(lines, QStringLiteral("Da ricontattare:")), QStringList{"No"});
        // One empty string, not an empty list: the row is there and its value is blank. The time
        // below keeps the colon that joins its two empty pieces.
        QCOMPARE(valuesAfter(lines, QStringLiteral("Prodotto o servizio:")), QStringList{""});
        QCOMPARE(valuesAfter(lines, QStringLiteral("Ora sondaggio:")), QStringList{":"});
    }

    void annullaClosesWithoutTouchingThePrinter() {
        const int result = openDialog(
            sampleValues, [](TfrmStampaChiamata* screen) { screen->btnAnnulla->click(); });
        // The click on Annulla ends the dialog as Rejected, and the counter shows that no print
        // dialog was even asked for.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(m_env->printRequests, 0);
        QVERIFY(m_env->printed.isEmpty());
        QVERIFY(m_env->messages.isEmpty());
    }

    void aCancelledPrintDialogPrintsNothingAndClosesQuietly() {
        m_env->cancelPrint = true;
        // Set inside the hook, because the dialog exists only while openDialog() runs. Starting
        // from false, it also fails the test when the hook never ran.
        bool closed = false;
        openDialog(sampleValues, [&](TfrmStampaChiamata* screen) {
            screen->btnStampa->click();
            closed = !screen->isVisible();
        });
        QVERIFY(closed);
        // The request was made and then cancelled, so it counts although no PDF came of it.
        QCOMPARE(m_env->printRequests, 1);
        QVERIFY(m_env->printed.isEmpty());
        QVERIFY(m_env->messages.isEmpty());
    }

    void eachPrintSetsTheTextsAnew() {
        // One dialog object prints twice, through direct calls of btnStampaClick() and without
        // being opened. A text left over from the first print would show on the second sheet.
        TfrmStampaChiamata dialog(m_owner.get());
        dialog.values = sampleValues();
        dialog.btnStampaClick();
        CardPrintValues second = sampleValues();
        second.txtCliente = QStringLiteral("Neri Anna");
        second.txtRicontatta = QStringLiteral("No");
        dialog.values = second;
        // 61 seconds change both minute and second, from 11:28:08 to 11:29:09, so the footer
        // proves that the time is read at the print and not when the dialog is made.
        m_env->clockNow = m_env->clockNow.addSecs(61);
        dialog.btnStampaClick();
        QCOMPARE(m_env->printed.size(), 2);
        const QStringList lines = PdfText::lines(m_env->printed.last());
        QCOMPARE(valuesAfter(lines, QStringLiteral("Cognome e nome cliente:")),
                 QStringList{"Neri Anna"});
        QCOMPARE(valuesAfter(lines, QStringLiteral("Da ricontattare:")), QStringList{"No"});
        QCOMPARE(lines.last(),
                 QStringLiteral("Stampa eseguita in data 14/12/2026 alle ore 11:29:09"));
    }
};

QTEST_MAIN(TestCardPrint)
#include "tst_cardprint.moc"
