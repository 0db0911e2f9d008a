#pragma once

#include "core/export/SummaryExport.h"
#include "core/summary/IndexKind.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/widgets/Screen.h"

class CardLineView;
class ClickablePicture;
class InsightPanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;

// The summary screen of a satisfaction index, opened per use over its interval screen: when
// shown it builds the summary of the request it was given, and lists it with its count and
// average; the lines can be searched and printed.
class TSummaryScreen : public PerUseScreen {
    Q_OBJECT
public:
    TSummaryScreen(IndexKind kind, QWidget* owner);
    IndexKind kind() const { return m_kind; }
    // What to build when the screen is shown: the search text as typed and the two dates.
    void setRequest(const Summary::Request& request) { m_request = request; }

    QLabel* lblTipologia;
    QLabel* titTipologia;
    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    CardLineView* lstRecords;
    QLabel* infIntervallo;
    QLabel* lblIntervallo;
    QLabel* infTotKmPercorsi;
    QLabel* lblTotCosti;
    QLabel* lblTrovate;
    QLabel* lblConta;
    QPushButton* btnStampa;
    // The listed cards, and in a workbook the figures: once the summary is complete.
    QPushButton* btnEsportaXlsx;
    QPushButton* btnEsportaCsv;
    QPushButton* btnEsci;
    ClickablePicture* imgGuida;
    // Beside the list: how the scores spread and move, with the charts and the ranking.
    QSplitter* splRiepilogo;
    InsightPanel* panAnalisi;

    // The last quick-find text of a kind: it outlives every summary screen and is never
    // cleared, so a search repeated on the next summary of that kind goes on past the first
    // line.
    static QString& lastQuickFindText(IndexKind kind);

    // Closing, whichever way: FormClose, then the dialog's own closing.
    void done(int result) override;

signals:
    // The screen is closing, whichever way: the opener's wait notice can go.
    void closed();

public slots:
    void btnTrovaClick();
    void btnStampaClick();
    void btnEsportaXlsxClick();
    void btnEsportaCsvClick();
    void btnEsciClick();
    void imgGuidaClick();
    // Lists the summary's cards that cite `theme`, beside the themes.
    void showTheme(const QString& theme);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormShow();
    void FormClose();

    IndexKind m_kind;
    Summary::Request m_request;
    // For the printed summary.
    void exportSummary(FileExport::Format format);

    SummaryExport::Figures m_figures;  // of the summary shown
    bool m_complete = false;
};

class TfrmRiepCosti : public TSummaryScreen {
    Q_OBJECT
public:
    explicit TfrmRiepCosti(QWidget* owner = nullptr)
        : TSummaryScreen(IndexKind::ProdottiServizi, owner) {}
};

class TfrmRiepDipendenti : public TSummaryScreen {
    Q_OBJECT
public:
    explicit TfrmRiepDipendenti(QWidget* owner = nullptr)
        : TSummaryScreen(IndexKind::Dipendenti, owner) {}
};
