#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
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
    void read(QByteArrayView feedback, QByteArrayView note);
    const std::vector<std::string_view>& terms() const { return m_terms; }
    bool has(std::string_view term) const;

private:
    void lower(QByteArrayView text);

    std::string m_lowered;
    std::string m_pairs;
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
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_map<std::string, Counts, Hash, std::equal_to<>> m_counts;
    ThemeTerms m_terms;
    int m_detractorCards = 0;
    int m_promoterCards = 0;
};

}  // namespace Summary
