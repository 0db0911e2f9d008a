#pragma once

#include <QStringList>
#include <array>
#include <optional>

#include "core/import/ImportRun.h"
#include "ui/screens/maintenance/ImportProblemsModel.h"
#include "ui/widgets/Screen.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Importing cards from a CSV file or a workbook: the file, the column of each field of the
// card (those of the exports found by themselves, others proposed), the preview of what the
// import would do, row by row, and the import once the user confirms it. The core reads and
// writes; the screen asks and shows.
class TfrmImporta : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmImporta(QWidget* owner = nullptr);

    QLineEdit* txtFile;
    QPushButton* btnSfoglia;
    QLineEdit* txtFoglio;
    QPushButton* btnLeggi;
    std::array<QComboBox*, CardImport::kFieldCount> cboColonna;
    QCheckBox* chkPresenti;
    QPushButton* btnAnteprima;
    QLabel* lblConteggi;
    QTableView* tblRifiutate;
    QPushButton* btnImporta;
    QPushButton* btnGuida;
    QPushButton* btnChiudi;

public slots:
    void btnSfogliaClick();
    void btnLeggiClick();
    void btnAnteprimaClick();
    void btnImportaClick();
    void btnGuidaClick();

private:
    QWidget* buildFileSection();
    QWidget* buildColumnSection();
    QWidget* buildPreviewSection();
    CardImport::Source source() const;
    // Whatever changes what the import would do makes the preview shown no longer its own.
    void dropPreview();
    void showHeaders(const QStringList& headers);

    QStringList m_headers;
    ImportProblemsModel* m_problems;
    std::optional<CardImport::Report> m_preview;
    CardImport::Source m_previewed;
};
