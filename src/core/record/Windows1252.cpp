/*
 * Converts UTF-16 text to Windows-1252 and back, and writes Windows-1252 bytes as UTF-8. All three
 * conversions rest on one 32-entry table for the bytes 0x80 to 0x9F; elsewhere byte and code point
 * have the same value. Encoding looks each character up in reverse and falls back on its Unicode
 * decomposition, while the UTF-8 writer reads ready-made forms computed once from the same table.
 */
#include "core/record/Windows1252.h"

#include <QChar>
#include <array>
#include <cstring>

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr char16_t kHighHalf[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

// The byte of a code point, or -1 when Windows-1252 has none.
int byteOf(char32_t cp) {
    // 0x80 to 0x9F is left to the table, because the values differ there: U+0081 is found and
    // gives 0x81, but U+0085 has no entry (byte 0x85 is U+2026) and ends at -1.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return int(cp);
    if (cp > 0xFFFF) return -1;
    for (int i = 0; i < 32; ++i) {
        if (kHighHalf[i] == cp) return 0x80 + i;
    }
    return -1;
}

// Takes a character that byteOf refused. Each turn keeps the first code point of the
// decomposition, drops the marks after it and tries again, so U+01D6 stops at 'ü', which has a
// byte, and not at 'u'.
char substituteFor(char32_t cp) {
    // Decompositions are short chains (ǖ -> ü + macron -> u + diaeresis); the bound only
    // guards against a table that would loop.
    for (int depth = 0; depth < 8; ++depth) {
        const QString parts = QChar::decomposition(cp);
        if (parts.isEmpty()) break;
        // The first character of a decomposition may lie above U+FFFF and then fills two units;
        // the first unit alone would be half a character.
        if (parts.size() >= 2 && parts[0].isHighSurrogate() && parts[1].isLowSurrogate())
            cp = QChar::surrogateToUcs4(parts[0], parts[1]);
        else
            cp = parts[0].unicode();
        const int b = byteOf(cp);
        if (b >= 0) return char(b);
    }
    return '?';
}

}  // namespace

QByteArray toWindows1252(QStringView text) {
    // One byte a character at most: written in place, then cut to what was written.
    const qsizetype n = text.size();
    QByteArray out(n, Qt::Uninitialized);
    char* dest = out.data();
    qsizetype written = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        char32_t cp = c.unicode();
        // A pair uses two units and writes one byte, so `written` can end below n. An unpaired
        // surrogate goes on as it is, finds no byte and becomes '?'.
        if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(c, text[i + 1]);
            ++i;
        }
        const int b = byteOf(cp);
        dest[written++] = b >= 0 ? char(b) : substituteFor(cp);
    }
    out.truncate(written);
    return out;
}

QString fromWindows1252(QByteArrayView bytes) {
    QString out(bytes.size(), Qt::Uninitialized);
    QChar* dest = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 b = quint8(bytes[i]);
        dest[i] = (b < 0x80 || b >= 0xA0) ? QChar(char16_t(b)) : QChar(kHighHalf[b - 0x80]);
    }
    return out;
}

namespace {

struct Utf8Form {
    char bytes[kMaxUtf8PerWindows1252Byte];
    quint8 size;
};

// For example 0xE9 is below 0x800 and becomes C3 A9. The value-initialised array leaves zeros
// after the shorter forms, so copying all three bytes reads defined values.
std::array<Utf8Form, 256> utf8Forms() {
    std::array<Utf8Form, 256> forms{};
    for (int b = 0; b < 256; ++b) {
        const char16_t cp = (b < 0x80 || b >= 0xA0) ? char16_t(b) : kHighHalf[b - 0x80];
        Utf8Form& f = forms[std::size_t(b)];
        if (cp < 0x80) {
            f.bytes[0] = char(cp);
            f.size = 1;
        } else if (cp < 0x800) {
            f.bytes[0] = char(0xC0 | (cp >> 6));
            f.bytes[1] = char(0x80 | (cp & 0x3F));
            f.size = 2;
        } else {
            f.bytes[0] = char(0xE0 | (cp >> 12));
            f.bytes[1] = char(0x80 | ((cp >> 6) & 0x3F));
            f.bytes[2] = char(0x80 | (cp & 0x3F));
            f.size = 3;
        }
    }
    return forms;
}

const std::array<Utf8Form, 256> kUtf8Forms = utf8Forms();

}  // namespace

char* windows1252ToUtf8(QByteArrayView bytes, char* out) {
    const char* p = bytes.data();
    const char* const end = p + bytes.size();
    while (p != end) {
        // Runs of ASCII, most of every text, are copied whole.
        const char* run = p;
        while (run != end && quint8(*run) < 0x80) ++run;
        if (run != p) {
            std::memcpy(out, p, std::size_t(run - p));
            out += run - p;
            p = run;
            continue;
        }
        const Utf8Form& f = kUtf8Forms[quint8(*p++)];
        // The fixed size of three is copied whatever the form's length; `out` moves on by the real
        // size, so the next write covers the surplus. This is why even short forms need three
        // bytes of room each.
        std::memcpy(out, f.bytes, kMaxUtf8PerWindows1252Byte);
        out += f.size;
    }
    return out;
}
