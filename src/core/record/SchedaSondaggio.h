#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>
#include <cstddef>
#include <type_traits>

// One survey card as stored in the archive file: twenty length-prefixed Windows-1252 strings,
// 881 bytes, no padding. This layout is the file format, so it must never change.
#pragma pack(push, 1)

// A length byte followed by N bytes of storage; only the first `len` bytes are significant.
template <int N>
struct ShortString {
    static_assert(N >= 1 && N <= 255, "a length byte counts at most 255");
    static constexpr int capacity = N;

    quint8 len = 0;
    char data[static_cast<std::size_t>(N)] = {};
};

struct TSchedaSondaggio {
    ShortString<2> GiornoRit;
    ShortString<10> MeseRit;
    ShortString<4> AnnoRit;
    ShortString<10> DataRit;
    ShortString<2> OreRit;
    ShortString<2> MinutiRit;
    ShortString<5> OraRit;
    ShortString<50> Prodotto;
    ShortString<10> DataPro;
    ShortString<2> GradPro;
    ShortString<50> Dipendente;
    ShortString<30> CelDip;
    ShortString<2> GradDip;
    ShortString<50> Cliente;
    ShortString<30> TelCel;
    ShortString<50> Email;
    ShortString<250> Feedback;
    ShortString<250> Note;
    ShortString<50> Operatore;
    ShortString<2> Ricontatta;
};

#pragma pack(pop)

static_assert(sizeof(TSchedaSondaggio) == 881);
static_assert(alignof(TSchedaSondaggio) == 1);
static_assert(std::is_trivially_copyable_v<TSchedaSondaggio>);
static_assert(std::is_standard_layout_v<TSchedaSondaggio>);

// The bytes of one card in the archive, on a file or on a server: the record as it is.
inline constexpr qint64 kRecordSize = qint64(sizeof(TSchedaSondaggio));
static_assert(offsetof(TSchedaSondaggio, GiornoRit) == 0);
static_assert(offsetof(TSchedaSondaggio, MeseRit) == 3);
static_assert(offsetof(TSchedaSondaggio, AnnoRit) == 14);
static_assert(offsetof(TSchedaSondaggio, DataRit) == 19);
static_assert(offsetof(TSchedaSondaggio, OreRit) == 30);
static_assert(offsetof(TSchedaSondaggio, MinutiRit) == 33);
static_assert(offsetof(TSchedaSondaggio, OraRit) == 36);
static_assert(offsetof(TSchedaSondaggio, Prodotto) == 42);
static_assert(offsetof(TSchedaSondaggio, DataPro) == 93);
static_assert(offsetof(TSchedaSondaggio, GradPro) == 104);
static_assert(offsetof(TSchedaSondaggio, Dipendente) == 107);
static_assert(offsetof(TSchedaSondaggio, CelDip) == 158);
static_assert(offsetof(TSchedaSondaggio, GradDip) == 189);
static_assert(offsetof(TSchedaSondaggio, Cliente) == 192);
static_assert(offsetof(TSchedaSondaggio, TelCel) == 243);
static_assert(offsetof(TSchedaSondaggio, Email) == 274);
static_assert(offsetof(TSchedaSondaggio, Feedback) == 325);
static_assert(offsetof(TSchedaSondaggio, Note) == 576);
static_assert(offsetof(TSchedaSondaggio, Operatore) == 827);
static_assert(offsetof(TSchedaSondaggio, Ricontatta) == 878);

// A card with every length and storage byte zero: twenty empty texts.
inline TSchedaSondaggio emptyRecord() {
    return TSchedaSondaggio{};
}

// The fields in record order, for code that loops over them.
enum class Campo {
    GiornoRit,
    MeseRit,
    AnnoRit,
    DataRit,
    OreRit,
    MinutiRit,
    OraRit,
    Prodotto,
    DataPro,
    GradPro,
    Dipendente,
    CelDip,
    GradDip,
    Cliente,
    TelCel,
    Email,
    Feedback,
    Note,
    Operatore,
    Ricontatta,
};

inline constexpr int kCampoCount = 20;

struct CampoLayout {
    int offset;    // of the length byte, from the start of the record
    int capacity;  // storage bytes after the length byte
    const char* name;
};

#define VALUTIVA_CAMPO_LAYOUT(f)                                                        \
    CampoLayout {                                                                       \
        int(offsetof(TSchedaSondaggio, f)), decltype(TSchedaSondaggio::f)::capacity, #f \
    }

