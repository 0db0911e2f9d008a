#include "core/summary/Themes.h"

#include <algorithm>
#include <cmath>

#include "core/record/Windows1252.h"
#include "core/summary/StopWords.h"

namespace Summary {

namespace {

// Windows-1252: A-Z and the accented capitals from À to Þ (× aside) have their small letter 32
// further on.
char lowered(char c) {
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<char>(u + 32);
    return c;
}

bool isLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u != 0xF7);
}

// Punctuation ends a phrase: no pair of words is made across it.
bool endsPhrase(char c) {
    switch (static_cast<unsigned char>(c)) {
        case '.':
        case ',':
        case ';':
        case ':':
        case '!':
        case '?':
        case '(':
        case ')':
        case '[':
        case ']':
        case '"':
        case 0x85:  // …
        case 0x93:  // “
        case 0x94:  // ”
        case 0xAB:  // «
        case 0xBB:  // »
            return true;
        default:
            return false;
    }
}

double shareOf(int cards, int sideCards) {
    return (cards + 0.5) / (sideCards + 1.0);
}

}  // namespace

QString Theme::ratioText() const {
    const long tenths = std::lround(ratio * 10);
    return QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10);
}

void ThemeTerms::lower(QByteArrayView text) {
    for (const char c : text) m_lowered.push_back(lowered(c));
}

void ThemeTerms::read(QByteArrayView feedback, QByteArrayView note) {
    m_lowered.clear();
    m_pairs.clear();
    m_terms.clear();
    lower(feedback);
    m_lowered.push_back('.');  // the two texts are two phrases
    lower(note);
    // Every pair fits: the views into it never move.
    m_pairs.reserve(m_lowered.size() * 2 + 2);

    const std::string_view all(m_lowered);
    std::string_view previous;  // the last word kept, while no punctuation followed it
    std::size_t i = 0;
    while (i < all.size()) {
        if (!isLetter(all[i])) {
            if (endsPhrase(all[i])) previous = {};
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < all.size() && isLetter(all[i])) ++i;
        const std::string_view word = all.substr(start, i - start);
        if (word.size() < 2 || StopWords::contains(word)) {
            previous = {};
            continue;
        }
        m_terms.push_back(word);
        if (!previous.empty()) {
            const std::size_t at = m_pairs.size();
            m_pairs.append(previous).append(1, ' ').append(word);
            m_terms.push_back(std::string_view(m_pairs).substr(at));
        }
        previous = word;
    }
    std::sort(m_terms.begin(), m_terms.end());
    m_terms.erase(std::unique(m_terms.begin(), m_terms.end()), m_terms.end());
}

bool ThemeTerms::has(std::string_view term) const {
    return std::binary_search(m_terms.begin(), m_terms.end(), term);
}

std::string themeKey(const QString& text) {
    const QByteArray bytes = toWindows1252(text.simplified());
    std::string key;
    for (const char c : bytes) key.push_back(lowered(c));
    return key;
}

void ThemeAccumulator::add(bool detractor, QByteArrayView feedback, QByteArrayView note) {
    ++(detractor ? m_detractorCards : m_promoterCards);
    m_terms.read(feedback, note);
    for (const std::string_view term : m_terms.terms()) {
        auto found = m_counts.find(term);
        if (found == m_counts.end()) found = m_counts.emplace(std::string(term), Counts{}).first;
        ++(detractor ? found->second.detractors : found->second.promoters);
    }
}

void ThemeAccumulator::merge(ThemeAccumulator&& later) {
    m_detractorCards += later.m_detractorCards;
    m_promoterCards += later.m_promoterCards;
    for (auto& [term, counts] : later.m_counts) {
        Counts& here = m_counts[term];
        here.detractors += counts.detractors;
        here.promoters += counts.promoters;
    }
    later.m_counts.clear();
}

Themes ThemeAccumulator::finish() const {
    Themes themes;
    themes.gathered = true;
    themes.detractorCards = m_detractorCards;
    themes.promoterCards = m_promoterCards;
    for (const auto& [term, counts] : m_counts) {
        const double ratio = shareOf(counts.detractors, m_detractorCards) /
                             shareOf(counts.promoters, m_promoterCards);
        const QString text = fromWindows1252(QByteArrayView(term.data(), qsizetype(term.size())));
        if (counts.detractors >= kThemeLeastCards && ratio > 1)
            themes.detractors.append({text, counts.detractors, counts.promoters, ratio});
        if (counts.promoters >= kThemeLeastCards && ratio < 1)
            themes.promoters.append({text, counts.promoters, counts.detractors, 1 / ratio});
    }
    for (QList<Theme>* list : {&themes.detractors, &themes.promoters}) {
        std::sort(list->begin(), list->end(), [](const Theme& a, const Theme& b) {
            if (a.ratio != b.ratio) return a.ratio > b.ratio;
            if (a.cards != b.cards) return a.cards > b.cards;
            return a.text < b.text;
        });
        if (list->size() > kThemesShown) list->resize(kThemesShown);
    }
    return themes;
}

}  // namespace Summary
