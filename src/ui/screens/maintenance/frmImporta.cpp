/*
 * Takes the operator through an import of cards from a .csv or .xlsx file: read the headings,
 * choose a column for each field, preview, confirm. Each step unlocks the next, and changing an
 * earlier choice drops the preview, so that what is confirmed is what was previewed. That state is
 * in m_headers, m_preview and m_previewed; showHeaders() and dropPreview() take it back.
 * CardImport reads, checks and writes, and the click methods turn its exceptions into messages.
 */
#include "ui/screens/maintenance/frmImporta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/help/HelpTopics.h"
#include "core/safety/MaintenanceError.h"
#include "ui/screens/ScreenLinks.h"
#include "ui/screens/maintenance/ImportProblemsModel.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/TextButton.h"
#include "ui/widgets/Widgets.h"

namespace {

constexpr QSize kScreenSize(900, 700);

// Stands for a field that takes nothing from the file. The code never compares this text: the
// entry is known by its data, -1.
const QString kNoColumn = QStringLiteral("(nessuna)");
const QString kNoFile =
    QStringLiteral("Attenzione: indicare il file da importare (.csv o .xlsx) e premere Leggi.");
const QString kNoPreview = QStringLiteral(
    "Scegliere le colonne e premere Anteprima: nessuna scheda è scritta prima della conferma.");

QString countsText(const CardImport::Report& report) {
    QString text = QStringLiteral(
                       "Righe lette: %1. Da importare: %2. Rifiutate: %3. Già "
                       "presenti: %4.")
                       .arg(report.rows)
                       .arg(report.accepted)
                       .arg(report.refused)
                       .arg(report.present);
    // The report may list fewer problems than there are refused rows, and only then is the
    // sentence added: with 350 refused and 200 listed it says that the first 200 are shown, with
    // 40 and 40 it says nothing.
    if (report.refused > qint64(report.problems.size()))
        text += QStringLiteral(" Sono elencate le prime %1 righe rifiutate.")
                    .arg(report.problems.size());
    return text;
}

}  // namespace