inline constexpr std::array<CampoLayout, kCampoCount> kCampoLayout = {{
    VALUTIVA_CAMPO_LAYOUT(GiornoRit),  VALUTIVA_CAMPO_LAYOUT(MeseRit),
    VALUTIVA_CAMPO_LAYOUT(AnnoRit),    VALUTIVA_CAMPO_LAYOUT(DataRit),
    VALUTIVA_CAMPO_LAYOUT(OreRit),     VALUTIVA_CAMPO_LAYOUT(MinutiRit),
    VALUTIVA_CAMPO_LAYOUT(OraRit),     VALUTIVA_CAMPO_LAYOUT(Prodotto),
    VALUTIVA_CAMPO_LAYOUT(DataPro),    VALUTIVA_CAMPO_LAYOUT(GradPro),
    VALUTIVA_CAMPO_LAYOUT(Dipendente), VALUTIVA_CAMPO_LAYOUT(CelDip),
    VALUTIVA_CAMPO_LAYOUT(GradDip),    VALUTIVA_CAMPO_LAYOUT(Cliente),
    VALUTIVA_CAMPO_LAYOUT(TelCel),     VALUTIVA_CAMPO_LAYOUT(Email),
    VALUTIVA_CAMPO_LAYOUT(Feedback),   VALUTIVA_CAMPO_LAYOUT(Note),
    VALUTIVA_CAMPO_LAYOUT(Operatore),  VALUTIVA_CAMPO_LAYOUT(Ricontatta),
}};

#undef VALUTIVA_CAMPO_LAYOUT

// Every field, in record order: `for (Campo c : kCampi)`.
inline constexpr std::array<Campo, kCampoCount> kCampi = {
    Campo::GiornoRit,  Campo::MeseRit,  Campo::AnnoRit,  Campo::DataRit,   Campo::OreRit,
    Campo::MinutiRit,  Campo::OraRit,   Campo::Prodotto, Campo::DataPro,   Campo::GradPro,
    Campo::Dipendente, Campo::CelDip,   Campo::GradDip,  Campo::Cliente,   Campo::TelCel,
    Campo::Email,      Campo::Feedback, Campo::Note,     Campo::Operatore, Campo::Ricontatta,
};

constexpr const CampoLayout& campoLayout(Campo c) {
    return kCampoLayout[std::size_t(c)];
}

static_assert(kCampoLayout[kCampoCount - 1].offset + kCampoLayout[kCampoCount - 1].capacity + 1 ==
              int(sizeof(TSchedaSondaggio)));

namespace SchedaDetail {
void putField(quint8& len, char* data, int capacity, QStringView text);
QString getField(quint8 len, const char* data, int capacity);
inline int significant(quint8 len, int capacity) {
    return len > capacity ? capacity : len;
}
}  // namespace SchedaDetail

// Screen text to field: trimmed (codes 32 and below), at most 255 characters, converted to
// Windows-1252, at most N bytes kept; the storage after them is zeroed.
template <int N>
void PutField(ShortString<N>& field, QStringView text) {
    SchedaDetail::putField(field.len, field.data, N, text);
}
template <int N>
void PutField(ShortString<N>& field, const QString& text) {
    SchedaDetail::putField(field.len, field.data, N, QStringView(text));
}
void PutField(TSchedaSondaggio& record, Campo field, QStringView text);
void PutField(TSchedaSondaggio& record, Campo field, const QString& text);

// Field to screen text: the significant bytes (a damaged length above N reads as N), converted
// from Windows-1252 and trimmed.
template <int N>
QString GetField(const ShortString<N>& field) {
    return SchedaDetail::getField(field.len, field.data, N);
}
QString GetField(const TSchedaSondaggio& record, Campo field);

// The significant bytes as stored, without conversion or trimming, for fast byte filters.
template <int N>
QByteArrayView rawField(const ShortString<N>& field) {
    return QByteArrayView(field.data, SchedaDetail::significant(field.len, N));
}
QByteArrayView rawField(const TSchedaSondaggio& record, Campo field);

// The twelve Italian month names and their two-digit numbers.
namespace MonthTable {
// "01".."12" for a name compared trimmed and with A-Z lowered ("  MARZO " -> "03"); empty
// when the text names no month.
QString numberFromName(QStringView name);
// 1..12 -> "Gennaio".."Dicembre"; empty for any other number.
QString nameFromNumber(int month);
// "Gennaio".."Dicembre", in calendar order.
const QStringList& names();
}  // namespace MonthTable

// The survey date "dd/mm/yyyy" from the day, month name and year as typed: trimmed day, "/",
// the month's number, "/", trimmed year. Empty when the month text names no month.
QString buildDataRit(QStringView day, QStringView monthText, QStringView year);

// The survey time: trimmed hour, ":", trimmed minute.
QString buildOraRit(QStringView hour, QStringView minute);
