#pragma once

#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/record/StoredBytes.h"
#include "core/summary/Comparison.h"
#include "core/summary/NetPromoter.h"
#include "core/summary/Themes.h"

// How the scores of a summary spread and move: the distribution, the satisfied, neutral and
// dissatisfied segments, the average per period of the interval and, for a summary of every
// subject, the ranking of the products and services (or employees). Gathered card by card in
// the summary building's own pass over the archive.
namespace Summary {

// Below this many scores the figures are a small sample and say so.
inline constexpr int kSmallSample = 30;

// Satisfied from 9, neutral from 7, dissatisfied below 7. A score goes by its value, so 8,5 is
// neutral and a score out of range is in the segment nearest to it.
enum class Segment { Dissatisfied, Neutral, Satisfied };
Segment segmentOf(double score);

enum class PeriodUnit { Day, Month, Year };

struct Period {
    QDate first;    // the first day it covers
    QString label;  // "15/03", "gen 2025" or "2025"
    int count = 0;
    double total = 0;
    double average = 0;   // rounded to hundredths, as averageText shows it; 0 without scores
    QString averageText;  // as the summary's average; empty when the period has no scores
};

// One product or service (or employee) of the ranking: the names that differ only in the case
// of A-Z, once trimmed, are one subject, as the search text finds them alike.
struct Subject {
    // The most frequent of its trimmed spellings; of equally frequent ones, the first in
    // archive order.
    QString name;
    int count = 0;
    double total = 0;
    double average = 0;  // rounded to hundredths, as averageText shows it
    QString averageText;
    NpsCounts nps;  // by the summary's count mode
    bool smallSample() const { return count < kSmallSample; }
};

struct Insight {
    // Whole scores 0 to 10; a score with a fraction or out of range has no bar.
    std::array<int, 11> distribution{};
    int scores = 0;
    double total = 0;   // the scores added up one by one, in archive order
    int satisfied = 0;  // scores of each segment
    int neutral = 0;
    int dissatisfied = 0;
    PeriodUnit unit = PeriodUnit::Month;
    QList<Period> periods;    // every period of the interval, in order
    bool ranked = false;      // the summary covers every subject, so the ranking is there
    QList<Subject> subjects;  // in order of their first card

    CountMode countMode = CountMode::EveryCard;
    NpsCounts nps;          // of the listed cards, by countMode
    Tally current;          // the listed cards, as the comparison takes them
    Comparison comparison;  // against the earlier intervals, when asked for
    Themes themes;          // of the detractors' and promoters' texts, when asked for

    bool smallSample() const { return scores < kSmallSample; }
    // "42,9% (3)": the share of the scores and their number.
    QString segmentText(int count) const;
    // The segment lines of the printed summary, captions padded to `captionWidth`.
    QStringList reportLines(int captionWidth) const;
};

// `part` out of `whole` as a percentage rounded half up to one decimal, with a decimal comma:
// "42,9%". "0,0%" when there is nothing to share.
QString shareText(int part, int whole);

// The unit the periods of an interval take: days up to 31 days, months up to ten years,
// years beyond (a chart of hundreds of months is no longer readable).
PeriodUnit periodUnitFor(const QDate& start, const QDate& end);

// "gen", "feb", ... for 1 to 12.
QString monthAbbreviation(int month);

// Fed by the summary building with each listed card whose score could be read. Nothing in
// add() allocates except for a subject seen for the first time (and, when deferred, the list
// of cards to add).
class InsightAccumulator {
public:
    enum class Mode {
        Immediate,
        // For one part of an archive read in parts: add() only finds the card's subject and
        // keeps the card for merge(), which adds the cards in archive order, so every total
        // comes out exactly as one scan adds it (scores such as 0,1 are not exact).
        Deferred,
        // For one part of an archive read in parts: add() adds at once, and merge() adds the
        // part's totals. Exact only while every score is a whole number (their sums are exact
        // in any order): wholeScoresOnly() says whether the part met only such scores.
        Whole,
    };

    // Dates as DateText keys (yyyymmdd); without both, or with the start after the end, no
    // periods are made. `ranked` when the summary has no search text.
    InsightAccumulator(std::optional<int> startKey, std::optional<int> endKey, bool ranked,
                       Mode mode = Mode::Immediate);

    // `subject` is the trimmed stored field, Windows-1252; ignored unless ranked.
    void add(int dateKey, double score, QByteArrayView subject);

    // Deferred: makes room for `cards` cards, so that adding them moves nothing.
    void reserve(qsizetype cards) { m_pending.reserve(std::size_t(cards)); }

    // Adds the cards that a deferred or whole `later` (made for the same interval) was given,
    // after those given to this one; `later` is spent.
    void merge(InsightAccumulator&& later);

    // Whole: whether every score given was a whole number.
    bool wholeScoresOnly() const { return m_wholeScoresOnly; }

    Insight finish();

private:
    // The index of a spelling (the trimmed name as stored), made with its subject's group when
    // first seen.
    int spellingOf(std::string_view name);
    // `spelling`: the card's spelling, or -1 when not ranked.
    void apply(int dateKey, double score, int spelling);

    int periodIndex(int dateKey) const;
    // merge() of a whole `later`: its totals added to these.
    void addTotals(const InsightAccumulator& later, const std::vector<int>& spellings);

    Insight m_insight;
    int m_startKey = 0;
    qint64 m_startJulian = 0;
    int m_startMonth = 0;  // year * 12 + month - 1
    int m_startYear = 0;
    std::vector<int> m_periodCounts;
    std::vector<double> m_periodTotals;
    struct Group {
        int count = 0;
        double total = 0;
        NpsCounts nps;
    };
    // Spellings in order of their first card, each with its group and its number of cards.
    // Keys point into `m_names`, whose strings never move once added.
    std::deque<std::string> m_names;
    std::unordered_map<std::string_view, int> m_spellingIndex;
    std::vector<int> m_spellingGroup;
    std::vector<int> m_spellingCount;
    // Groups by the name trimmed with A-Z lowered, in order of their first card.
    QHash<QString, int> m_groupIndex;
    std::vector<Group> m_groups;
    struct Pending {
        int dateKey;
        int spelling;
        double score;
    };
    Mode m_mode = Mode::Immediate;
    bool m_wholeScoresOnly = true;
    std::vector<Pending, StoredBytes::Allocator<Pending>>
        m_pending;  // deferred: the cards given, in order
};

}  // namespace Summary
