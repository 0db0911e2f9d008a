#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "core/record/SchedaSondaggio.h"
#include "core/record/StoredBytes.h"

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

// The rows of a card grid, built in one pass over the archive and kept compact: each row holds
// the significant Windows-1252 bytes of its fifteen fields, already trimmed, in large shared
// blocks (about 190 bytes per sample card, against 881 for the record or twice as many again
// for converted text). Texts are converted only when a cell is shown or written.
//
// Cells the user edits are kept apart as overrides; the stored bytes never change.
class SurveyRows {
public:
    SurveyRows() = default;
    SurveyRows(SurveyRows&&) noexcept = default;
    SurveyRows& operator=(SurveyRows&&) noexcept = default;
    SurveyRows(const SurveyRows&) = delete;
    SurveyRows& operator=(const SurveyRows&) = delete;

    // Adds a row holding the card's fields as GetField reads them.
    void append(const TSchedaSondaggio& card);
    // Makes room for `rows` rows in all, so that appending them moves nothing.
    void reserve(qsizetype rows);

    qsizetype count() const { return qsizetype(m_index.size()); }
    bool isEmpty() const { return m_index.empty(); }

    // The cell's text as the grid shows it: the override when the cell was edited, else the
    // stored field; colNum gives the row number from 1.
    QString text(qsizetype row, GridColumn column) const;

    // Replaces the cell's text for the grid and the exported file (colNum cannot be edited).
    void setText(qsizetype row, GridColumn column, const QString& text);

    // The edited text of a cell, or nullptr when the cell shows its stored field.
    const QString* editedText(qsizetype row, GridColumn column) const;

    // The stored bytes of a field cell (Windows-1252, trimmed), whatever its override.
    QByteArrayView storedBytes(qsizetype row, GridColumn column) const;
    // The same for every field cell of a row at once, colDataRit first.
    using StoredRow = std::array<QByteArrayView, kGridColumnCount - 1>;
    StoredRow storedRow(qsizetype row) const;

    // Memory held by the rows, for measurements.
    qsizetype storageBytes() const;

private:
    static constexpr int kFields = kGridColumnCount - 1;
    static constexpr int kBlockShift = 22;  // 4 MiB blocks; a row never straddles two
    static constexpr qsizetype kBlockSize = qsizetype(1) << kBlockShift;

    struct RowIndex {
        quint64 start;  // block number << kBlockShift | offset in the block
        std::array<quint8, kFields> lengths;
    };

    static quint64 editKey(qsizetype row, GridColumn column) {
        return quint64(row) * kGridColumnCount + quint64(column);
    }
    const char* rowBytes(const RowIndex& index) const;

    std::vector<StoredBytes::Block> m_blocks;
    qsizetype m_blockUsed = 0;
    std::vector<RowIndex, StoredBytes::Allocator<RowIndex>> m_index;
    QHash<quint64, QString> m_edits;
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
