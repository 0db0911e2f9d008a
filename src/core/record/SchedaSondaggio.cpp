/*
 * Moves text between the screen's strings and the fixed-size byte fields of a card, and builds the
 * card's date and time texts. The functions that take a Campo find the field's bytes through
 * campoLayout, then use the same SchedaDetail functions as the header's ShortString templates, so
 * both routes cut, pad and trim alike. Writing trims, cuts by characters, converts, then cuts by
 * bytes; reading bounds the length byte, trims, then converts.
 */
#include "core/record/SchedaSondaggio.h"

#include <algorithm>
#include <cstring>

#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace {

// No field is longer than this, whatever its capacity.
constexpr int kMaxCharacters = 255;

// The first `count` characters of the text, a surrogate pair counting as one.
QStringView firstCharacters(QStringView text, int count) {
    qsizetype i = 0;
    for (int taken = 0; taken < count && i < text.size(); ++taken) {
        // A pair is stepped over whole, so the cut never leaves half of one; a lone surrogate
        // counts as one character.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            i += 2;
        else
            ++i;
    }
    return text.first(i);
}

// Points at the length byte; the text starts one byte later. MeseRit, at offset 3, has its length
// in byte 3 and its text in bytes 4 to 13.
char* fieldBytes(TSchedaSondaggio& record, Campo field) {
    return reinterpret_cast<char*>(&record) + campoLayout(field).offset;
}

const char* fieldBytes(const TSchedaSondaggio& record, Campo field) {
    return reinterpret_cast<const char*>(&record) + campoLayout(field).offset;
}

}  // namespace

namespace SchedaDetail {

void putField(quint8& len, char* data, int capacity, QStringView text) {
    const QStringView kept = firstCharacters(TextRules::trimmedView(text), kMaxCharacters);
    // ASCII text, the common case, is its own Windows-1252 bytes.
    if (std::all_of(kept.begin(), kept.end(), [](QChar c) { return c.unicode() < 0x80; })) {
        const int n = int(qMin<qsizetype>(kept.size(), capacity));
        for (int i = 0; i < n; ++i) data[i] = char(kept[i].unicode());
        // Clears what a longer earlier text left behind, so the bytes of a field depend only on
        // its present text.
        std::memset(data + n, 0, std::size_t(capacity - n));
        len = quint8(n);
        return;
    }
    // Capacity counts stored bytes, so this cut has to follow the conversion.
    const QByteArray bytes = toWindows1252(kept);
    const int n = int(qMin<qsizetype>(bytes.size(), capacity));
    std::memcpy(data, bytes.constData(), std::size_t(n));
    std::memset(data + n, 0, std::size_t(capacity - n));
    len = quint8(n);
}

QString getField(quint8 len, const char* data, int capacity) {
    // Bytes 0-32 are exactly the characters 0-32, so trimming the bytes first is the same as
    // trimming the text and saves a copy.
    int begin = 0;
    // A damaged length must not read into the next field: 200 in a field of capacity 2 gives 2.
    int end = significant(len, capacity);
    while (begin < end && quint8(data[begin]) <= 32) ++begin;
    while (end > begin && quint8(data[end - 1]) <= 32) --end;
    return fromWindows1252(QByteArrayView(data + begin, end - begin));
}

}  // namespace SchedaDetail

void PutField(TSchedaSondaggio& record, Campo field, QStringView text) {
    char* p = fieldBytes(record, field);
    // The cast to a reference lets putField set the length byte inside the record itself.
    SchedaDetail::putField(reinterpret_cast<quint8&>(p[0]), p + 1, campoLayout(field).capacity,
                           text);
}

void PutField(TSchedaSondaggio& record, Campo field, const QString& text) {
    PutField(record, field, QStringView(text));
}

QString GetField(const TSchedaSondaggio& record, Campo field) {
    const char* p = fieldBytes(record, field);
    return SchedaDetail::getField(quint8(p[0]), p + 1, campoLayout(field).capacity);
}

// The view points into the record: it must not outlive it, and it shows later changes to the
// field.
QByteArrayView rawField(const TSchedaSondaggio& record, Campo field) {
    const char* p = fieldBytes(record, field);
    return QByteArrayView(p + 1,
                          SchedaDetail::significant(quint8(p[0]), campoLayout(field).capacity));
}

namespace MonthTable {

const QStringList& names() {
    static const QStringList kNames = {
        QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
        QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
        QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
        QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre"),
    };
    return kNames;
}

QString numberFromName(QStringView name) {
    // Asked for every card a save or an import makes: the names lowered once.
    static const QStringList lowered = [] {
        QStringList out;
        for (const QString& n : names()) out.append(TextRules::lowerAZ(n));
        return out;
    }();
    // Handed out over these characters: no count of users that every thread of an import
    // would change.
    static constexpr char16_t kNumbers[12][2] = {
        {u'0', u'1'}, {u'0', u'2'}, {u'0', u'3'}, {u'0', u'4'}, {u'0', u'5'}, {u'0', u'6'},
        {u'0', u'7'}, {u'0', u'8'}, {u'0', u'9'}, {u'1', u'0'}, {u'1', u'1'}, {u'1', u'2'},
    };
    const QStringView trimmed = TextRules::trimmedView(name);
    for (int i = 0; i < lowered.size(); ++i) {
        const QStringView n = lowered[i];
        // Equal lengths also keep the index below valid in both texts.
        if (n.size() != trimmed.size()) continue;
        bool same = true;
        for (qsizetype c = 0; c < n.size() && same; ++c) {
            const char16_t u = trimmed[c].unicode();
            // Only the typed side needs lowering here: 'M' (77) + 32 gives 'm' (109).
            same = (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) == n[c].unicode();
        }
        // The string refers to kNumbers without copying, which is sound because that table is
        // static. "marzo" matches at i = 2 and gives "03".
        if (same) return QString::fromRawData(reinterpret_cast<const QChar*>(kNumbers[i]), 2);
    }
    return QString();
}

QString nameFromNumber(int month) {
    if (month < 1 || month > 12) return QString();
    return names()[month - 1];
}

}  // namespace MonthTable

// The day is not padded: "5", "Marzo", "2024" give "5/03/2024", which DateText::key refuses as a
// date.
QString buildDataRit(QStringView day, QStringView monthText, QStringView year) {
    const QString month = MonthTable::numberFromName(monthText);
    if (month.isEmpty()) return QString();
    return TextRules::trim(day) + u'/' + month + u'/' + TextRules::trim(year);
}

// Blank parts are not refused: two empty texts give ":".
QString buildOraRit(QStringView hour, QStringView minute) {
    return TextRules::trim(hour) + u':' + TextRules::trim(minute);
}
