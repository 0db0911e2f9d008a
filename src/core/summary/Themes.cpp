/*
 * Finds which words and two-word phrases detractors use more often than promoters, and the
 * reverse. ThemeTerms::lower turns a card's two texts into one lowered string, and visit cuts it
 * into views on that string. ThemeAccumulator::add counts each term once per card and side in a
 * hash table that already holds the stop words; merge adds up accumulators fed with different
 * cards. finish then compares the two sides and builds the ranked lists. ThemeTerms::read gathers
 * the terms of a single card, sorted, so that has can look one up.
 */
#include "core/summary/Themes.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/record/Windows1252.h"
#include "core/summary/StopWords.h"

namespace Summary {

namespace {

// Windows-1252: A-Z and the accented capitals from À to Þ (× aside) have their small letter 32
// further on.
char lowered(char c) {
    // Where char is signed, accented bytes are negative and would fail the range tests. È, 0xC8,
    // becomes 0xE8.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
        return static_cast<char>(u + 32);
    return c;
}

// Expects a byte already through lowered: a capital answers false. 0xF7 is the division sign, amid
// the accented small letters.
bool isLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 0xDF && u != 0xF7);
}

// Punctuation ends a phrase: no pair of words is made across it.
bool endsPhrase(char c) {
    // The cast lets labels such as 0x85 match where char is signed. An apostrophe is not listed,
    // so it parts words without ending the phrase.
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

// The added half keeps a share above zero, so finish can divide by it: 0 cards of 19 give 0.5 / 20
// = 0.025.
double shareOf(int cards, int sideCards) {
    return (cards + 0.5) / (sideCards + 1.0);
}

}  // namespace

QString Theme::ratioText() const {
    // Rounding to whole tenths before splitting carries into the units: 1.96 gives 20 tenths,
    // hence "2,0".
    const long tenths = std::lround(ratio * 10);
    return QStringLiteral("%1,%2").arg(tenths / 10).arg(tenths % 10);
}

namespace {

// Each byte as the terms read it: its small letter, or '.' where a phrase ends, or ' '.
struct ByteClasses {
    std::array<char, 256> of{};
    ByteClasses() {
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const char l = lowered(c);
            // The letter test takes the lowered byte, the phrase test the original one. Digits and
            // other signs fall to a blank.
            of[std::size_t(b)] = isLetter(l) ? l : endsPhrase(c) ? '.' : ' ';
        }
    }
};

const ByteClasses kClasses;

}  // namespace

// Separators at the very start are dropped and a stop absorbs those after it: "Tempi, lunghi" with
// an empty note becomes "tempi.lunghi.".
void ThemeTerms::lower(QByteArrayView feedback, QByteArrayView note) {
    // Room for both texts and the stop between them: the loop writes without growing.
    m_lowered.resize(std::size_t(feedback.size() + note.size()) + 1);
    char* out = m_lowered.data();
    char* const begin = out;
    const auto add = [&](QByteArrayView text) {
        for (const char c : text) {
            const char k = kClasses.of[static_cast<unsigned char>(c)];
            if (k != ' ' && k != '.') {
                *out++ = k;
            } else if (out != begin && out[-1] != '.') {
                // A run of separators is one: a stop when any of them ends a phrase.
                if (out[-1] == ' ')
                    out[-1] = k == '.' ? '.' : ' ';
                else
                    *out++ = k;
            }
        }
    };
    add(feedback);
    if (out != begin && out[-1] == ' ')
        out[-1] = '.';
    else if (out != begin && out[-1] != '.')
        *out++ = '.';  // the two texts are two phrases
    add(note);
    // Cuts off the unwritten tail, which visit would otherwise read as text.
    m_lowered.resize(std::size_t(out - begin));
}

void ThemeTerms::read(QByteArrayView feedback, QByteArrayView note) {
    m_terms.clear();
    visit(feedback, note, [this](std::string_view term, bool word) {
        // Refusing a word also makes visit forget the word before it, so no pair spans a stop
        // word.
        if (word && isStopWordOrShort(term)) return false;
        m_terms.push_back(term);
        return true;
    });
    // unique drops only neighbouring duplicates and has searches by halves: both need this order.
    std::sort(m_terms.begin(), m_terms.end());
    m_terms.erase(std::unique(m_terms.begin(), m_terms.end()), m_terms.end());
}

namespace {

std::uint64_t hashOf(std::string_view text) {
    std::uint64_t h = 14695981039346656037ULL;  // FNV-1a
    for (const char c : text) {
        // Without the cast a negative char would be sign-extended and flip the high bits too.
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ULL;
    }
    return h;
}

// Must be a power of two: size - 1 serves as the mask that picks a slot, and grow keeps this by
// doubling.
constexpr std::size_t kFirstSlots = 1024;

}  // namespace

ThemeAccumulator::Table::Table() : m_slots(kFirstSlots, 0), m_hashes(kFirstSlots, 0) {
    StopWords::forEach([this](std::string_view word) { (*this)[word].stop = true; });
}

