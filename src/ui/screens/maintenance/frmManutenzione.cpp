/*
 * Lays out the window for erasing a customer's data, restoring a backup and applying a retention
 * date, and carries those jobs out. The three handlers that change the archive take the same path:
 * check the input, ask for confirmation, work inside run(), then bring the lists up to date and
 * report. run() turns the core's exceptions into messages, so a handler simply stops when it
 * returns false. The models m_found and m_backups feed the two lists; a change can make both
 * stale, so they are reloaded or emptied after it. The builders create the widgets and must run
 * before anything is connected or filled.
 */
#include "ui/screens/maintenance/frmManutenzione.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/archive/CardStore.h"
#include "core/help/HelpTopics.h"
#include "core/record/DateText.h"
#include "core/rules/Formats.h"
#include "core/safety/Backups.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/maintenance/ServerRecords.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OperatorSession.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

constexpr QSize kScreenSize(900, 680);

const QString kNoSearch = QStringLiteral("Indicare cognome e nome del cliente e premere Trova.");
const QString kNoBackup =
    QStringLiteral("Attenzione: selezionare nell'elenco la copia di sicurezza da ripristinare.");
const QString kNoDate =
    QStringLiteral("Attenzione: indicare la data nel formato GG/MM/AAAA (per esempio 01/01/2024).");

// "1 scheda", "3 schede".
QString cards(qint64 count) {
    // Only 1 takes the singular, so 0 would read "0 schede"; foundText and changedText answer zero
    // with a sentence of their own before they get here.
    return QString::number(count) +
           (count == 1 ? QStringLiteral(" scheda") : QStringLiteral(" schede"));
}

// The verb has to agree with the noun that cards() picks: 1 gives "Trovata 1 scheda del cliente.",
// 3 gives "Trovate 3 schede del cliente."
QString foundText(qint64 count) {
    if (count == 0) return QStringLiteral("Nessuna scheda del cliente in archivio.");
    return (count == 1 ? QStringLiteral("Trovata ") : QStringLiteral("Trovate ")) + cards(count) +
           QStringLiteral(" del cliente.");
}

// Shared by the customer and the retention handlers. Zero is a normal outcome, not a failure, and
// says that the archive was left as it was; 1 gives "È stata resa anonima 1 scheda."
QString changedText(qint64 count) {
    if (count == 0)
        return QStringLiteral(
            "Nessuna scheda da rendere anonima: l'archivio non è "
            "stato modificato.");
    return (count == 1 ? QStringLiteral("È stata resa anonima ")
                       : QStringLiteral("Sono state rese anonime ")) +
           cards(count) + u'.';
}

QGroupBox* section(const QString& name, const QString& title, QWidget* parent) {
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    return box;
}

}  // namespace

