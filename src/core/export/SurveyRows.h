#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/record/SchedaSondaggio.h"
#include "core/record/StoredBytes.h"

class ShownCards;

// The sixteen columns of the card grids of the export and today's surveys screens.
enum GridColumn {
    colNum,  // running number of the row, from 1
    colDataRit,
    colOraRit,
    colProdotto,
    colDataPro,
    colGradPro,
    colDipendente,
    colCelDip,
    colVotoDip,
    colCliente,
    colTelCel,
    colEmail,
    colFeedback,
    colRicontatta,
    colNote,
    colOperatore,
};

inline constexpr int kGridColumnCount = 16;

// The record field shown in a grid column; colNum has none.
Campo campoOfColumn(GridColumn column);

// The rows of a card grid: the card number of each row, from one pass over the archive. A row's
// fields are read from the archive, a block of rows at a time, only when a cell is shown or the
// rows are written, so that a grid of every card of a very large archive stays small. Texts
// are converted only when a cell is shown or written. A card no longer in the archive (another
// desk deleted cards since the grid was made), or one that cannot be read, shows empty cells.
//
// Cells the user edits are kept apart as overrides; the archive never changes.
class SurveyRows {
public:
    // The rows of cards of the archive at `archivePath` (a file or a server's URI).
    explicit SurveyRows(QString archivePath = QString());
    SurveyRows(SurveyRows&&) noexcept;
    SurveyRows& operator=(SurveyRows&&) noexcept;
    ~SurveyRows();
    SurveyRows(const SurveyRows&) = delete;
    SurveyRows& operator=(const SurveyRows&) = delete;

    // Adds a row for a card of the archive.
    void append(qint32 cardNumber);
    // Adds a row for a card that the rows keep themselves (one not read from the archive).
    void append(const TSchedaSondaggio& card);
    // Makes room for `rows` rows in all, so that appending them moves nothing.
    void reserve(qsizetype rows);

    qsizetype count() const { return qsizetype(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }

    // The cell's text as the grid shows it: the override when the cell was edited, else the
    // stored field; colNum gives the row number from 1.
    QString text(qsizetype row, GridColumn column) const;
    // The same without waiting for the archive: for rows of an archive on a server, none while
    // the row's card is still being read on the rows' own reader (arrivals() says when it has
    // come); for the file, text().
    std::optional<QString> shownText(qsizetype row, GridColumn column) const;
    // The reader of the rows of an archive on a server, made on the first call; none for the
    // file, whose cards are read where they are shown.
    ShownCards* arrivals() const;

    // Replaces the cell's text for the grid and the exported file (colNum cannot be edited).
    void setText(qsizetype row, GridColumn column, const QString& text);

    // The edited text of a cell, or nullptr when the cell shows its stored field.
    const QString* editedText(qsizetype row, GridColumn column) const;

    // The stored bytes of a field cell (Windows-1252, trimmed as GetField reads them), whatever
    // its override; valid until the next call.
    QByteArrayView storedBytes(qsizetype row, GridColumn column) const;
    // The same for every field cell of a row at once, colDataRit first.
    using StoredRow = std::array<QByteArrayView, kGridColumnCount - 1>;
    StoredRow storedRow(qsizetype row) const;

    // Hands every row's stored fields to `visit`, in order, reading the archive a block of rows
    // at a time, until `visit` returns false. Throws ArchiveError when the archive cannot be
    // read.
    using RowVisitor = std::function<bool(qsizetype row, const StoredRow& stored)>;
    void forEachRow(const RowVisitor& visit) const;
    // The same for the `count` rows from `first` on. Several threads may read the rows at once
    // as long as no one changes them.
    void forEachRow(qsizetype first, qsizetype count, const RowVisitor& visit) const;

    // The archive the rows' cards are read from.
    const QString& archivePath() const { return m_archivePath; }

    // Memory held by the rows, for measurements.
    qsizetype storageBytes() const;

    // The cards of a run of rows, read together.
    class Block;

private:
    static quint64 editKey(qsizetype row, GridColumn column) {
        return quint64(row) * kGridColumnCount + quint64(column);
    }
    const TSchedaSondaggio& shownCard(qsizetype row) const;

    QString m_archivePath;
    // A card number, or for a card kept here minus its index in m_held, minus one.
    std::vector<qint32, StoredBytes::Allocator<qint32>> m_rows;
    std::vector<TSchedaSondaggio> m_held;
    QHash<quint64, QString> m_edits;
    mutable std::unique_ptr<Block> m_shown;  // the rows last read for one cell
    mutable std::unique_ptr<ShownCards> m_reader;
    // Forgets the cards read: the rows have changed.
    void rowsChanged();
};

// Which cards of the archive a grid lists.
using CardFilter = std::function<bool(const TSchedaSondaggio&)>;

// Every card whose survey date is not empty (the archive export).
bool hasSurveyDate(const TSchedaSondaggio& card);

// The cards whose trimmed survey date equals the day `today` gives, written "dd/mm/yyyy".
// `today` is asked again for every card that could still be today's, so a scan that runs past
// midnight follows the clock; it is not asked for a card whose date is of another form or is a
// day before the last answer, since the clock only moves on.
CardFilter surveyedOn(std::function<QDate()> today);

// One archive access (OpenOrCreate, Count, ScanAll when there are cards, Close) that lists the
// cards `keep` accepts, in archive order. A failure is not reported: the rows read until then
// are the result.
SurveyRows loadSurveyRows(const QString& archivePath, const CardFilter& keep);
