/*
 * Turns archive cards or grid rows into ExportCells and feeds them to a writer, either one card at
 * a time or as blocks of finished bytes. In the block path the sink's make() appends cards to a
 * MadeCards, and its take() then receives each block with the number of cards looked at so far.
 * The base class does this on one thread by gathering what visit() delivers, while the grid and
 * archive sources hand the work to ArchiveScan. Cells are views and pointers rather than copies,
 * so a sink must use them before the next card overwrites them.
 */
#include "core/export/CardSource.h"

#include <cstring>

#include "core/archive/ArchiveScan.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/StoredBytes.h"

namespace {

std::array<CampoLayout, kExportColumnCount> fieldLayouts() {
    std::array<CampoLayout, kExportColumnCount> layouts{};
    for (int i = 0; i < kExportColumnCount; ++i)
        layouts[std::size_t(i)] = campoLayout(campoOfColumn(kExportColumns[std::size_t(i)].column));
    return layouts;
}
// Worked out once at start-up, so that filling the cells of a card needs no column lookup.
const std::array<CampoLayout, kExportColumnCount> kFieldLayouts = fieldLayouts();

// The cells point into `card`, which must outlive their use. The end of the record goes along as
// `readable`, so that a writer may load whole groups of bytes beyond a short field without leaving
// the record.
void putStoredCells(const TSchedaSondaggio& card, ExportCells& cells) {
    const char* const cardEnd = reinterpret_cast<const char*>(&card + 1);
    for (int i = 0; i < kExportColumnCount; ++i) {
        cells[std::size_t(i)] = ExportCell{
            StoredBytes::trimmed(StoredBytes::field(card, kFieldLayouts[std::size_t(i)])), nullptr,
            cardEnd};
    }
}

// Leaves `readable` null: a writer must then stop reading at the end of the stored value.
void putGridCells(const SurveyRows& rows, qsizetype row, const SurveyRows::StoredRow& stored,
                  ExportCells& cells) {
    for (int i = 0; i < kExportColumnCount; ++i) {
        const GridColumn column = kExportColumns[std::size_t(i)].column;
        cells[std::size_t(i)] = ExportCell{stored[std::size_t(i)], rows.editedText(row, column)};
    }
}

// An empty chooser takes every card.
bool chosen(const CardChooser& choose, const TSchedaSondaggio& card) {
    return !choose || choose(card) == CardChoice::Take;
}

// Gathers the cards a source hands over one by one into blocks for a BlockSink.
class BlockGatherer : public CardSink {
public:
    explicit BlockGatherer(BlockSink& sink) : m_sink(sink) {}

    void expect(qint64 cards) override { m_sink.expect(cards); }
    bool take(const ExportCells& cells, qint64 looked) override {
        m_sink.make(cells, m_made);
        ++m_made.cards;
        m_looked = looked;
        // Only taken cards fill a block, but m_looked also counts those the source passed over
        // before them.
        if (m_made.cards == ArchiveScan::kBlockCards) handOver();
        return true;
    }
    void handOver() {
        m_sink.take(m_made, m_looked);
        // Clearing keeps the allocated memory, so the next block is built in the same buffer.
        m_made.clear();
    }

private:
    BlockSink& m_sink;
    MadeCards m_made;
    qint64 m_looked = 0;
};

// What each thread of ArchiveCards::visitBlocks works with.
struct BlockMaker {
    CardChooser choose;
    const BlockSink* sink;
    ScanWatch* watch;  // over a server: cancelled with the sink, so that the reading stops
    ExportCells cells{};

    void begin(MadeCards& made) { made.clear(); }
    void add(MadeCards& made, const TSchedaSondaggio& card, qint32) {
        // Asked before the card is chosen, so a cancel is noticed even when the chooser rejects
        // card after card. Relaxed order is enough because the flag publishes no other data.
        if (watch && sink->cancelled()) watch->cancelled.store(true, std::memory_order_relaxed);
        if (!chosen(choose, card)) return;
        putStoredCells(card, cells);
        sink->make(cells, made);
        ++made.cards;
    }
};

}  // namespace

