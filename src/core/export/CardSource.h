#pragma once

#include <QByteArrayView>
#include <QString>
#include <array>
#include <functional>
#include <memory>

#include "core/archive/CardConditions.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/ExportColumns.h"
#include "core/export/SurveyRows.h"
#include "core/record/SchedaSondaggio.h"

// One cell of an exported card: the stored Windows-1252 bytes, trimmed, or the text a user
// typed over them in a card grid (not yet trimmed). A writer may read the memory past the
// stored bytes up to `readable` (the end of the card that holds them), if it is given.
struct ExportCell {
    QByteArrayView stored;
    const QString* edited = nullptr;
    const char* readable = nullptr;
};
using ExportCells = std::array<ExportCell, kExportColumnCount>;

// What an export does with a card of the archive: leaves it out or writes it.
enum class CardChoice { Skip, Take };
using CardChooser = std::function<CardChoice(const TSchedaSondaggio&)>;

// Takes the cards that `keep` accepts.
CardChooser chooseWhere(CardFilter keep);

// What a writer does with the cards of a source.
class CardSink {
public:
    virtual ~CardSink() = default;
    // Before the first card: how many cards the source will look at (rows of a grid, cards of
    // the archive), for the progress.
    virtual void expect(qint64 cards) = 0;
    // A card to write; `looked` cards have been looked at so far, this one included. False
    // stops the source.
    virtual bool take(const ExportCells& cells, qint64 looked) = 0;
};

// The bytes a writer made of consecutive cards, kept from one block to the next so that their
// memory is touched once.
class MadeCards {
public:
    // Room for `size` more bytes at the end; added() tells how many of them were written.
    char* room(qsizetype size);
    void added(qsizetype size) { m_size += size; }
    QByteArrayView bytes() const { return QByteArrayView(m_data.get(), m_size); }
    void clear() {
        m_size = 0;
        cards = 0;
    }

    qint64 cards = 0;  // the cards made into the bytes

private:
    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// What a writer does with cards made into bytes a block at a time.
class BlockSink {
public:
    virtual ~BlockSink() = default;
    // As CardSink::expect.
    virtual void expect(qint64 cards) = 0;
    // Adds a card at the end of `made`. Runs on several threads at once, each on blocks of its
    // own.
    virtual void make(const ExportCells& cells, MadeCards& made) const = 0;
    // The blocks in order, on the calling thread; `looked` cards have been looked at so far.
    // Throws to stop the source.
    virtual void take(const MadeCards& made, qint64 looked) = 0;
    // Whether the sink will take no more blocks (a cancelled export): a source that reads over
    // a network stops asking for cards. Asked on the making threads.
    virtual bool cancelled() const { return false; }
};

// Where the cards of an export come from.
class CardSource {
public:
    virtual ~CardSource() = default;
    // Hands the cards to `sink` in order. Throws ArchiveError when the archive cannot be read.
    virtual void visit(CardSink& sink) const = 0;
    // Has `sink` make the cards into bytes, in blocks, and hands the blocks to it in order;
    // a source may make its blocks on several threads at once. Throws as visit() does.
    virtual void visitBlocks(BlockSink& sink) const;
};

// The rows of a card grid as it shows them: an edited cell gives its edited text. Blocks of
// rows are read and made on a thread per processor; the rows must not change meanwhile.
class GridCards : public CardSource {
public:
    explicit GridCards(const SurveyRows& rows) : m_rows(rows) {}
    void visit(CardSink& sink) const override;
    void visitBlocks(BlockSink& sink) const override;

private:
    const SurveyRows& m_rows;
};

// The cards of the archive, read in one pass (OpenOrCreate, Count, ScanAll, Close) and never
// held: the cards that `choose` takes, in archive order. Blocks of cards are read and made on
// a thread per processor, each with a copy of `choose`.
class ArchiveCards : public CardSource {
public:
    ArchiveCards(QString archivePath, CardChooser choose)
        : m_archivePath(std::move(archivePath)), m_choose(std::move(choose)) {}
    // Only the cards that meet `where` reach `choose` (every one of them without it): an
    // archive on a server sends only those.
    ArchiveCards(QString archivePath, CardConditions where, CardChooser choose = {})
        : m_archivePath(std::move(archivePath)),
          m_choose(std::move(choose)),
          m_where(std::move(where)) {}
    // The archive is read as the program's screens read it (ReadWrite) unless told otherwise.
    void setOpening(ArchiveOpening opening) { m_opening = opening; }
    void visit(CardSink& sink) const override;
    void visitBlocks(BlockSink& sink) const override;

private:
    QString m_archivePath;
    CardChooser m_choose;
    CardConditions m_where;
    ArchiveOpening m_opening = ArchiveOpening::ReadWrite;
};
