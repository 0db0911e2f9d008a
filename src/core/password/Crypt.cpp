#include "core/password/Crypt.h"

#include <cstdint>
#include <string>

namespace Crypt {

namespace {

// The delivered password file was written with these: changing any of them makes every
// existing password file unreadable. The multiplier is 1 mod 4 and the addend odd, so the
// key alone would run through all 65536 values before repeating.
constexpr std::uint16_t kStartKey = 0x9E37;
constexpr std::uint16_t kMultiplier = 0x6F4D;
constexpr std::uint16_t kAddend = 0x3C6F;

constexpr char kHexDigits[] = "0123456789ABCDEF";

std::uint16_t nextKey(std::uint16_t key, std::uint8_t scrambled) {
    // Unsigned arithmetic wraps; the cast keeps 16 bits.
    return static_cast<std::uint16_t>((unsigned(key) + scrambled) * kMultiplier + kAddend);
}

int hexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

}  // namespace

QString EncodePassword(const QString& text) {
    const qsizetype count = text.size() % 256;
    QString out;
    out.reserve(count * 2);
    std::uint16_t key = kStartKey;
    for (qsizetype i = 0; i < count; ++i) {
        const auto plain = static_cast<std::uint8_t>(text[i].unicode() & 0xFF);
        const auto scrambled = static_cast<std::uint8_t>(plain ^ (key >> 8));
        out += QLatin1Char(kHexDigits[scrambled >> 4]);
        out += QLatin1Char(kHexDigits[scrambled & 0x0F]);
        key = nextKey(key, scrambled);
    }
    return out;
}

QString DecodePassword(const QString& scrambled) {
    const qsizetype count = (scrambled.size() / 2) % 256;
    QString out;
    out.reserve(count);
    std::uint16_t key = kStartKey;
    for (qsizetype i = 0; i < count; ++i) {
        const int high = hexValue(scrambled[2 * i]);
        const int low = hexValue(scrambled[2 * i + 1]);
        if (high < 0 || low < 0) {
            throw CryptError("not a hexadecimal pair at position " + std::to_string(2 * i));
        }
        const auto byte = static_cast<std::uint8_t>(high * 16 + low);
        out += QChar(char16_t(byte ^ (key >> 8)));
        key = nextKey(key, byte);
    }
    return out;
}

}  // namespace Crypt
