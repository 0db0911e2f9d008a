#include "core/search/CardLine.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "core/archive/CardConditions.h"
#include "core/archive/ListedCards.h"
#include "core/archive/ShownCards.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/StoredBytes.h"
#include "core/record/Windows1252.h"

namespace CardLine {

namespace {

struct Piece {
    std::string_view caption;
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
    // Put together in place: a line is at most the captions, the widths and one whole field.
    char line[512];
    char* p = line;
    for (int i = 0; i < kPieceCount; ++i) {
        const Piece& piece = kPieces[std::size_t(i)];
        const QByteArrayView value = values[std::size_t(i)];
        std::memcpy(p, piece.caption.data(), piece.caption.size());
        p += piece.caption.size();
        if (!value.isEmpty()) std::memcpy(p, value.data(), std::size_t(value.size()));
        p += value.size();
        if (value.size() < piece.width) {
            std::memset(p, ' ', std::size_t(piece.width - value.size()));
            p += piece.width - value.size();
        }
    }
    out.append(line, p - line);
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

// The rows read around a line that is asked for alone, as a list view asks for the lines it
// paints: a screenful and more in both directions.
constexpr qsizetype kShownRows = 512;

// `n` bytes of `from` with A-Z lowered, into `to`: eight bytes at a time, since a block of
// lines to search holds megabytes. Bytes from 128 on stay as they are.
void lowerAZInto(char* to, const char* from, qsizetype n) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    constexpr quint64 kHigh = 0x8080808080808080ULL;
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, from + i, 8);
        const quint64 low7 = w & ~kHigh;
        const quint64 atLeastA = low7 + kOnes * (0x80 - 'A');
        const quint64 aboveZ = low7 + kOnes * (0x7F - 'Z');
        const quint64 upper = (atLeastA ^ aboveZ) & ~w & kHigh;
        w ^= upper >> 2;
        std::memcpy(to + i, &w, 8);
    }
    for (; i < n; ++i) to[i] = lowerAZ(from[i]);
}

}  // namespace

CardLines::CardLines(QString archivePath) : m_archivePath(std::move(archivePath)) {}

void CardLines::rowsChanged() {
    m_shown.reset();
    if (m_reader) m_reader->forget();
}
CardLines::CardLines(CardLines&&) noexcept = default;
CardLines& CardLines::operator=(CardLines&&) noexcept = default;
CardLines::~CardLines() = default;

void CardLines::append(qint32 cardNumber) {
    Q_ASSERT(cardNumber > 0);
    m_rows.push_back(cardNumber);
    rowsChanged();
}

void CardLines::append(CardLines&& other) {
    if (m_archivePath.isEmpty()) m_archivePath = other.m_archivePath;
    rowsChanged();
    if (m_rows.empty()) {
        // The first part of a list read in parts: taken over as it is, without a copy.
        m_rows = std::move(other.m_rows);
        m_texts = std::move(other.m_texts);
        other.clear();
        return;
    }
    m_rows.reserve(m_rows.size() + other.m_rows.size());
    for (qint32 entry : other.m_rows) {
        if (entry > 0) {
            m_rows.push_back(entry);
        } else {
            m_rows.push_back(-qint32(m_texts.size()) - 1);
            m_texts.push_back(std::move(other.m_texts[std::size_t(-entry - 1)]));
        }
    }
    other.clear();
}

void CardLines::appendText(QStringView line) {
    m_rows.push_back(-qint32(m_texts.size()) - 1);
    m_texts.push_back(toWindows1252(line));
    rowsChanged();
}

void CardLines::clear() {
    m_rows.clear();
    m_rows.shrink_to_fit();
    m_texts.clear();
    rowsChanged();
}

void CardLines::bytes(qsizetype row, QByteArray& out) const {
    if (!m_shown) m_shown = std::make_unique<Block>();
    if (!m_shown->holds(row)) {
        const qsizetype first = qMax<qsizetype>(0, row - kShownRows / 4);
        m_shown->readOrEmpty(*this, first, qMin(kShownRows, size() - first));
    }
    const QByteArrayView line = m_shown->line(row);
    out.resize(0);
    out.append(line);
}

QByteArray CardLines::bytes(qsizetype row) const {
    QByteArray out;
    bytes(row, out);
    return out;
}

QString CardLines::text(qsizetype row) const {
    return fromWindows1252(bytes(row));
}

ShownCards* CardLines::arrivals() const {
    if (!m_reader && SurveyArchive::isServerLocation(m_archivePath))
        m_reader = std::make_unique<ShownCards>(m_archivePath, kShownRows);
    return m_reader.get();
}

