#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include "core/summary/SummaryInsight.h"

// The ranking of a summary of every subject: one row per product or service (or employee)
// with its number of scores, its average, its NPS and the small-sample note. Sorting by a column
// compares names as text and the other columns as numbers; equal rows keep name order.
class RankingModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { Subject, Count, Average, Nps, Note, ColumnCount };
    // The value a column sorts by: the name, the count, the rounded average, the NPS (a subject
    // without whole scores below every other), the note flag.
    static constexpr int SortRole = Qt::UserRole;

    // `subjectHeader`: "Prodotto o servizio" or "Dipendente".
    explicit RankingModel(QString subjectHeader, QObject* parent = nullptr);

    // Replaces the rows, in the order of the last sort (at first: average, highest first).
    void setSubjects(QList<Summary::Subject> subjects);
    const Summary::Subject& subjectAt(int row) const { return m_subjects[row]; }

    // How a subject stored without a name shows.
    static QString displayName(const QString& name);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    int sortColumn() const { return m_sortColumn; }
    Qt::SortOrder sortOrder() const { return m_sortOrder; }

private:
    void sortRows();

    QString m_subjectHeader;
    QList<Summary::Subject> m_subjects;
    int m_sortColumn = Average;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
};
