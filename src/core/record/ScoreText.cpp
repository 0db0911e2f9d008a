#include "core/record/ScoreText.h"

#include <QByteArray>

#include "core/record/StoredBytes.h"

namespace ScoreText {

namespace {

bool isDigit(char16_t c) {
    return c >= u'0' && c <= u'9';
}

// Sign, digits, optional comma and more digits, at least one digit in all.
template <class At>
std::optional<double> score(qsizetype length, At at) {
    qsizetype i = 0;
    bool negative = false;
    if (i < length && (at(i) == u'+' || at(i) == u'-')) negative = at(i++) == u'-';
    const qsizetype first = i;
    double whole = 0;
    int digits = 0;
    bool comma = false;
    for (; i < length; ++i) {
        const char16_t c = at(i);
        if (isDigit(c)) {
            whole = whole * 10 + (c - u'0');
            ++digits;
        } else if (c == u',' && !comma) {
            comma = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    double value = whole;  // exact up to 15 digits
    if (comma || digits > 15) {
        // The number with a decimal point, for a conversion that rounds once and does not
        // depend on the locale.
        QByteArray number;
        for (qsizetype j = first; j < length; ++j) number.append(at(j) == u',' ? '.' : char(at(j)));
        bool ok = false;
        value = number.toDouble(&ok);
        if (!ok) return std::nullopt;
    }
    return negative ? -value : value;
}

}  // namespace

std::optional<double> read(QStringView text) {
    return score(text.size(), [&](qsizetype i) { return char16_t(text[i].unicode()); });
}

std::optional<double> read(QByteArrayView windows1252) {
    return score(windows1252.size(), [&](qsizetype i) { return char16_t(quint8(windows1252[i])); });
}

std::optional<double> ofField(QByteArrayView stored) {
    return read(StoredBytes::trimmed(stored));
}

}  // namespace ScoreText