// The models are created in the initialiser list because the section builders attach them to their
// views. They are children of the screen and are deleted with it.
TfrmManutenzione::TfrmManutenzione(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmManutenzione"),
                   QStringLiteral(" Valutiva - Manutenzione archivio"), owner, Placement::Screen,
                   kScreenSize),
      m_found(new QStandardItemModel(this)),
      m_backups(new QStandardItemModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    // Decides the layout once, when the screen is built: with a server the customer section gives
    // up some of its stretch (2 instead of 3) to make room for the server panel.
    const bool server = SurveyArchive::isServerLocation(Files::archive());
    layout->addWidget(buildCustomerSection(), server ? 2 : 3);
    layout->addWidget(buildBackupSection(), 2);
    // Created for a local archive too, so the pointer is valid either way; it is then hidden,
    // which takes it out of the layout, and is not refreshed below.
    panServer = new ServerRecords(this);
    layout->addWidget(panServer, 3);
    panServer->setVisible(server);
    layout->addWidget(buildRetentionSection());

    btnGuida = textButton(QStringLiteral("btnGuida"), QStringLiteral("Guida"), this);
    btnChiudi = textButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnGuida);
    // This builder connects its own button, which is why the connections below leave it out.
    bottom->addWidget(buildImportButton());
    bottom->addStretch();
    bottom->addWidget(btnChiudi);
    layout->addLayout(bottom);

    // The button and field pointers have no value until the builders and the textButton calls
    // above have run, so the connections have to follow them.
    connect(btnTrova, &QPushButton::clicked, this, &TfrmManutenzione::btnTrovaClick);
    connect(txtCliente, &QLineEdit::returnPressed, this, &TfrmManutenzione::btnTrovaClick);
    // A new name makes the cards found for the old one no longer the ones to change.
    connect(txtCliente, &QLineEdit::textEdited, this, &TfrmManutenzione::clearFound);
    // This button does not depend on a search having been made: its handler reads the name from
    // the field again.
    connect(btnAnonimizza, &QPushButton::clicked, this, &TfrmManutenzione::btnAnonimizzaClick);
    connect(btnRipristina, &QPushButton::clicked, this, &TfrmManutenzione::btnRipristinaClick);
    connect(btnConserva, &QPushButton::clicked, this, &TfrmManutenzione::btnConservaClick);
    connect(btnGuida, &QPushButton::clicked, this, &TfrmManutenzione::btnGuidaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);

    // What the operator signed in at a server may not do stays visible, off, saying why.
    for (QPushButton* change : {btnAnonimizza, btnRipristina, btnConserva})
        OperatorSession::allow(change, OperatorSession::Right::Erase);

    // Filling comes last: clearFound writes to lblTrovate and listBackups resizes the columns of
    // tblBackup, both made by the builders.
    clearFound();
    listBackups();
    if (server) panServer->refresh();
}

QWidget* TfrmManutenzione::buildCustomerSection() {
    QGroupBox* box = section(QStringLiteral("grpCliente"),
                             QStringLiteral(" Cancellazione dei dati di un cliente "), this);
    txtCliente = new QLineEdit(box);
    txtCliente->setObjectName(QStringLiteral("txtCliente"));
    txtCliente->setMaxLength(50);
    txtCliente->setAccessibleName(QStringLiteral("Cognome e nome del cliente"));
    btnTrova = textButton(QStringLiteral("btnTrova"), QStringLiteral("Trova"), box);
    lblTrovate = new QLabel(box);
    lblTrovate->setObjectName(QStringLiteral("lblTrovate"));
    lstSchede = new QListView(box);
    lstSchede->setObjectName(QStringLiteral("lstSchede"));
    lstSchede->setModel(m_found);
    lstSchede->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The list is there to be read. The change applies to every card of the customer named in the
    // field, so a selectable row would wrongly suggest choosing single cards.
    lstSchede->setSelectionMode(QAbstractItemView::NoSelection);
    chkTesti = new QCheckBox(QStringLiteral("Cancella anche Feedback e Note"), box);
    chkTesti->setObjectName(QStringLiteral("chkTesti"));
    btnAnonimizza =
        textButton(QStringLiteral("btnAnonimizza"), QStringLiteral("Rendi anonime"), box);

    auto* find = new QHBoxLayout;
    find->addWidget(new QLabel(QStringLiteral("Cognome e nome:"), box));
    find->addWidget(txtCliente, 1);
    find->addWidget(btnTrova);
    auto* act = new QHBoxLayout;
    act->addWidget(chkTesti);
    act->addStretch();
    act->addWidget(btnAnonimizza);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(find);
    layout->addWidget(lblTrovate);
    layout->addWidget(lstSchede, 1);
    layout->addLayout(act);
    return box;
}

