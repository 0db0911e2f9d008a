#include "core/export/SurveyRows.h"

#include <cstring>
#include <span>

#include "core/archive/ListedCards.h"
#include "core/archive/ShownCards.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/Windows1252.h"
#include "core/rules/Formats.h"

namespace {

constexpr std::array<Campo, kGridColumnCount> kColumnCampo = {
    Campo::DataRit,  // colNum: unused
    Campo::DataRit,    Campo::OraRit,   Campo::Prodotto,   Campo::DataPro, Campo::GradPro,
    Campo::Dipendente, Campo::CelDip,   Campo::GradDip,    Campo::Cliente, Campo::TelCel,
    Campo::Email,      Campo::Feedback, Campo::Ricontatta, Campo::Note,    Campo::Operatore,
};

// The layout of the field of each grid column after colNum, for the loop over a card.
constexpr std::array<CampoLayout, kGridColumnCount - 1> fieldLayouts() {
    std::array<CampoLayout, kGridColumnCount - 1> layouts{};
    for (int i = 0; i < kGridColumnCount - 1; ++i)
        layouts[std::size_t(i)] = campoLayout(kColumnCampo[std::size_t(i) + 1]);
    return layouts;
}
constexpr std::array<CampoLayout, kGridColumnCount - 1> kFieldLayouts = fieldLayouts();

// Bytes 0 to 32 of Windows-1252 are the characters 0 to 32, so trimming the stored bytes gives
// what GetField gives after converting them.
using StoredBytes::trimmed;

}  // namespace

Campo campoOfColumn(GridColumn column) {
    return kColumnCampo[std::size_t(column)];
}

// The cards of the rows [first, first + count): a card the rows keep, or one read from the
// archive, or an empty card for one that is not there any more.
class SurveyRows::Block {
public:
    void read(const SurveyRows& rows, qsizetype first, qsizetype count) {
        m_count = 0;
        m_first = first;
        m_cards.assign(std::size_t(count), TSchedaSondaggio{});
        const std::span<const qint32> numbers(rows.m_rows.data() + first, std::size_t(count));
        for (qsizetype i = 0; i < count; ++i) {
            if (numbers[std::size_t(i)] <= 0)
                m_cards[std::size_t(i)] = rows.m_held[std::size_t(-numbers[std::size_t(i)] - 1)];
        }
        ListedCards::read(rows.m_archivePath, numbers,
                          [&](qsizetype i, const TSchedaSondaggio* record) {
                              if (record) m_cards[std::size_t(i)] = *record;
                          });
        m_count = count;
    }
    void readOrEmpty(const SurveyRows& rows, qsizetype first, qsizetype count) {
        try {
            read(rows, first, count);
        } catch (const std::exception&) {
            // Empty cells for these rows' cards, so that an archive that cannot be read is
            // tried once per block, not once per cell.
            m_count = count;
        }
    }
    bool holds(qsizetype row) const { return m_first <= row && row < m_first + m_count; }
    const TSchedaSondaggio& card(qsizetype row) const {
        return m_cards[std::size_t(row - m_first)];
    }

private:
    qsizetype m_first = 0;
    qsizetype m_count = 0;
    std::vector<TSchedaSondaggio> m_cards;
};

namespace {

// The rows read at a time: around a cell asked for alone, a screenful and more in both
// directions; for the rows written in order, this many a step.
constexpr qsizetype kBlockRows = 2048;
// The rows a grid of an archive on a server asks for at a time, off the window's thread.
constexpr qsizetype kShownBlockRows = 512;

SurveyRows::StoredRow storedFields(const TSchedaSondaggio& card) {
    SurveyRows::StoredRow fields;
    for (int i = 0; i < kGridColumnCount - 1; ++i)
        fields[std::size_t(i)] = trimmed(StoredBytes::field(card, kFieldLayouts[std::size_t(i)]));
    return fields;
}

}  // namespace

SurveyRows::SurveyRows(QString archivePath) : m_archivePath(std::move(archivePath)) {}

void SurveyRows::rowsChanged() {
    m_shown.reset();
    if (m_reader) m_reader->forget();
}
SurveyRows::SurveyRows(SurveyRows&&) noexcept = default;
SurveyRows& SurveyRows::operator=(SurveyRows&&) noexcept = default;
SurveyRows::~SurveyRows() = default;

void SurveyRows::append(qint32 cardNumber) {
    Q_ASSERT(cardNumber > 0);
    m_rows.push_back(cardNumber);
    rowsChanged();
}

void SurveyRows::append(const TSchedaSondaggio& card) {
    m_rows.push_back(-qint32(m_held.size()) - 1);
    m_held.push_back(card);
    rowsChanged();
}

void SurveyRows::reserve(qsizetype rows) {
    m_rows.reserve(std::size_t(rows));
}

const TSchedaSondaggio& SurveyRows::shownCard(qsizetype row) const {
    if (!m_shown) m_shown = std::make_unique<Block>();
    if (!m_shown->holds(row)) {
        // Rows asked for in order are read onwards; any other row with rows on both sides.
        const bool onwards = m_shown->holds(row - 1);
        const qsizetype first = onwards ? row : qMax<qsizetype>(0, row - kBlockRows / 4);
        m_shown->readOrEmpty(*this, first, qMin(kBlockRows, count() - first));
    }
    return m_shown->card(row);
}

