#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>
#include <list>
#include <memory>
#include <vector>

#include "core/record/SchedaSondaggio.h"

// The cards a list shows, read from the archive on a thread of its own, so that painting a
// list never waits for the archive: a block of rows that has not arrived yet is asked for and
// the list paints its rows as waiting; when it arrives, `arrived` says which rows to paint
// again. The thread keeps its own archive object open between reads (over a server, one
// connection and one round trip per block). Asks are coalesced: a block asked for again is read
// once, and when the list is scrolled faster than the blocks arrive, only the blocks asked for
// last are read, newest first. Lives on the thread that made it, which alone calls it.
class ShownCards : public QObject {
    Q_OBJECT
public:
    // A block's cards: `cards[i]` is the card of its row i, `present[i]` false for a row whose
    // card is not in the archive (deleted since the list was made) or was not asked for.
    struct Block {
        qsizetype first = 0;
        std::vector<TSchedaSondaggio> cards;
        std::vector<bool> present;
    };

    ShownCards(QString archivePath, qsizetype blockRows, QObject* parent = nullptr);
    // Waits for the read under way, if any, to end.
    ~ShownCards() override;
    ShownCards(const ShownCards&) = delete;
    ShownCards& operator=(const ShownCards&) = delete;

    // What a list shows, and tells a screen reader, for a row that has not arrived yet.
    static QString waitingText() { return QStringLiteral("Lettura in corso..."); }

    qsizetype blockRows() const { return m_blockRows; }

    // The block that holds `row`, if it has arrived; otherwise none, and the block is asked for
    // with the card numbers of its rows, `numbers` (0 or less: a row without a card).
    const Block* find(qsizetype row, std::vector<qint32> numbers);
    // The first row of the block that holds `row`.
    qsizetype blockStart(qsizetype row) const { return row - row % m_blockRows; }

    // Forgets every block read, so that they are read again when next shown.
    void forget();

signals:
    // The rows [first, first + count) have arrived.
    void arrived(qsizetype first, qsizetype count);

private:
    struct Shared;
    void take(std::shared_ptr<Block> block, quint64 generation);

    qsizetype m_blockRows;
    quint64 m_generation = 0;
    std::list<std::shared_ptr<Block>> m_blocks;  // most recently used first
    std::shared_ptr<Shared> m_shared;
};