QWidget* TfrmManutenzione::buildBackupSection() {
    QGroupBox* box =
        section(QStringLiteral("grpBackup"), QStringLiteral(" Copie di sicurezza "), this);
    // Sets the labels once and gives the model its three columns. listBackups removes rows only,
    // so they survive each reload.
    m_backups->setHorizontalHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Dimensione"), QStringLiteral("File")});
    tblBackup = gridView(QStringLiteral("tblBackup"), box);
    tblBackup->setModel(m_backups);
    tblBackup->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Whole rows, one at a time: btnRipristinaClick asks for the selected rows and takes the
    // first, so there must be no more than one to choose from.
    tblBackup->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblBackup->setSelectionMode(QAbstractItemView::SingleSelection);
    tblBackup->verticalHeader()->hide();
    tblBackup->horizontalHeader()->setStretchLastSection(true);
    btnRipristina = textButton(QStringLiteral("btnRipristina"), QStringLiteral("Ripristina"), box);

    auto* act = new QHBoxLayout;
    // A server's archive is never copied to the desks: its backups are the administrator's.
    const QString made =
        SurveyArchive::isServerLocation(Files::archive())
            ? QStringLiteral(
                  "Le postazioni non fanno copie dell'archivio del server: le copie "
                  "dell'intero archivio le fa l'amministratore, e quelle nella "
                  "cartella Backup del programma si possono ripristinare.")
            : QStringLiteral(
                  "Una copia al giorno, prima della prima modifica, e una prima di "
                  "ogni eliminazione, cancellazione e ripristino.");
    auto* lblCopie = new QLabel(made, box);
    lblCopie->setObjectName(QStringLiteral("lblCopie"));
    lblCopie->setWordWrap(true);
    act->addWidget(lblCopie, 1);
    act->addWidget(btnRipristina);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(tblBackup, 1);
    layout->addLayout(act);
    return box;
}

QWidget* TfrmManutenzione::buildRetentionSection() {
    QGroupBox* box = section(QStringLiteral("grpConservazione"),
                             QStringLiteral(" Periodo di conservazione "), this);
    txtDataLimite = new QLineEdit(box);
    txtDataLimite->setObjectName(QStringLiteral("txtDataLimite"));
    // Ten characters are exactly a full date such as 01/01/2024.
    txtDataLimite->setMaxLength(10);
    txtDataLimite->setFixedWidth(110);
    txtDataLimite->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
    txtDataLimite->setAccessibleName(QStringLiteral("Data limite"));
    chkTestiConservazione = new QCheckBox(QStringLiteral("Cancella anche Feedback e Note"), box);
    chkTestiConservazione->setObjectName(QStringLiteral("chkTestiConservazione"));
    btnConserva = textButton(QStringLiteral("btnConserva"), QStringLiteral("Rendi anonime"), box);

    auto* row = new QHBoxLayout;
    row->addWidget(
        new QLabel(QStringLiteral("Rendi anonime le schede dei sondaggi anteriori al:"), box));
    row->addWidget(txtDataLimite);
    row->addSpacing(12);
    row->addWidget(chkTestiConservazione);
    row->addStretch();
    row->addWidget(btnConserva);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(row);
    return box;
}

// Returns the customer section to its state before a search. Used when the cards listed may no
// longer match the name or the archive: after an edit of the name, a restore or a retention run.
void TfrmManutenzione::clearFound() {
    m_found->clear();
    lblTrovate->setText(kNoSearch);
}

// Reads the cards one by one through a single CardStore and can throw ArchiveError, so callers
// keep it inside run(). An empty list of numbers leaves the view empty and the label saying that
// no card was found.
void TfrmManutenzione::showFound(const QList<qint32>& numbers) {
    m_found->clear();
    const CardStore store(Files::archive());
    for (qint32 number : numbers) {
        const StoredCard card = store.read(number);
        // The number is filled in first, then the four texts in one call. That call replaces %2 to
        // %5 in a single pass, so a customer or product containing something like "%4" is shown as
        // written; chained arg() calls would take it for a placeholder.
        auto* item = new QStandardItem(
            QStringLiteral("Scheda %1  -  %2 %3  -  %4  -  %5")
                .arg(number)
                .arg(GetField(card.record.DataRit), GetField(card.record.OraRit),
                     GetField(card.record.Cliente), GetField(card.record.Prodotto)));
        item->setData(number, Qt::UserRole);
        m_found->appendRow(item);
    }
    lblTrovate->setText(foundText(numbers.size()));
}

