#pragma once

#include <QList>

#include "ui/widgets/Screen.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStandardItemModel;
class QTableView;
class ServerRecords;

// Archive maintenance: makes the cards of a customer anonymous, restores a backup and applies
// a retention period. Every change goes through the core's maintenance operations, with their
// backups, locks and log; this screen only asks, confirms and shows what happened.
class TfrmManutenzione : public PerUseScreen {
    Q_OBJECT
public:
    explicit TfrmManutenzione(QWidget* owner = nullptr);

    // Erasing a customer.
    QLineEdit* txtCliente;
    QPushButton* btnTrova;
    QLabel* lblTrovate;
    QListView* lstSchede;
    QCheckBox* chkTesti;
    QPushButton* btnAnonimizza;

    // Backups.
    QTableView* tblBackup;
    QPushButton* btnRipristina;

    // With an archive on a server: its audit trail and trash.
    ServerRecords* panServer;

    // Retention.
    QLineEdit* txtDataLimite;
    QCheckBox* chkTestiConservazione;
    QPushButton* btnConserva;

    // Importing cards (frmManutenzioneImport.cpp).
    QPushButton* btnImportaSchede;

    QPushButton* btnGuida;
    QPushButton* btnChiudi;

public slots:
    void btnTrovaClick();
    void btnAnonimizzaClick();
    void btnRipristinaClick();
    void btnConservaClick();
    void btnGuidaClick();
    void btnImportaSchedeClick();

private:
    QWidget* buildCustomerSection();
    QWidget* buildBackupSection();
    QWidget* buildRetentionSection();
    QPushButton* buildImportButton();
    // Reads the archive's backups again into their list.
    void listBackups();
    // Shows the cards numbered `numbers`, read from the archive, and their count.
    void showFound(const QList<qint32>& numbers);
    void clearFound();
    // Tells the user what a maintenance operation changed, or why it failed; true on success.
    template <typename Operation>
    bool run(Operation&& operation);

    QStandardItemModel* m_found;
    QStandardItemModel* m_backups;
};
