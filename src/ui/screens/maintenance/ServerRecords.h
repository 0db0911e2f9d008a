#pragma once

#include <QWidget>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveTrash.h"
#include "ui/widgets/RowsTableModel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The audit trail of an archive on a server, newest first, and the cards in its trash, the
// last deleted first, as tables.
using AuditTableModel = RowsTableModel<AuditEntry>;
using TrashTableModel = RowsTableModel<TrashedCard>;

// The maintenance screen's part for an archive on a server, in place of the desk's backups:
// the audit trail, for those who may see it, filtered by days and operator, and the trash,
// whose cards those who may restore put back. What the operator may not see is off, saying why.
class ServerRecords : public QWidget {
    Q_OBJECT
public:
    explicit ServerRecords(QWidget* parent);

    QLineEdit* txtDal;
    QLineEdit* txtAl;
    QComboBox* cmbOperatore;
    QPushButton* btnMostra;
    QTableView* tblRegistro;
    QPushButton* btnCestino;  // lists the trash
    QTableView* tblCestino;
    QPushButton* btnRimetti;

    AuditTableModel* audit() const { return m_audit; }
    TrashTableModel* trash() const { return m_trash; }

public slots:
    // Reads the server again: the trail with the filters shown, the list of operators, the trash.
    void refresh();
    void btnMostraClick();
    void btnCestinoClick();
    void btnRimettiClick();

signals:
    // A card came back into the archive.
    void archiveChanged();

private:
    QWidget* buildAudit();
    QWidget* buildTrash();

    AuditTableModel* m_audit;
    TrashTableModel* m_trash;
};
