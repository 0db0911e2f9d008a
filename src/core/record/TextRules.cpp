/*
 * Trims and changes case by plain character codes, without any locale, so the result does not
 * depend on system settings.
 */
#include "core/record/TextRules.h"

namespace TextRules {

QStringView trimmedView(QStringView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin].unicode() <= 32) ++begin;
    while (end > begin && text[end - 1].unicode() <= 32) --end;
    // A text of blanks alone gives an empty view.
    return text.sliced(begin, end - begin);
}

QString trim(QStringView text) {
    return trimmedView(text).toString();
}

QString lowerAZ(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        // Capital and small letters lie 32 codes apart: 'A' is 65, 'a' is 97.
        if (c >= u'A' && c <= u'Z') c = QChar(c.unicode() + 32);
    }
    return out;
}

QString upperAZ(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 32);
    }
    return out;
}

}  // namespace TextRules
