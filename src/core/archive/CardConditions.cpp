/*
 * Collects tests on single fields and answers whether a card passes them all. The add functions
 * fill the list, and accepts runs it until the first test that fails, so a card costs no more
 * tests than it needs. A missing needle sets a flag that outweighs the list, whatever was added
 * before or after it.
 */
#include "core/archive/CardConditions.h"

#include <algorithm>

#include "core/record/StoredBytes.h"

bool containsLowerAZ(QByteArrayView text, QByteArrayView loweredNeedle) {
    // Fields and lines are short: a plain walk over the text, lowering each byte as it goes,
    // with no copy to lower first.
    const qsizetype n = loweredNeedle.size();
    if (n == 0) return true;
    // Without this check the last start computed below would lie before the beginning of the text.
    if (n > text.size()) return false;
    const char* needle = loweredNeedle.data();
    const char first = needle[0];
    // The last place where the whole needle still fits: with 10 bytes of text and a needle of 3,
    // offset 7.
    const char* const last = text.data() + (text.size() - n);
    for (const char* p = text.data(); p <= last; ++p) {
        if (lowerAZ(*p) != first) continue;
        // The first byte has matched already, so the comparison goes on from the second.
        qsizetype k = 1;
        while (k < n && lowerAZ(p[k]) == needle[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

void CardConditions::addContains(const CampoLayout& field,
                                 const std::optional<QByteArray>& loweredNeedle) {
    if (!loweredNeedle) {
        m_never = true;
        return;
    }
    if (!loweredNeedle->isEmpty())
        m_all.push_back({CardCondition::Kind::Contains, field, *loweredNeedle});
}

void CardConditions::addTrimmedEquals(const CampoLayout& field, const QByteArray& bytes) {
    m_all.push_back({CardCondition::Kind::TrimmedEquals, field, bytes});
}

bool CardConditions::meets(const CardCondition& condition, const TSchedaSondaggio& record) {
    const QByteArrayView stored = StoredBytes::field(record, condition.field);
    switch (condition.kind) {
        case CardCondition::Kind::Contains:
            return containsLowerAZ(stored, condition.bytes);
        case CardCondition::Kind::TrimmedEquals:
            return StoredBytes::trimmed(stored) == QByteArrayView(condition.bytes);
    }
    return false;
}

bool CardConditions::accepts(const TSchedaSondaggio& record) const {
    // With no tests in the list all_of is true, so every card is accepted unless the flag is set.
    return !m_never && std::all_of(m_all.begin(), m_all.end(),
                                   [&](const CardCondition& c) { return meets(c, record); });
}