// At least doubles the buffer when it must grow: with 400 of 500 bytes used, a request for 500
// gives max(1000, 900) = 1000. Growing moves the bytes, so pointers from earlier calls become
// invalid.
char* MadeCards::room(qsizetype size) {
    if (m_capacity - m_size < size) {
        const qsizetype capacity = std::max(2 * m_capacity, m_size + size);
        auto data = std::make_unique_for_overwrite<char[]>(std::size_t(capacity));
        if (m_size > 0) std::memcpy(data.get(), m_data.get(), std::size_t(m_size));
        m_data = std::move(data);
        m_capacity = capacity;
    }
    return m_data.get() + m_size;
}

void CardSource::visitBlocks(BlockSink& sink) const {
    BlockGatherer gatherer(sink);
    visit(gatherer);
    // Delivers the last, partly filled block. It may hold no cards, when the source gave none or
    // their number filled the blocks exactly, so a sink must accept an empty block.
    gatherer.handOver();
}

CardChooser chooseWhere(CardFilter keep) {
    return [keep = std::move(keep)](const TSchedaSondaggio& card) {
        return keep(card) ? CardChoice::Take : CardChoice::Skip;
    };
}

void GridCards::visit(CardSink& sink) const {
    sink.expect(m_rows.count());
    ExportCells cells;
    m_rows.forEachRow([&](qsizetype row, const SurveyRows::StoredRow& stored) {
        putGridCells(m_rows, row, stored, cells);
        return sink.take(cells, row + 1);
    });
}

void GridCards::visitBlocks(BlockSink& sink) const {
    sink.expect(m_rows.count());
    struct RowWork {
        const SurveyRows* rows;
        const BlockSink* sink;
        ExportCells cells{};

        void make(MadeCards& made, qint64 block) {
            made.clear();
            const qsizetype first = block * ArchiveScan::kBlockCards;
            // The last block may be shorter: if blocks held 100 cards, block 2 of 250 rows would
            // start at row 200 and take 50.
            rows->forEachRow(first,
                             qMin<qsizetype>(ArchiveScan::kBlockCards, rows->count() - first),
                             [&](qsizetype row, const SurveyRows::StoredRow& stored) {
                                 putGridCells(*rows, row, stored, cells);
                                 sink->make(cells, made);
                                 ++made.cards;
                                 return true;
                             });
        }
    };
    const qsizetype rows = m_rows.count();
    // The number of blocks is rounded up, so 250 rows in blocks of 100 would make 3; the minimum
    // below then reports 250 rows looked at, not 300.
    ArchiveScan::inOrder<MadeCards>(
        (rows + ArchiveScan::kBlockCards - 1) / ArchiveScan::kBlockCards,
        ArchiveScan::readersFor(m_rows.archivePath()), RowWork{&m_rows, &sink},
        [&](const MadeCards& made, qint64 block) {
            sink.take(made, qMin<qsizetype>(rows, (block + 1) * ArchiveScan::kBlockCards));
        });
}

void ArchiveCards::visit(CardSink& sink) const {
    const auto archive = SurveyArchive::forLocation(m_archivePath);
    archive->Open(m_opening);
    sink.expect(archive->Count());
    ExportCells cells;
    archive->ScanAllWhere(m_where, [&](const TSchedaSondaggio& card, qint32 cardNumber) {
        // True goes on to the next card; false would end the scan.
        if (!chosen(m_choose, card)) return true;
        putStoredCells(card, cells);
        return sink.take(cells, cardNumber);
    });
    archive->Close();
}

void ArchiveCards::visitBlocks(BlockSink& sink) const {
    // Over a network a cancelled export asks for no further block of cards; a file's blocks
    // come quickly enough to be read to their end.
    CardConditions where = m_where;
    // Owned here as well, because the BlockMaker copies hold only a raw pointer to it. It stays
    // null for a file, which turns off the check in add().
    std::shared_ptr<ScanWatch> watch;
    if (SurveyArchive::isServerLocation(m_archivePath)) {
        watch = std::make_shared<ScanWatch>();
        where.setWatch(watch);
    }
    ArchiveScan::inBlocks<MadeCards>(
        m_archivePath, m_opening, ArchiveScan::readersFor(m_archivePath), where,
        BlockMaker{m_choose, &sink, watch.get()}, [&](qint32 cards) { sink.expect(cards); },
        [&](const MadeCards& made, qint32 lastCard) { sink.take(made, lastCard); });
}
