#pragma once

#include <QString>
#include <QWidget>
#include <optional>

#include "core/archive/CardConditions.h"
#include "core/export/FileExport.h"
#include "core/export/SurveyRows.h"
#include "core/record/SchedaSondaggio.h"
#include "core/search/CardLine.h"

class CardLineView;
class QLabel;
class QLineEdit;
class QPushButton;

// The results page of the find and recontact screens (panContainer): the quick find over the
// list, the list of card lines, the count of the lines where the screen shows one, the hint on
// loading a card, and the buttons "Stampa", "Esporta in Excel (.xlsx)", "Esporta in CSV" and
// "Chiudi". The exports write the listed cards, read again from the archive.
//
// A double-click on a line, or Enter on the list, reads the archive for the cards whose line it
// is and hands each of them on through cardChosen, in archive order; loadFinished follows, also
// when nothing was selected or the archive failed, and then the screen closes.
class ResultsPanel : public QWidget {
    Q_OBJECT
public:
    // What tells the two screens' pages apart.
    struct Setup {
        QString listName;    // accessible name of the list
        QString hint;        // lblRigo03: how to load a card
        QString printTitle;  // title of the printed list
        bool boldFindText;   // the quick-find field in bold
        bool showsCount;     // lblTrovate under the list
        QString exportName;  // the exported file's proposed name, without its ending
        QString sheetName;   // the exported workbook's sheet
    };

    // `lastQuickFindText` is the screen's own memory of the last quick find, shared by every
    // screen of its kind and by no other kind.
    ResultsPanel(const Setup& setup, QString& lastQuickFindText, QWidget* parent);

    QLineEdit* txtTrova;
    QPushButton* btnTrova;
    CardLineView* lstRecords;
    QLabel* lblTrovate;  // nullptr where the screen shows no count
    QLabel* lblRigo03;
    QPushButton* btnStampa;
    QPushButton* btnEsportaXlsx;
    QPushButton* btnEsportaCsv;
    QPushButton* btnChiudi;

    static const QString kCountText;  // "… %1 schede."

    // Forgets the last quick-find text and empties the quick-find field, as each showing does.
    void startAfresh();
    // Lists the lines, in their order, and shows their count. `listed` is the rule that
    // chose their cards, for the exports (none: nothing to export).
    void showLines(CardLines lines, std::optional<CardConditions> listed);
    // Empties the list, as each closing does.
    void clearLines();

signals:
    void cardChosen(const TSchedaSondaggio& record, qint32 cardNumber);
    void loadFinished();

public slots:
    void btnTrovaClick();
    void btnStampaClick();
    void btnEsportaXlsxClick();
    void btnEsportaCsvClick();
    void lstRecordsDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void exportListed(FileExport::Format format);

    QString m_printTitle;
    QString m_exportName;
    QString m_sheetName;
    std::optional<CardConditions> m_listed;
    QString& m_lastQuickFindText;
};
