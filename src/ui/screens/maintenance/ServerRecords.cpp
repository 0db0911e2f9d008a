/*
 * Shows two tables for an archive on a server, the trail of operations on the left and the trash
 * on the right, and fills them from the archive on request. Each half depends on an operator
 * right: its controls are registered with OperatorSession, and refresh() reads only the halves the
 * operator has the right to. The buttons and refresh() share the same reading methods, which hand
 * a complete new set of rows to a model. Putting a card back changes the archive, so a signal
 * announces it and both halves are then refreshed.
 */
#include "ui/screens/maintenance/ServerRecords.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/archive/ArchiveOperator.h"
#include "core/record/DateText.h"
#include "core/rules/Formats.h"
#include "core/safety/SafetyTexts.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/OperatorSession.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

// The first entry of the operator list, meaning no filter by operator. btnMostraClick knows it by
// its index 0, not by this text.
const QString kEveryone = QStringLiteral("(tutti)");
const QString kNoTrashCard =
    QStringLiteral("Attenzione: selezionare nell'elenco la scheda da rimettere in archivio.");

// Used for the table cells and for the question in btnRimettiClick, so a moment reads the same in
// both: 5 March 2024 at 9:07:02 gives "05/03/2024 09:07:02". In Qt's format MM is the month and mm
// the minutes; an invalid moment gives an empty text.
QString when(const QDateTime& moment) {
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QTableView* recordsGrid(const QString& name, QAbstractItemModel* model, QWidget* parent) {
    QTableView* grid = gridView(name, parent);
    grid->setModel(model);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // btnRimettiClick asks for selectedRows(), which counts only rows selected across all their
    // columns, so a click has to take the whole row. Single selection makes the first row reported
    // there the only one.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    return grid;
}

QLineEdit* dateEdit(const QString& name, const QString& caption, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Ten characters are just enough for GG/MM/AAAA. Nothing is checked while typing;
    // btnMostraClick parses the text.
    edit->setMaxLength(10);
    edit->setFixedWidth(110);
    edit->setPlaceholderText(QStringLiteral("GG/MM/AAAA"));
    edit->setAccessibleName(caption);
    return edit;
}

QLabel* captionFor(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    // The buddy is what the letter after & acts on: Alt with that letter moves the focus to the
    // field.
    label->setBuddy(buddy);
    return label;
}

// Each column pairs a heading with a function that takes the cell's text from an entry; their
// order here is the order on the screen.
AuditTableModel* auditModel(QObject* parent) {
    return new AuditTableModel(
        {{QStringLiteral("Data e ora"), [](const AuditEntry& e) { return when(e.when); }},
         {QStringLiteral("Operatore"), [](const AuditEntry& e) { return e.role; }},
         {QStringLiteral("Postazione"), [](const AuditEntry& e) { return e.desk; }},
         {QStringLiteral("Operazione"), [](const AuditEntry& e) { return e.operation; }},
         {QStringLiteral("Schede"), [](const AuditEntry& e) { return ArchiveAudit::cardsText(e); }},
         {QStringLiteral("Dettagli"), [](const AuditEntry& e) { return e.details; }}},
        parent);
}

TrashTableModel* trashModel(QObject* parent) {
    return new TrashTableModel(
        {{QStringLiteral("Eliminata il"), [](const TrashedCard& c) { return when(c.deletedAt); }},
         {QStringLiteral("Da"), [](const TrashedCard& c) { return c.deletedBy; }},
         {QStringLiteral("Era la scheda"),
          [](const TrashedCard& c) { return QString::number(c.formerNumber); }},
         {QStringLiteral("Cliente"), [](const TrashedCard& c) { return GetField(c.card.Cliente); }},
         {QStringLiteral("Prodotto"),
          [](const TrashedCard& c) { return GetField(c.card.Prodotto); }}},
        parent);
}

}  // namespace

