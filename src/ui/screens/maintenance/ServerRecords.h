#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveTrash.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// The audit trail of an archive on a server, newest first, as a table.
class AuditTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setEntries(QList<AuditEntry> entries);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<AuditEntry> m_entries;
};

// The cards in a server's trash, the last deleted first.
class TrashTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void setCards(QList<TrashedCard> cards);
    const TrashedCard& cardAt(int row) const { return m_cards.at(row); }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QList<TrashedCard> m_cards;
};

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
