#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What customers write about: the words and two-word phrases of the `Feedback` and `Note` of
// the listed cards that occur more often among detractors than among promoters, and the other
// way round.
namespace Summary {

// A term counts once it is in this many cards of its side.
inline constexpr int kThemeLeastCards = 3;
// The terms each table shows at most.
inline constexpr int kThemesShown = 15;

struct Theme {
    QString text;        // lowered, as read: "tempi attesa", "cortesia"
    int cards = 0;       // cards of its side (detractors or promoters) that contain it
    int otherCards = 0;  // cards of the other side that contain it
    // How many times more often a card of its side holds it than a card of the other side,
    // each share taken as (cards + 0,5) / (side's cards + 1) so that a side without it counts.
    double ratio = 0;
    QString ratioText() const;  // "2,5"
};

struct Themes {
    bool gathered = false;
    int detractorCards = 0;
    int promoterCards = 0;
    QList<Theme> detractors;  // "cosa non va": most more often among detractors first
    QList<Theme> promoters;   // "cosa apprezzano"
};

// The terms of one card's texts, as the themes count them: letters lowered (accented ones
// too), words of two letters or more that are not stop words, and two such words next to each
// other with no punctuation between them; each term once. Views stay valid until the next read.
class ThemeTerms {
public:
    // The terms in order, once each.
    void read(QByteArrayView feedback, QByteArrayView note);
    const std::vector<std::string_view>& terms() const { return m_terms; }
    bool has(std::string_view term) const;

    // Hands every term of the texts to `term(view, word)` in the order met, a term met twice
    // twice: the summary's pass counts without sorting them. For a word (`word` true) `term`
    // answers whether it is kept: a stop word is not, and makes no pair.
    template <class Term>
    void visit(QByteArrayView feedback, QByteArrayView note, Term term);

private:
    void lower(QByteArrayView feedback, QByteArrayView note);

    // The texts lowered, each run of letters a word, a blank between words and a full stop
    // where punctuation ends a phrase: a pair of words is the view over both.
    std::string m_lowered;
    std::vector<std::string_view> m_terms;
};

// The theme of `text` as the tables show it, in Windows-1252 as the terms are.
std::string themeKey(const QString& text);

// Fed by the summary building with the texts of each listed promoter's and detractor's card.
class ThemeAccumulator {
public:
    void add(bool detractor, QByteArrayView feedback, QByteArrayView note);
    // Adds the counts of `later` (spent).
    void merge(ThemeAccumulator&& later);
    Themes finish() const;

private:
    struct Counts {
        int detractors = 0;
        int promoters = 0;
        int lastCard = -1;  // the card that counted it last: a term counts once per card
        bool stop = false;  // a stop word, known before any card
    };
    // Terms by their text, with open addressing: one cheap hash per term met, and the stop
    // words among them, so that a word is looked up once.
    class Table {
    public:
        Table();
        Counts& operator[](std::string_view term);
        template <class Visit>
        void forEach(Visit visit) const {
            for (const auto& [text, counts] : m_entries) visit(text, counts);
        }

    private:
        void grow();
        std::vector<std::uint32_t> m_slots;  // an entry's index + 1; 0 for a free slot
        std::vector<std::uint64_t> m_hashes;
        std::deque<std::pair<std::string, Counts>> m_entries;
    };
    Table m_counts;
    ThemeTerms m_terms;
    int m_detractorCards = 0;
    int m_promoterCards = 0;
    int m_cards = 0;
};

bool isStopWordOrShort(std::string_view word);

template <class Term>
void ThemeTerms::visit(QByteArrayView feedback, QByteArrayView note, Term term) {
    lower(feedback, note);
    const std::string_view all(m_lowered);
    std::size_t previous = std::string_view::npos;  // start of the last word kept
    std::size_t i = 0;
    while (i < all.size()) {
        if (all[i] == '.') previous = std::string_view::npos;
        if (all[i] == ' ' || all[i] == '.') {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < all.size() && all[i] != ' ' && all[i] != '.') ++i;
        if (!term(all.substr(start, i - start), true)) {
            previous = std::string_view::npos;
            continue;
        }
        if (previous != std::string_view::npos) term(all.substr(previous, i - previous), false);
        previous = start;
    }
}

}  // namespace Summary