// The models are made before the two builders run, because the builders set them on the tables; as
// children of this widget they are deleted with it. Nothing is read here: the first rows come with
// refresh() or a button.
ServerRecords::ServerRecords(QWidget* parent)
    : QWidget(parent), m_audit(auditModel(this)), m_trash(trashModel(this)) {
    setObjectName(QStringLiteral("panServer"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The numbers are stretch factors: of the width to share out, about three fifths go to the
    // trail and two fifths to the trash.
    layout->addWidget(buildAudit(), 3);
    layout->addWidget(buildTrash(), 2);
    connect(btnMostra, &QPushButton::clicked, this, &ServerRecords::btnMostraClick);
    connect(btnCestino, &QPushButton::clicked, this, &ServerRecords::btnCestinoClick);
    connect(btnRimetti, &QPushButton::clicked, this, &ServerRecords::btnRimettiClick);
}

QWidget* ServerRecords::buildAudit() {
    auto* box = new QGroupBox(QStringLiteral(" Registro delle operazioni del server "), this);
    box->setObjectName(QStringLiteral("grpRegistro"));
    txtDal = dateEdit(QStringLiteral("txtDal"), QStringLiteral("Dal giorno"), box);
    txtAl = dateEdit(QStringLiteral("txtAl"), QStringLiteral("Al giorno"), box);
    cmbOperatore = new QComboBox(box);
    cmbOperatore->setObjectName(QStringLiteral("cmbOperatore"));
    cmbOperatore->setAccessibleName(QStringLiteral("Operatore"));
    cmbOperatore->addItem(kEveryone);
    btnMostra = textButton(QStringLiteral("btnMostra"), QStringLiteral("&Mostra"), box);
    tblRegistro = recordsGrid(QStringLiteral("tblRegistro"), m_audit, box);

    auto* filters = new QHBoxLayout;
    filters->addWidget(captionFor(QStringLiteral("&Dal:"), txtDal, box));
    filters->addWidget(txtDal);
    filters->addWidget(captionFor(QStringLiteral("A&l:"), txtAl, box));
    filters->addWidget(txtAl);
    filters->addWidget(captionFor(QStringLiteral("O&peratore:"), cmbOperatore, box));
    filters->addWidget(cmbOperatore, 1);
    filters->addWidget(btnMostra);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(filters);
    layout->addWidget(tblRegistro, 1);
    // The right is tied to each control by itself, not to the box, so a control added to this half
    // must join the list.
    for (QWidget* control :
         std::initializer_list<QWidget*>{txtDal, txtAl, cmbOperatore, btnMostra, tblRegistro})
        OperatorSession::allow(control, OperatorSession::Right::SeeAudit);
    return box;
}

QWidget* ServerRecords::buildTrash() {
    auto* box = new QGroupBox(QStringLiteral(" Cestino del server "), this);
    box->setObjectName(QStringLiteral("grpCestino"));
    tblCestino = recordsGrid(QStringLiteral("tblCestino"), m_trash, box);
    btnCestino = textButton(QStringLiteral("btnCestino"), QStringLiteral("&Aggiorna"), box);
    btnRimetti =
        textButton(QStringLiteral("btnRimetti"), QStringLiteral("Rimetti in a&rchivio"), box);
    auto* act = new QHBoxLayout;
    act->addWidget(btnCestino);
    act->addStretch();
    act->addWidget(btnRimetti);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(tblCestino, 1);
    layout->addLayout(act);
    // The trash depends on a different right from the trail, so one half can be on while the other
    // is off.
    for (QWidget* control : std::initializer_list<QWidget*>{tblCestino, btnCestino, btnRimetti})
        OperatorSession::allow(control, OperatorSession::Right::Erase);
    return box;
}

void ServerRecords::refresh() {
    if (OperatorSession::has(OperatorSession::Right::SeeAudit)) {
        try {
            // clear() also loses the choice, so its text is kept and looked up in the new list. In
            // a list that can't be edited, setCurrentText() ignores a text it doesn't find, so an
            // operator no longer listed gives way to the first entry, everyone. The same entry is
            // left when reading the operators fails.
            const QString chosen = cmbOperatore->currentText();
            cmbOperatore->clear();
            cmbOperatore->addItem(kEveryone);
            cmbOperatore->addItems(ArchiveAudit::operators(Files::archive()));
            cmbOperatore->setCurrentText(chosen);
        } catch (const ArchiveError&) {
            // The trail's own read below says why.
        }
        btnMostraClick();
    }
    if (OperatorSession::has(OperatorSession::Right::Erase)) btnCestinoClick();
}

// Builds a filter from the fields and reads the trail with it. A blank day leaves its end of the
// filter unset; a text that is not a date stops the request before the archive is read, and the
// rows already shown stay.
void ServerRecords::btnMostraClick() {
    AuditFilter filter;
    // Ties each field to the filter member it fills, so both days pass the same checks; the first
    // wrong one gets the message and the focus.
    for (auto [edit, day] : {std::pair{txtDal, &filter.from}, std::pair{txtAl, &filter.to}}) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty()) continue;
        const std::optional<QDate> parsed = DateText::parse(text);
        if (!parsed) {
            env().messages->typed(window(), MessageKind::Warning, SafetyTexts::noSuchDate(text));
            edit->setFocus(Qt::OtherFocusReason);
            return;
        }
        *day = *parsed;
    }
    // Index 0 is everyone and -1 would be no entry at all, so only a real operator sets the role.
    if (cmbOperatore->currentIndex() > 0) filter.role = cmbOperatore->currentText();
    // A refusal is caught ahead of the general archive error, so that the operator reads that the
    // operation is not allowed and not the text of a failure.
    try {
        m_audit->setRows(ArchiveAudit::read(Files::archive(), filter));
    } catch (const ArchiveNotAllowed&) {
        env().messages->typed(window(), MessageKind::Error, SafetyTexts::kNotAllowed);
    } catch (const ArchiveError& failure) {
        env().messages->typed(window(), MessageKind::Error, Messages::archiveFailure(failure));
    }
}