void TfrmManutenzione::listBackups() {
    // Removes the rows instead of calling clear(), which would drop the column headers as well.
    m_backups->removeRows(0, m_backups->rowCount());
    const QLocale locale(QLocale::Italian);
    for (const Backups::Entry& entry : Backups::list(Files::safetyContext().backupBase())) {
        // A daily copy is identified by its date alone; the others can be several in one day, so
        // they also show the time. The restore question quotes this same text.
        const QString made = entry.daily
                                 ? Formats::date(entry.made.date())
                                 : Formats::date(entry.made.date()) + u' ' +
                                       entry.made.time().toString(QStringLiteral("HH:mm:ss"));
        // Sizes are in units of 1024 with one decimal, in Italian notation: 1536 bytes reads "1,5
        // kB".
        QList<QStandardItem*> row = {new QStandardItem(made),
                                     new QStandardItem(locale.formattedDataSize(
                                         entry.bytes, 1, QLocale::DataSizeTraditionalFormat)),
                                     new QStandardItem(entry.fileName)};
        // The full path travels with the first column, where btnRipristinaClick reads it back; the
        // File column shows only the name.
        row.first()->setData(entry.path, Qt::UserRole);
        m_backups->appendRow(row);
    }
    tblBackup->resizeColumnsToContents();
}

// Runs the operation under a wait cursor and catches the two kinds of failure the core reports.
// Being a template defined in this source file, it can be used only by the handlers here; a call
// from another source file would not link.
template <typename Operation>
bool TfrmManutenzione::run(Operation&& operation) {
    try {
        // Override cursors are stacked, so each one set needs one restore. Success and both
        // handlers each do it once, and the handlers do it before their message, which would
        // otherwise appear under the wait cursor.
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        operation();
        QGuiApplication::restoreOverrideCursor();
        return true;
    } catch (const MaintenanceError& failure) {
        QGuiApplication::restoreOverrideCursor();
        env().messages->typed(this, MessageKind::Error, failure.message());
    } catch (const ArchiveError& failure) {
        // An ArchiveError has its text made by Messages::archiveFailure, while a MaintenanceError
        // above brings its own.
        QGuiApplication::restoreOverrideCursor();
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
    }
    return false;
}

void TfrmManutenzione::btnTrovaClick() {
    // Trimming serves only to detect a blank field. The name goes to the core as typed, here and
    // in btnAnonimizzaClick, so both look for the same text.
    const QString name = txtCliente->text();
    if (name.trimmed().isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, SafetyTexts::kNoCustomer);
        txtCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The search and the reading of the cards share one run(), so a failure in either is reported
    // the same way.
    run([&] { showFound(Maintenance::findCustomer(Files::archive(), name)); });
}

void TfrmManutenzione::btnAnonimizzaClick() {
    const QString name = txtCliente->text();
    // Checked again because this button can be pressed without a search, with the field still
    // blank.
    if (name.trimmed().isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, SafetyTexts::kNoCustomer);
        txtCliente->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString question =
        QStringLiteral("Rendere anonime le schede del cliente \"%1\"?\n\n").arg(name.trimmed()) +
        (chkTesti->isChecked()
             ? QStringLiteral("Cliente, telefono, e-mail, feedback e note saranno cancellati "
                              "definitivamente.")
             : QStringLiteral("Cliente, telefono ed e-mail saranno cancellati definitivamente."));
    // Refusing leaves here, before the archive or the lists have been touched.
    if (!env().messages->typed(this, MessageKind::Confirmation, question)) return;
    // Declared outside the lambda, which fills it by reference; it is read only after run() has
    // returned true.
    Maintenance::Outcome outcome;
    if (!run([&] {
            outcome =
                Maintenance::anonymiseCustomer(Files::safetyContext(), name, chkTesti->isChecked());
            // Searches again after the change, so the list shows what the archive now holds under
            // that name instead of the cards found earlier.
            showFound(Maintenance::findCustomer(Files::archive(), name));
        }))
        return;
    // The operation is preceded by a backup of its own, which the list should now show.
    listBackups();
    env().messages->typed(this, MessageKind::Information, changedText(outcome.cards.size()));
}