// Finds the term's counts or makes them, stepping to the next slot on a collision. The reference
// outlives later insertions, since a deque does not move its elements when it grows at the end.
ThemeAccumulator::Counts& ThemeAccumulator::Table::operator[](std::string_view term) {
    const std::uint64_t hash = hashOf(term);
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = std::size_t(hash) & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t index = m_slots[slot];
        if (index == 0) {
            m_entries.emplace_back(std::string(term), Counts{});
            // The size after the insertion is the index + 1: the first entry is stored as 1,
            // leaving 0 to mean free.
            m_slots[slot] = std::uint32_t(m_entries.size());
            m_hashes[slot] = hash;
            Counts& made = m_entries.back().second;
            // Kept under half full, so that a search ends soon.
            if (m_entries.size() * 2 > m_slots.size()) grow();
            return made;
        }
        if (m_hashes[slot] == hash && m_entries[index - 1].first == term)
            return m_entries[index - 1].second;
    }
}

// Places the entries again from their saved hashes; the entries themselves stay put. A hash of
// 1029 sits at slot 5 of 1024 but at slot 1029 of 2048.
void ThemeAccumulator::Table::grow() {
    std::vector<std::uint32_t> wider(m_slots.size() * 2, 0);
    std::vector<std::uint64_t> hashes(wider.size(), 0);
    const std::size_t mask = wider.size() - 1;
    for (std::size_t i = 0; i < m_slots.size(); ++i) {
        if (m_slots[i] == 0) continue;
        std::size_t slot = std::size_t(m_hashes[i]) & mask;
        while (wider[slot] != 0) slot = (slot + 1) & mask;
        wider[slot] = m_slots[i];
        hashes[slot] = m_hashes[i];
    }
    m_slots = std::move(wider);
    m_hashes = std::move(hashes);
}

bool isStopWordOrShort(std::string_view word) {
    return word.size() < 2 || StopWords::contains(word);
}

bool ThemeTerms::has(std::string_view term) const {
    return std::binary_search(m_terms.begin(), m_terms.end(), term);
}

// simplified leaves single blanks between words, as lower does, so "Tempi  Attesa" matches the
// term "tempi attesa".
std::string themeKey(const QString& text) {
    const QByteArray bytes = toWindows1252(text.simplified());
    std::string key;
    for (const char c : bytes) key.push_back(lowered(c));
    return key;
}

void ThemeAccumulator::add(bool detractor, QByteArrayView feedback, QByteArrayView note) {
    ++(detractor ? m_detractorCards : m_promoterCards);
    const int card = m_cards++;
    m_terms.visit(feedback, note, [&](std::string_view term, bool word) {
        // Turned away before the lookup, so that single letters make no entries in the table.
        if (word && term.size() < 2) return false;
        Counts& counts = m_counts[term];
        if (counts.stop) return false;
        // The second "attesa" of card 7 finds lastCard at 7 and adds nothing. Card numbers start
        // at 0, so the initial -1 matches none.
        if (counts.lastCard != card) {
            counts.lastCard = card;
            ++(detractor ? counts.detractors : counts.promoters);
        }
        return true;
    });
}

// lastCard and m_cards stay as they are: they number this accumulator's own cards, and add can go
// on after a merge.
void ThemeAccumulator::merge(ThemeAccumulator&& later) {
    m_detractorCards += later.m_detractorCards;
    m_promoterCards += later.m_promoterCards;
    later.m_counts.forEach([this](const std::string& term, const Counts& counts) {
        Counts& here = m_counts[term];
        here.detractors += counts.detractors;
        here.promoters += counts.promoters;
    });
    later.m_counts = Table();
}

Themes ThemeAccumulator::finish() const {
    Themes themes;
    themes.gathered = true;
    themes.detractorCards = m_detractorCards;
    themes.promoterCards = m_promoterCards;
    m_counts.forEach([&](const std::string& term, const Counts& counts) {
        if (counts.stop) return;
        // With 6 of 19 detractors and 1 of 29 promoters: (6.5 / 20) / (1.5 / 30) = 6.5. A ratio of
        // exactly 1 enters neither list.
        const double ratio = shareOf(counts.detractors, m_detractorCards) /
                             shareOf(counts.promoters, m_promoterCards);
        const QString text = fromWindows1252(QByteArrayView(term.data(), qsizetype(term.size())));
        if (counts.detractors >= kThemeLeastCards && ratio > 1)
            themes.detractors.append({text, counts.detractors, counts.promoters, ratio});
        if (counts.promoters >= kThemeLeastCards && ratio < 1)
            themes.promoters.append({text, counts.promoters, counts.detractors, 1 / ratio});
    });
    for (QList<Theme>* list : {&themes.detractors, &themes.promoters}) {
        std::sort(list->begin(), list->end(), [](const Theme& a, const Theme& b) {
            // Ties fall back on the card count, then on the text, so the order does not depend on
            // how the table was filled.
            if (a.ratio != b.ratio) return a.ratio > b.ratio;
            if (a.cards != b.cards) return a.cards > b.cards;
            return a.text < b.text;
        });
        if (list->size() > kThemesShown) list->resize(kThemesShown);
    }
    return themes;
}

}  // namespace Summary