// The problems model comes first because buildPreviewSection() sets it on the table, and the
// signals are connected once the three sections have made their controls. The closing
// showHeaders({}) puts the form in its state without a file: no columns to choose, no preview, no
// import.
TfrmImporta::TfrmImporta(QWidget* owner)
    : PerUseScreen(QStringLiteral("frmImporta"), QStringLiteral(" Valutiva - Importa schede"),
                   owner, Placement::Screen, kScreenSize),
      m_problems(importProblemsModel(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->setSpacing(10);
    layout->addWidget(buildFileSection());
    layout->addWidget(buildColumnSection());
    layout->addWidget(buildPreviewSection(), 1);

    btnGuida = textButton(QStringLiteral("btnGuida"), QStringLiteral("Guida"), this);
    btnChiudi = textButton(QStringLiteral("btnChiudi"), QStringLiteral("Chiudi"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnGuida);
    bottom->addStretch();
    bottom->addWidget(btnChiudi);
    layout->addLayout(bottom);

    connect(btnSfoglia, &QPushButton::clicked, this, &TfrmImporta::btnSfogliaClick);
    connect(btnLeggi, &QPushButton::clicked, this, &TfrmImporta::btnLeggiClick);
    connect(txtFile, &QLineEdit::returnPressed, this, &TfrmImporta::btnLeggiClick);
    connect(txtFoglio, &QLineEdit::returnPressed, this, &TfrmImporta::btnLeggiClick);
    // The headings on the form belong to the file and sheet read before, so typing another name
    // takes them away. textEdited answers to typing only, not to setText(), so a path set by
    // btnSfogliaClick does not pass here.
    connect(txtFile, &QLineEdit::textEdited, this, [this] { showHeaders({}); });
    connect(txtFoglio, &QLineEdit::textEdited, this, [this] { showHeaders({}); });
    // After a change of column, or of the tick below, the counts on the screen would no longer be
    // those of the form, so the preview goes.
    for (QComboBox* box : cboColonna)
        connect(box, &QComboBox::currentIndexChanged, this, &TfrmImporta::dropPreview);
    connect(chkPresenti, &QCheckBox::toggled, this, &TfrmImporta::dropPreview);
    connect(btnAnteprima, &QPushButton::clicked, this, &TfrmImporta::btnAnteprimaClick);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmImporta::btnImportaClick);
    connect(btnGuida, &QPushButton::clicked, this, &TfrmImporta::btnGuidaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::reject);
    showHeaders({});
}

QWidget* TfrmImporta::buildFileSection() {
    auto* box = new QGroupBox(QStringLiteral(" File da importare "), this);
    box->setObjectName(QStringLiteral("grpFile"));
    txtFile = new QLineEdit(box);
    txtFile->setObjectName(QStringLiteral("txtFile"));
    txtFile->setAccessibleName(QStringLiteral("File da importare"));
    btnSfoglia = textButton(QStringLiteral("btnSfoglia"), QStringLiteral("Sfoglia..."), box);
    txtFoglio = new QLineEdit(box);
    txtFoglio->setObjectName(QStringLiteral("txtFoglio"));
    txtFoglio->setAccessibleName(QStringLiteral("Foglio della cartella di lavoro"));
    txtFoglio->setPlaceholderText(QStringLiteral("il primo"));
    txtFoglio->setFixedWidth(180);
    btnLeggi = textButton(QStringLiteral("btnLeggi"), QStringLiteral("Leggi"), box);

    auto* fileLabel = new QLabel(QStringLiteral("&File:"), box);
    fileLabel->setBuddy(txtFile);
    // Gives a screen reader the caption without the & mark and the colon.
    fileLabel->setAccessibleName(QStringLiteral("File"));
    auto* sheetLabel = new QLabel(QStringLiteral("F&oglio (.xlsx):"), box);
    sheetLabel->setBuddy(txtFoglio);
    sheetLabel->setAccessibleName(QStringLiteral("Foglio (.xlsx)"));
    auto* row = new QHBoxLayout(box);
    row->addWidget(fileLabel);
    row->addWidget(txtFile, 1);
    row->addWidget(btnSfoglia);
    row->addSpacing(12);
    row->addWidget(sheetLabel);
    row->addWidget(txtFoglio);
    row->addWidget(btnLeggi);
    return box;
}

QWidget* TfrmImporta::buildColumnSection() {
    auto* box = new QGroupBox(
        QStringLiteral(" Colonna del file per ogni campo della scheda (* necessario) "), this);
    box->setObjectName(QStringLiteral("grpColonne"));
    auto* grid = new QGridLayout(box);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    // Rounded up, so that an odd count puts the extra field on the left: 13 fields would give 7
    // rows, with seven fields on the left and six on the right.
    constexpr int kRows = (CardImport::kFieldCount + 1) / 2;
    for (int f = 0; f < CardImport::kFieldCount; ++f) {
        const CardImport::ImportField& field = CardImport::kFields[std::size_t(f)];
        const QString caption =
            QString::fromUtf8(field.caption) + (field.required ? QStringLiteral(" *") : QString());
        auto* combo = new QComboBox(box);
        combo->setObjectName(QStringLiteral("cbo") + CardImport::fieldKey(f));
        combo->setAccessibleName(caption);
        auto* label = new QLabel(caption + u':', box);
        label->setBuddy(combo);
        label->setAccessibleName(caption);
        cboColonna[std::size_t(f)] = combo;
        // Down the first column, then the second: the order of the exports' columns.
        const int row = f % kRows;
        // Labels go in grid columns 0 and 2, each with its list in the next one. With 7 rows,
        // field 8 would go to row 1, its label in column 2 and its list in column 3.
        const int column = (f / kRows) * 2;
        grid->addWidget(label, row, column);
        grid->addWidget(combo, row, column + 1);
    }
    // Only the columns with the lists take up spare width; the labels keep their own.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    return box;
}

QWidget* TfrmImporta::buildPreviewSection() {
    auto* box = new QGroupBox(QStringLiteral(" Anteprima "), this);
    box->setObjectName(QStringLiteral("grpAnteprima"));
    chkPresenti = new QCheckBox(QStringLiteral("Importa anche le schede già presenti"), box);
    chkPresenti->setObjectName(QStringLiteral("chkPresenti"));
    btnAnteprima = textButton(QStringLiteral("btnAnteprima"), QStringLiteral("Anteprima"), box);
    lblConteggi = new QLabel(box);
    lblConteggi->setObjectName(QStringLiteral("lblConteggi"));
    lblConteggi->setWordWrap(true);
    tblRifiutate = gridView(QStringLiteral("tblRifiutate"), box);
    tblRifiutate->setModel(m_problems);
    tblRifiutate->setAccessibleName(QStringLiteral("Righe rifiutate"));
    tblRifiutate->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblRifiutate->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblRifiutate->setSelectionMode(QAbstractItemView::SingleSelection);
    tblRifiutate->verticalHeader()->hide();
    tblRifiutate->horizontalHeader()->setStretchLastSection(true);
    tblRifiutate->setColumnWidth(0, 70);
    tblRifiutate->setColumnWidth(1, 200);
    btnImporta = textButton(QStringLiteral("btnImporta"), QStringLiteral("Importa"), box);

    auto* top = new QHBoxLayout;
    top->addWidget(chkPresenti);
    top->addStretch();
    top->addWidget(btnAnteprima);
    auto* act = new QHBoxLayout;
    act->addWidget(lblConteggi, 1);
    act->addWidget(btnImporta);
    auto* layout = new QVBoxLayout(box);
    layout->addLayout(top);
    layout->addWidget(tblRifiutate, 1);
    layout->addLayout(act);
    return box;
}

// Refills the list of each field with the given headings and selects the proposed column. Called
// with no headings it undoes a reading: the lists hold only the empty entry and are disabled, and
// the preview can't be asked for.
void TfrmImporta::showHeaders(const QStringList& headers) {
    m_headers = headers;
    const CardImport::ColumnChoice proposed = CardImport::proposeColumns(headers);
    for (int f = 0; f < CardImport::kFieldCount; ++f) {
        QComboBox* box = cboColonna[std::size_t(f)];
        // Clearing and filling a list changes its current index, and each change would call
        // dropPreview(). The signals are held back here and the preview is dropped once, after the
        // loop.
        const QSignalBlocker quiet(box);
        box->clear();
        // Each entry carries its column as data, counted from 0, with -1 for none, while the text
        // counts from 1: the third heading is shown with "3." and carries 2. Two columns with the
        // same heading can thus be told apart.
        box->addItem(kNoColumn, -1);
        for (int h = 0; h < headers.size(); ++h)
            box->addItem(QStringLiteral("%1. %2").arg(h + 1).arg(headers[h]), h);
        // The empty entry is at position 0, so column n is at n + 1, and a proposal of -1 selects
        // the empty entry.
        box->setCurrentIndex(proposed.column[std::size_t(f)] + 1);
        box->setEnabled(!headers.isEmpty());
    }
    dropPreview();
}

// Takes a copy of what the form says now. The copy matters: btnAnteprimaClick keeps it beside the
// report, and the import works from it instead of reading the fields again.
CardImport::Source TfrmImporta::source() const {
    CardImport::Source s;
    s.path = txtFile->text().trimmed();
    s.sheet = txtFoglio->text().trimmed();
    for (int f = 0; f < CardImport::kFieldCount; ++f)
        s.columns.column[std::size_t(f)] = cboColonna[std::size_t(f)]->currentData().toInt();
    s.importPresent = chkPresenti->isChecked();
    return s;
}

// Goes back to the state before a preview but keeps the headings and the chosen columns, so a new
// preview can be asked for at once. Whatever changes the file, the sheet, a column or the tick has
// to end here, or an outdated preview could be confirmed.
void TfrmImporta::dropPreview() {
    m_preview.reset();
    m_problems->setRows({});
    lblConteggi->setText(kNoPreview);
    btnImporta->setEnabled(false);
    btnAnteprima->setEnabled(!m_headers.isEmpty());
}

void TfrmImporta::btnSfogliaClick() {
    const QString chosen = env().files->openFileName(
        this, QStringLiteral(" Importa schede"), QFileInfo(Files::archive()).absolutePath(),
        QStringLiteral("Schede da importare (*.csv *.xlsx)"));
    // With no file chosen the form keeps its file, columns and preview.
    if (chosen.isEmpty()) return;
    txtFile->setText(QDir::toNativeSeparators(chosen));
    // setText() above does not raise textEdited, so this reading is what replaces the former
    // file's headings.
    btnLeggiClick();
}

// Gets the headings for the file and sheet on the form. It runs from the button, from Enter in
// either field and after a file is picked, so the path is checked here and not by the callers.
void TfrmImporta::btnLeggiClick() {
    const QString path = txtFile->text().trimmed();
    if (path.isEmpty()) {
        env().messages->typed(this, MessageKind::Warning, kNoFile);
        txtFile->setFocus(Qt::OtherFocusReason);
        return;
    }
    try {
        showHeaders(CardImport::readHeaders(path, txtFoglio->text().trimmed()));
    } catch (const CardImport::ReadError& failure) {
        // Takes the former file's columns away before the message, so that they can't be used with
        // a path that failed to read.
        showHeaders({});
        env().messages->typed(this, MessageKind::Error, failure.message());
        txtFile->setFocus(Qt::OtherFocusReason);
        return;
    }
    cboColonna[0]->setFocus(Qt::OtherFocusReason);
}

// Checks the chosen columns, asks CardImport for a preview and keeps the report together with the
// source it was made from. The two are a pair: btnImportaClick passes both on, so they must come
// from the same run.
void TfrmImporta::btnAnteprimaClick() {
    const CardImport::Source chosen = source();
    const QStringList missing = CardImport::missingRequired(chosen.columns);
    if (!missing.isEmpty()) {
        env().messages->typed(this, MessageKind::Warning,
                              QStringLiteral("Attenzione: scegliere la colonna del file per ") +
                                  missing.join(QStringLiteral(", ")) + u'.');
        // The message names all the missing fields; the focus goes to the first of them, in the
        // order of kFields.
        for (int f = 0; f < CardImport::kFieldCount; ++f) {
            if (CardImport::kFields[std::size_t(f)].required &&
                chosen.columns.column[std::size_t(f)] < 0) {
                cboColonna[std::size_t(f)]->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
        return;
    }
    try {
        // Destroyed on leaving the try block, so the progress is gone before a handler below shows
        // its message.
        const auto progress = env().progress->start(this, QStringLiteral("Lettura del file..."));
        CardImport::Report report = CardImport::preview(chosen, Files::archive(), progress.get());
        lblConteggi->setText(countsText(report));
        m_problems->setRows(
            QList<CardImport::RowProblem>(report.problems.begin(), report.problems.end()));
        // Moved only now, because the counts and the table above are still filled from `report`.
        m_preview = std::move(report);
        m_previewed = chosen;
        // A preview with no card to import is kept for its counts and refused rows, but the import
        // stays off.
        btnImporta->setEnabled(m_preview->accepted > 0);
    } catch (const CardImport::Cancelled&) {
        // A cancelled preview leaves nothing half shown, and needs no message since the operator
        // asked for it.
        dropPreview();
    } catch (const CardImport::ReadError& failure) {
        dropPreview();
        env().messages->typed(this, MessageKind::Error, failure.message());
    } catch (const ArchiveError& failure) {
        dropPreview();
        env().messages->typed(this, MessageKind::Error, Messages::archiveFailure(failure));
    }
    (btnImporta->isEnabled() ? static_cast<QWidget*>(btnImporta) : tblRifiutate)
        ->setFocus(Qt::OtherFocusReason);
}

void TfrmImporta::btnImportaClick() {
    // The question and the import both read *m_preview, which must hold a report.
    if (!m_preview) return;
    const QString question =
        QStringLiteral(
            "Importare %1 schede nell'archivio?\n\nDell'archivio sarà fatta prima la "
            "copia di sicurezza del giorno; le righe rifiutate non saranno importate.")
            .arg(m_preview->accepted);
    if (!env().messages->typed(this, MessageKind::Confirmation, question)) return;
    try {
        const auto progress = env().progress->start(this, QStringLiteral("Importazione..."));
        // Uses the source and the report kept by the preview, not the fields on the form. The
        // pointer leads into m_preview, so the preview must not be dropped until the call has
        // returned.
        const CardImport::Imported imported = CardImport::importCards(
            Files::safetyContext(), m_previewed, &*m_preview, progress.get());
        // The cards are in the archive now: without this the same preview could be confirmed
        // again.
        dropPreview();
        env().messages->typed(this, MessageKind::Information,
                              QStringLiteral("Sono state importate %1 schede: l'archivio ne "
                                             "contiene ora %2.")
                                  .arg(imported.added)
                                  .arg(imported.count));
    } catch (const CardImport::Cancelled&) {
        // The preview is kept after a cancel, so the import can be started again without repeating
        // it.
        env().messages->typed(this, MessageKind::Information,
                              QStringLiteral("Importazione annullata: l'archivio non è stato "
                                             "modificato."));
    } catch (const CardImport::ReadError& failure) {
        // A file that can't be read no longer backs its preview, so the preview goes; the
        // maintenance error below leaves it in place for another try.
        dropPreview();
        env().messages->typed(this, MessageKind::Error, failure.message());
    } catch (const MaintenanceError& failure) {
        env().messages->typed(this, MessageKind::Error, failure.message());
    }
}

void TfrmImporta::btnGuidaClick() {
    links().openHelp(this, HelpTopics::cardImport());
}