void TfrmManutenzione::btnRipristinaClick() {
    // Asks for column 0 because that cell holds both values needed: the path under UserRole and
    // the date shown to the user.
    const QModelIndexList chosen = tblBackup->selectionModel()->selectedRows(0);
    if (chosen.isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, kNoBackup);
        return;
    }
    const QString path = chosen.first().data(Qt::UserRole).toString();
    const QString question =
        QStringLiteral(
            "Ripristinare la copia di sicurezza del %1?\n\n"
            "Le schede salvate dopo di essa andranno perse; dell'archivio attuale "
            "sarà fatta prima una copia di sicurezza.")
            .arg(chosen.first().data().toString());
    if (!env().messages->typed(this, MessageKind::Confirmation, question)) return;
    Maintenance::Outcome outcome;
    if (!run([&] { outcome = Maintenance::restore(Files::safetyContext(), path); })) return;
    // The restore first copies the current archive, so there may be a new backup to list; the
    // cards found came from the replaced archive and are dropped.
    listBackups();
    clearFound();
    // The two extra paragraphs appear only when their figure is above zero, so an ordinary restore
    // reports just what the archive holds.
    env().messages->typed(
        this, MessageKind::Information,
        QStringLiteral("La copia di sicurezza è stata ripristinata: l'archivio ") +
            SafetyTexts::holds(outcome.count) + u'.' +
            (outcome.erasedAgain > 0
                 ? QStringLiteral("\n\n") + SafetyTexts::madeAnonymousAgain(outcome.erasedAgain)
                 : QString()) +
            (outcome.partialBytes > 0
                 ? QStringLiteral("\n\n") + SafetyTexts::partialCardRestored(outcome.partialBytes)
                 : QString()));
}

void TfrmManutenzione::btnConservaClick() {
    const QString text = txtDataLimite->text().trimmed();
    if (text.isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, kNoDate);
        txtDataLimite->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Text that is no date gives an empty optional and a message quoting it; from here on the day
    // can be dereferenced.
    const std::optional<QDate> day = DateText::parse(text);
    if (!day) {
        env().messages->typed(this, MessageKind::Warning, SafetyTexts::noSuchDate(text));
        txtDataLimite->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Shows the day as parsed and formatted again, not the text typed, so the user confirms the
    // date that will really be applied.
    const QString question =
        QStringLiteral(
            "Rendere anonime tutte le schede dei sondaggi anteriori al %1?\n\n"
            "Saranno eliminate anche le copie di sicurezza anteriori a quel giorno.")
            .arg(Formats::date(*day));
    if (!env().messages->typed(this, MessageKind::Confirmation, question)) return;
    Maintenance::Outcome outcome;
    if (!run([&] {
            outcome = Maintenance::anonymiseBefore(Files::safetyContext(), *day,
                                                   chkTestiConservazione->isChecked());
        }))
        return;
    // The backups older than the day go too, as the question warns, so the list is read again. The
    // cards found may be among those just made anonymous, so that search is cleared.
    listBackups();
    clearFound();
    env().messages->typed(this, MessageKind::Information, changedText(outcome.cards.size()));
}

void TfrmManutenzione::btnGuidaClick() {
    links().openHelp(this, HelpTopics::maintenance());
}
