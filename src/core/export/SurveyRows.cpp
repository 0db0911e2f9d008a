#include "core/export/SurveyRows.h"

#include <cstring>

#include "core/archive/ArchivioSondaggi.h"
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
        layouts[std::size_t(i)] = campoLayout(kColumnCampo[std::size_t(i + 1)]);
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

void SurveyRows::append(const TSchedaSondaggio& card) {
    std::array<QByteArrayView, kFields> fields;
    qsizetype total = 0;
    for (int i = 0; i < kFields; ++i) {
        fields[std::size_t(i)] = trimmed(StoredBytes::field(card, kFieldLayouts[std::size_t(i)]));
        total += fields[std::size_t(i)].size();
    }
    if (m_blocks.empty() || m_blockUsed + total > kBlockSize) {
        m_blocks.push_back(StoredBytes::block(std::size_t(kBlockSize)));
        m_blockUsed = 0;
    }
    RowIndex index;
    index.start = (quint64(m_blocks.size() - 1) << kBlockShift) | quint64(m_blockUsed);
    char* out = m_blocks.back().get() + m_blockUsed;
    for (int i = 0; i < kFields; ++i) {
        const QByteArrayView f = fields[std::size_t(i)];
        // A field holds at most 250 bytes, so its length fits the byte.
        index.lengths[std::size_t(i)] = quint8(f.size());
        if (!f.isEmpty()) std::memcpy(out, f.data(), std::size_t(f.size()));
        out += f.size();
    }
    m_blockUsed += total;
    m_index.push_back(index);
}

void SurveyRows::reserve(qsizetype rows) {
    m_index.reserve(std::size_t(rows));
}

const char* SurveyRows::rowBytes(const RowIndex& index) const {
    return m_blocks[std::size_t(index.start >> kBlockShift)].get() +
           (index.start & quint64(kBlockSize - 1));
}

QByteArrayView SurveyRows::storedBytes(qsizetype row, GridColumn column) const {
    if (column == colNum) return {};
    const RowIndex& index = m_index[std::size_t(row)];
    const char* p = rowBytes(index);
    const int field = int(column) - 1;
    for (int i = 0; i < field; ++i) p += index.lengths[std::size_t(i)];
    return QByteArrayView(p, index.lengths[std::size_t(field)]);
}

SurveyRows::StoredRow SurveyRows::storedRow(qsizetype row) const {
    const RowIndex& index = m_index[std::size_t(row)];
    const char* p = rowBytes(index);
    StoredRow fields;
    for (int i = 0; i < kFields; ++i) {
        fields[std::size_t(i)] = QByteArrayView(p, index.lengths[std::size_t(i)]);
        p += index.lengths[std::size_t(i)];
    }
    return fields;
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

void SurveyRows::setText(qsizetype row, GridColumn column, const QString& text) {
    if (column == colNum) return;
    // Typing back the stored text needs no override.
    if (text == fromWindows1252(storedBytes(row, column)))
        m_edits.remove(editKey(row, column));
    else
        m_edits.insert(editKey(row, column), text);
}

qsizetype SurveyRows::storageBytes() const {
    return qsizetype(m_blocks.size()) * kBlockSize +
           qsizetype(m_index.capacity() * sizeof(RowIndex));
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
    SurveyRows rows;
    const auto archive = SurveyArchive::forLocation(archivePath);
    try {
        archive->OpenOrCreate();
        const qint32 count = archive->Count();
        if (count != 0) {
            // Room for every card: a list that grows by copying costs twice its memory.
            rows.reserve(count);
            archive->ScanAll([&](const TSchedaSondaggio& card, qint32) {
                if (keep(card)) rows.append(card);
                return true;
            });
        }
    } catch (const ArchiveError&) {
        // Not reported: the grid shows the rows read so far.
    }
    archive->Close();
    return rows;
}