QByteArrayView SurveyRows::storedBytes(qsizetype row, GridColumn column) const {
    if (column == colNum) return {};
    return trimmed(StoredBytes::field(shownCard(row), kFieldLayouts[std::size_t(column) - 1]));
}

SurveyRows::StoredRow SurveyRows::storedRow(qsizetype row) const {
    return storedFields(shownCard(row));
}

void SurveyRows::forEachRow(const RowVisitor& visit) const {
    forEachRow(0, count(), visit);
}

void SurveyRows::forEachRow(qsizetype first, qsizetype count, const RowVisitor& visit) const {
    Block block;
    const qsizetype end = first + count;
    for (qsizetype from = first; from < end; from += kBlockRows) {
        const qsizetype n = qMin(kBlockRows, end - from);
        block.read(*this, from, n);
        for (qsizetype row = from; row < from + n; ++row) {
            if (!visit(row, storedFields(block.card(row)))) return;
        }
    }
}

const QString* SurveyRows::editedText(qsizetype row, GridColumn column) const {
    if (m_edits.isEmpty()) return nullptr;
    const auto it = m_edits.constFind(editKey(row, column));
    return it == m_edits.constEnd() ? nullptr : &it.value();
}

QString SurveyRows::text(qsizetype row, GridColumn column) const {
    if (column == colNum) return QString::number(row + 1);
    if (const QString* edited = editedText(row, column)) return *edited;
    return fromWindows1252(storedBytes(row, column));
}

ShownCards* SurveyRows::arrivals() const {
    if (!m_reader && SurveyArchive::isServerLocation(m_archivePath))
        m_reader = std::make_unique<ShownCards>(m_archivePath, kShownBlockRows);
    return m_reader.get();
}

std::optional<QString> SurveyRows::shownText(qsizetype row, GridColumn column) const {
    ShownCards* reader = arrivals();
    if (!reader || column == colNum || editedText(row, column) || m_rows[std::size_t(row)] <= 0)
        return text(row, column);
    const qsizetype first = reader->blockStart(row);
    const qsizetype n = qMin(reader->blockRows(), count() - first);
    const auto begin = m_rows.begin() + first;
    const ShownCards::Block* block = reader->find(row, std::vector<qint32>(begin, begin + n));
    if (!block) return std::nullopt;
    const auto i = std::size_t(row - first);
    if (!block->present[i]) return QString();
    return fromWindows1252(
        trimmed(StoredBytes::field(block->cards[i], kFieldLayouts[std::size_t(column) - 1])));
}

void SurveyRows::setText(qsizetype row, GridColumn column, const QString& text) {
    if (column == colNum) return;
    // Typing back the stored text needs no override.
    if (text == fromWindows1252(storedBytes(row, column)))
        m_edits.remove(editKey(row, column));
    else
        m_edits.insert(editKey(row, column), text);
}

qsizetype SurveyRows::storageBytes() const {
    return qsizetype(m_rows.capacity() * sizeof(qint32)) +
           qsizetype(m_held.capacity() * sizeof(TSchedaSondaggio));
}

bool hasSurveyDate(const TSchedaSondaggio& card) {
    return !trimmed(rawField(card.DataRit)).isEmpty();
}

namespace {

// yyyymmdd of a stored "dd/mm/yyyy", or -1 for any text of another form.
int dateKey(QByteArrayView text) {
    if (text.size() != 10 || text[2] != '/' || text[5] != '/') return -1;
    int digits[8];
    int n = 0;
    for (int i : {6, 7, 8, 9, 3, 4, 0, 1}) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        digits[n++] = c - '0';
    }
    int key = 0;
    for (int d : digits) key = key * 10 + d;
    return key;
}

}  // namespace

CardFilter surveyedOn(std::function<QDate()> today) {
    return [today = std::move(today), day = QDate(), dayBytes = QByteArray(),
            dayKey = -1](const TSchedaSondaggio& card) mutable {
        const QByteArrayView stored = trimmed(rawField(card.DataRit));
        // Reading the system clock costs microseconds, which a million cards turn into
        // seconds. A text that is no "dd/mm/yyyy" never equals today's date, and a day before
        // the last reading is past for good, so the clock is read only for the other cards.
        const int key = dateKey(stored);
        if (key < 0 || key < dayKey) return false;
        const QDate current = today();
        if (current != day) {
            day = current;
            dayBytes = toWindows1252(Formats::date(day));
            dayKey = dateKey(dayBytes);
        }
        // The date text is ASCII, so comparing Windows-1252 bytes compares the characters.
        return stored == QByteArrayView(dayBytes);
    };
}

SurveyRows loadSurveyRows(const QString& archivePath, const CardFilter& keep) {
    SurveyRows rows(archivePath);
    const auto archive = SurveyArchive::forLocation(archivePath);
    try {
        archive->OpenOrCreate();
        const qint32 count = archive->Count();
        if (count != 0) {
            // Room for every card: a list that grows by copying costs twice its memory.
            rows.reserve(count);
            archive->ScanAll([&](const TSchedaSondaggio& card, qint32 cardNumber) {
                if (keep(card)) rows.append(cardNumber);
                return true;
            });
        }
    } catch (const ArchiveError&) {
        // Not reported: the grid shows the rows read so far.
    }
    archive->Close();
    return rows;
}
