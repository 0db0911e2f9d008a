#pragma once

#include <QAbstractListModel>
#include <QStringList>

#include "core/search/CardLine.h"
#include "core/search/QuickFind.h"

// The lines of a list screen, one row each, for a list view. Holds the card number of each
// line and reads the lines when they are shown or searched, so that a list of every card of a
// large archive stays small and quick to show.
class CardLineModel : public QAbstractListModel, public QuickFindList {
    Q_OBJECT
public:
    explicit CardLineModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    // Replaces every line at once.
    void setLines(CardLines lines);
    void clear();

    const CardLines& lines() const { return m_lines; }
    QString line(int row) const { return m_lines.text(row); }
    // Every line as text, from the first to the last (for printing). Throws ArchiveError when
    // the archive cannot be read.
    // With a `watch`, the lines read are told to it, and the reading ends between two blocks,
    // with the lines read so far, once it is cancelled.
    QStringList texts(ScanWatch* watch = nullptr) const;

    int lineCount() const override { return int(m_lines.size()); }
    std::function<bool(int row)> containing(const QString& loweredText) const override;

private:
    CardLines m_lines;
};
