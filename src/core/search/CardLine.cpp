#include "core/search/CardLine.h"

#include <algorithm>
#include <cstring>

#include "core/record/StoredBytes.h"
#include "core/record/Windows1252.h"

namespace CardLine {

namespace {

struct Piece {
    const char* caption;
    Campo field;
    int width;  // 0: no fixed width
};

constexpr std::array<Piece, kPieceCount> kPieces = {{
    {"Data: ", Campo::DataRit, 10},
    {"  Ora: ", Campo::OraRit, 5},
    {"  Cliente: ", Campo::Cliente, 28},
    {"  -  ", Campo::Prodotto, 28},
    {"  Voto: ", Campo::GradPro, 2},
    {"  -  ", Campo::Dipendente, 28},
    {"  Voto: ", Campo::GradDip, 0},
}};

}  // namespace

QByteArrayView trimmedBytes(QByteArrayView bytes) {
    return StoredBytes::trimmed(bytes);
}

Pieces pieces(const TSchedaSondaggio& record) {
    Pieces values;
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& piece = kPieces[std::size_t(i)];
        QByteArrayView value =
            StoredBytes::trimmed(StoredBytes::field(record, campoLayout(piece.field)));
        if (piece.width > 0 && value.size() > piece.width) value = value.first(piece.width);
        values[std::size_t(i)] = value;
    }
    return values;
}

void appendLine(QByteArray& out, const Pieces& values) {
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& piece = kPieces[std::size_t(i)];
        const QByteArrayView value = values[std::size_t(i)];
        out.append(piece.caption);
        out.append(value);
        if (value.size() < piece.width) out.append(piece.width - value.size(), ' ');
    }
}

void appendBytes(QByteArray& out, const TSchedaSondaggio& record) {
    appendLine(out, pieces(record));
}

QString text(const TSchedaSondaggio& record) {
    QByteArray bytes;
    bytes.reserve(160);
    appendBytes(bytes, record);
    return fromWindows1252(bytes);
}

}  // namespace CardLine

namespace {

// How a line is kept: as the values of a card line, or as finished text.
constexpr char kValues = 'v';
constexpr char kText = 't';

// One huge page: a list of every card of a large archive takes one page fault per block.
constexpr qsizetype kBlockSize = qsizetype(StoredBytes::kHugePage);

}  // namespace

char* CardLines::reserveLine(qsizetype n) {
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().used < n) {
        Block block;
        block.capacity = qMax(kBlockSize, n);
        block.data = StoredBytes::block(std::size_t(block.capacity));
        block.firstRow = size();
        m_blocks.push_back(std::move(block));
    }
    Block& block = m_blocks.back();
    m_offsets.push_back(quint32(block.used));
    char* at = block.data.get() + block.used;
    block.used += n;
    return at;
}

void CardLines::append(const TSchedaSondaggio& record) {
    const CardLine::Pieces values = CardLine::pieces(record);
    qsizetype n = 1 + CardLine::kPieceCount;
    for (QByteArrayView value : values) n += value.size();
    char* p = reserveLine(n);
    *p++ = kValues;
    // Every value fits a length byte: fields hold at most 255 bytes.
    for (QByteArrayView value : values) {
        *p++ = char(quint8(value.size()));
        std::memcpy(p, value.data(), std::size_t(value.size()));
        p += value.size();
    }
}

void CardLines::append(CardLines&& other) {
    const qsizetype rows = size();
    for (Block& block : other.m_blocks) {
        block.firstRow += rows;
        m_blocks.push_back(std::move(block));
    }
    m_offsets.insert(m_offsets.end(), other.m_offsets.begin(), other.m_offsets.end());
    other.clear();
}

void CardLines::appendText(QStringView line) {
    const QByteArray bytes = toWindows1252(line);
    char* p = reserveLine(1 + 4 + bytes.size());
    *p++ = kText;
    const quint32 length = quint32(bytes.size());
    std::memcpy(p, &length, sizeof length);
    std::memcpy(p + sizeof length, bytes.constData(), std::size_t(bytes.size()));
}

void CardLines::clear() {
    m_blocks.clear();
    m_offsets.clear();
    m_offsets.shrink_to_fit();
}

void CardLines::bytes(qsizetype row, QByteArray& out) const {
    // The block that holds the row: the last one that begins at or before it.
    const auto after =
        std::upper_bound(m_blocks.begin(), m_blocks.end(), row,
                         [](qsizetype r, const Block& block) { return r < block.firstRow; });
    const char* p = (after - 1)->data.get() + m_offsets[std::size_t(row)];
    out.resize(0);
    if (*p == kText) {
        quint32 length;
        std::memcpy(&length, p + 1, sizeof length);
        out.append(p + 1 + sizeof length, qsizetype(length));
        return;
    }
    ++p;
    CardLine::Pieces values;
    for (QByteArrayView& value : values) {
        const qsizetype n = quint8(*p++);
        value = QByteArrayView(p, n);
        p += n;
    }
    CardLine::appendLine(out, values);
}

QByteArray CardLines::bytes(qsizetype row) const {
    QByteArray out;
    bytes(row, out);
    return out;
}

QString CardLines::text(qsizetype row) const {
    return fromWindows1252(bytes(row));
}