void ServerRecords::btnCestinoClick() {
    try {
        // An exception from list() comes before setRows(), so after a failure the former rows stay
        // in the table.
        m_trash->setRows(ArchiveTrash::list(Files::archive()));
    } catch (const ArchiveNotAllowed&) {
        env().messages->typed(window(), MessageKind::Error, SafetyTexts::kNotAllowed);
    } catch (const ArchiveError& failure) {
        env().messages->typed(window(), MessageKind::Error, Messages::archiveFailure(failure));
    }
}

// Puts the selected card back by its id once the operator confirms. A refusal or a failure returns
// early, so archiveChanged is sent only for a card that did come back.
void ServerRecords::btnRimettiClick() {
    const QModelIndexList chosen = tblCestino->selectionModel()->selectedRows(0);
    if (chosen.isEmpty()) {
        env().messages->typed(window(), MessageKind::Warning, kNoTrashCard);
        return;
    }
    // The table shows the model directly, with no sorting proxy between them, so the selected row
    // number is also the model's.
    const TrashedCard& card = m_trash->rowAt(chosen.first().row());
    const QString question = QStringLiteral("Rimettere in archivio la scheda %1 eliminata il %2?")
                                 .arg(card.formerNumber)
                                 .arg(when(card.deletedAt));
    if (!env().messages->typed(window(), MessageKind::Confirmation, question)) return;
    qint32 number = 0;
    try {
        number = ArchiveTrash::putBack(Files::archive(), card.id);
    } catch (const ArchiveNotAllowed&) {
        env().messages->typed(window(), MessageKind::Error, SafetyTexts::kNotAllowed);
        return;
    } catch (const ArchiveError& failure) {
        env().messages->typed(window(), MessageKind::Error, Messages::archiveFailure(failure));
        return;
    }
    // The trash model gets new rows in refresh(), so `card` must not be used from here on; the
    // closing message needs only `number`.
    emit archiveChanged();
    refresh();
    env().messages->typed(
        window(), MessageKind::Information,
        QStringLiteral("La scheda è tornata in archivio con il numero %1.").arg(number));
}
