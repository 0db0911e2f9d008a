#include "core/search/CardLineModel.h"

#include <future>
#include <memory>
#include <optional>

#include "core/archive/CardConditions.h"
#include "core/archive/ShownCards.h"
#include "core/record/Windows1252.h"
#include "core/search/CardSearch.h"

CardLineModel::CardLineModel(QObject* parent) : QAbstractListModel(parent) {}

int CardLineModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : lineCount();
}

QVariant CardLineModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= lineCount()) return QVariant();
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return m_lines.shownText(index.row()).value_or(ShownCards::waitingText());
    return QVariant();
}

void CardLineModel::setLines(CardLines lines) {
    beginResetModel();
    m_lines = std::move(lines);
    if (ShownCards* reader = m_lines.arrivals()) {
        connect(reader, &ShownCards::arrived, this, [this](qsizetype first, qsizetype count) {
            const qsizetype last = qMin(first + count, qsizetype(lineCount())) - 1;
            if (last >= first) emit dataChanged(index(int(first)), index(int(last)));
        });
    }
    endResetModel();
}

void CardLineModel::clear() {
    setLines(CardLines());
}

namespace {

// The rows the quick find and the print read at a time: one archive access each.
constexpr qsizetype kSearchedRows = 16384;

}  // namespace

std::function<bool(int row)> CardLineModel::containing(const QString& loweredText) const {
    // A text that Windows-1252 cannot hold exactly occurs in no line.
    std::optional<QByteArray> needle = CardSearch::exactWindows1252(loweredText);
    if (!needle || needle->isEmpty()) return [](int) { return false; };
    // The search goes on from row to row: the lines are read a block at a time, from the row
    // asked for on, and searched at once up to the next line that holds the text. While one
    // block is searched, the next one is read on a thread of its own.
    struct Search {
        CardLines::Block block;
        qsizetype from = -1;  // the rows from `from` up to `next` hold no match
        qsizetype next = -1;  // the row of the next match (the block's end: none)
        std::future<std::unique_ptr<CardLines::Block>> ahead;
        qsizetype aheadFirst = -1;
    };
    auto search = std::make_shared<Search>();
    const CardLines* lines = &m_lines;
    const auto blockFrom = [lines](qsizetype first) {
        auto block = std::make_unique<CardLines::Block>();
        block->readOrEmpty(*lines, first, qMin(kSearchedRows, lines->size() - first));
        return block;
    };
    return [search, blockFrom, lines, needle = std::move(*needle)](int row) {
        Search& s = *search;
        if (!s.block.holds(row)) {
            if (s.ahead.valid() && s.aheadFirst == row)
                s.block = std::move(*s.ahead.get());
            else
                s.block = std::move(*blockFrom(row));
            if (s.ahead.valid()) s.ahead.wait();
            const qsizetype after = row + kSearchedRows;
            if (after < lines->size()) {
                s.aheadFirst = after;
                s.ahead = std::async(std::launch::async, blockFrom, after);
            }
            s.from = -1;
        }
        if (s.from < 0 || row < s.from || row > s.next) {
            s.from = row;
            s.next = s.block.firstContaining(row, needle);
        }
        return row == s.next;
    };
}

QStringList CardLineModel::texts(ScanWatch* watch) const {
    QStringList out;
    out.reserve(m_lines.size());
    const auto add = [&](qsizetype, QByteArrayView line) { out.append(fromWindows1252(line)); };
    if (!watch) {
        m_lines.forEachLine(0, m_lines.size(), kSearchedRows, add);
        return out;
    }
    // A few blocks at a time, so that a cancel is heard soon and each read still overlaps the
    // next.
    constexpr qsizetype kHeardEvery = 4 * kSearchedRows;
    watch->total += m_lines.size();
    for (qsizetype first = 0; first < m_lines.size(); first += kHeardEvery) {
        if (watch->cancelled.load(std::memory_order_relaxed)) break;
        const qsizetype rows = qMin(kHeardEvery, m_lines.size() - first);
        m_lines.forEachLine(first, rows, kSearchedRows, add);
        watch->scanned += rows;
    }
    return out;
}
