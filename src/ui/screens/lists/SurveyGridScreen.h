#pragma once

#include <QString>

#include "core/export/FileExport.h"
#include "core/export/SurveyExport.h"
#include "core/help/HelpTopics.h"
#include "ui/widgets/Screen.h"
#include "ui/widgets/SurveyGridModel.h"

class ClickablePicture;
class Picture;
class QLabel;
class QPushButton;
class QTableView;

// What sets the two card grid screens apart; everything else they share.
struct SurveyGridKind {
    QString formName;
    QString caption;
    QString gridName;               // accessible name of the grid
    SurveyExport::Kind exportKind;  // which cards, which file
    SurveyGridModel::EditableColumns editable;
    HelpTopic (*helpTopic)();
};

// A screen opened per use that lists cards of the archive in a grid and exports them to the
// spreadsheet file: the archive export and today's surveys. It only reads the archive, when it
// is shown; edits in the grid reach the exported file and nothing else.
class TSurveyGridScreen : public PerUseScreen {
    Q_OBJECT
public:
    QWidget* panContainer;
    QWidget* shpSfondo;
    Picture* imgLogo;
    Picture* icoHand;
    ClickablePicture* cmdEsporta;
    // The grid as shown, for other programs: "Esporta in Excel (.xlsx)", "Esporta in CSV".
    QPushButton* btnEsportaXlsx;
    QPushButton* btnEsportaCsv;
    ClickablePicture* cmdGuida;
    ClickablePicture* cmdEsci;
    QTableView* grdRecords;
    QWidget* shpInfo;
    QLabel* panInfo;

    SurveyGridModel* gridModel() const { return m_model; }
    const SurveyGridKind& kind() const { return m_kind; }

    static const QString kStartHint;
    static const QString kExportHint;
    static const QString kHelpHint;
    static const QString kExitHint;
    static const QString kAskExport;
    static const QString kAskOpen;
    static const QString kExportFailed;

public slots:
    // Fills the grid from the archive.
    void FormShow();
    // The mouse over the screen, its page, its two bands or the grid: clears the hint.
    void FormMouseMove();
    // Asks, writes the spreadsheet file from the grid as shown, offers to open it.
    void cmdEsportaClick();
    void cmdEsportaMouseMove();
    void btnEsportaXlsxClick();
    void btnEsportaCsvClick();
    void cmdGuidaClick();
    void cmdGuidaMouseMove();
    void cmdEsciClick();
    void cmdEsciMouseMove();

protected:
    TSurveyGridScreen(const SurveyGridKind& kind, QWidget* owner);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchMouse(QWidget* widget);
    void exportGrid(FileExport::Format format);

    SurveyGridKind m_kind;
    SurveyGridModel* m_model;
};