std::optional<QString> CardLines::shownText(qsizetype row) const {
    const qint32 entry = m_rows[std::size_t(row)];
    ShownCards* reader = arrivals();
    if (!reader || entry <= 0) return text(row);
    const qsizetype first = reader->blockStart(row);
    const qsizetype n = qMin(reader->blockRows(), size() - first);
    const auto begin = m_rows.begin() + first;
    const ShownCards::Block* block = reader->find(row, std::vector<qint32>(begin, begin + n));
    if (!block) return std::nullopt;
    const auto i = std::size_t(row - first);
    if (!block->present[i]) return QString();
    return CardLine::text(block->cards[i]);
}

void CardLines::forEachLine(qsizetype first, qsizetype count, qsizetype blockRows,
                            const LineVisitor& line) const {
    Block block;
    for (qsizetype done = 0; done < count;) {
        const qsizetype n = qMin(blockRows, count - done);
        block.read(*this, first + done, n);
        for (qsizetype row = first + done; row < first + done + n; ++row)
            line(row, block.line(row));
        done += n;
    }
}

void CardLines::Block::read(const CardLines& lines, qsizetype first, qsizetype count) {
    m_count = 0;
    m_lowered.clear();
    m_first = first;
    m_bytes.resize(0);
    m_ends.clear();
    m_ends.reserve(std::size_t(count));
    m_bytes.reserve(count * 160);  // about the length of a line
    const std::span<const qint32> rows(lines.m_rows.data() + first, std::size_t(count));
    // Lines kept as text stand between the cards, which are handed over in order.
    qsizetype done = 0;
    const auto textsUpTo = [&](qsizetype i) {
        for (; done < i; ++done) {
            m_bytes.append(lines.m_texts[std::size_t(-rows[std::size_t(done)] - 1)]);
            m_ends.push_back(m_bytes.size());
        }
    };
    ListedCards::read(lines.m_archivePath, rows, [&](qsizetype i, const TSchedaSondaggio* record) {
        textsUpTo(i);
        if (record) CardLine::appendBytes(m_bytes, *record);
        m_ends.push_back(m_bytes.size());
        ++done;
    });
    textsUpTo(count);
    m_count = count;
}

void CardLines::Block::readOrEmpty(const CardLines& lines, qsizetype first, qsizetype count) {
    try {
        read(lines, first, count);
    } catch (const std::exception&) {
        // Empty lines for these rows' cards, so that an archive that cannot be read is tried
        // once per block, not once per line.
        m_first = first;
        m_count = count;
        m_bytes.resize(0);
        m_lowered.clear();
        m_ends.clear();
        for (qsizetype row = first; row < first + count; ++row) {
            const qint32 entry = lines.m_rows[std::size_t(row)];
            if (entry <= 0) m_bytes.append(lines.m_texts[std::size_t(-entry - 1)]);
            m_ends.push_back(m_bytes.size());
        }
    }
}

QByteArrayView CardLines::Block::line(qsizetype row) const {
    const std::size_t i = std::size_t(row - m_first);
    const qsizetype begin = i == 0 ? 0 : m_ends[i - 1];
    return QByteArrayView(m_bytes.constData() + begin, m_ends[i] - begin);
}

qsizetype CardLines::Block::firstContaining(qsizetype row, QByteArrayView loweredNeedle) {
    const qsizetype end = m_first + m_count;
    if (row >= end) return end;
    if (m_lowered.size() != m_bytes.size()) {
        m_lowered.resize(m_bytes.size());
        lowerAZInto(m_lowered.data(), m_bytes.constData(), m_bytes.size());
    }
    // One search over the lines joined, instead of one per line: a match that runs from one
    // line into the next is no match, and the search goes on after its first byte.
    // string_view's find, since Windows has no memmem: on these lines it stays close to memmem
    // and is several times faster than the Boyer-Moore searchers of the standard library and
    // of Qt.
    const std::string_view bytes(m_lowered.constData(), std::size_t(m_lowered.size()));
    const std::string_view needle(loweredNeedle.data(), std::size_t(loweredNeedle.size()));
    std::size_t from = std::size_t(row == m_first ? 0 : m_ends[std::size_t(row - m_first - 1)]);
    for (;;) {
        const std::size_t hit = bytes.find(needle, from);
        if (hit == std::string_view::npos) break;
        const auto at = qsizetype(hit);
        // The line that holds the match's first byte: the first that ends after it.
        const auto lineEnd = std::upper_bound(m_ends.begin(), m_ends.end(), at);
        if (at + loweredNeedle.size() <= *lineEnd) return m_first + (lineEnd - m_ends.begin());
        from = hit + 1;
    }
    return end;
}
