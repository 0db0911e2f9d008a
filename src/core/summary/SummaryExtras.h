#pragma once

#include <QByteArrayView>
#include <string>
#include <unordered_map>

#include "core/record/SchedaSondaggio.h"
#include "core/summary/Comparison.h"
#include "core/summary/NetPromoter.h"
#include "core/summary/Themes.h"

// The figures a summary gathers beside its insight in the same pass: the NPS (over every card
// or over each customer's latest card), the two earlier intervals it is compared with, and the
// themes of the detractors' and promoters' texts.
namespace Summary {

struct Insight;

struct ExtrasSetup {
    KeyInterval current;
    KeyInterval previous;    // empty unless compared
    KeyInterval yearBefore;  // empty unless compared
    CountMode mode = CountMode::EveryCard;
    bool compare = false;
    bool themes = false;
};

// The setup of a summary of `[startKey, endKey]`.
ExtrasSetup extrasSetup(int startKey, int endKey, CountMode mode, bool compare, bool themes);

// One per part of the archive, joined in archive order by merge().
class ExtrasAccumulator {
public:
    explicit ExtrasAccumulator(const ExtrasSetup& setup) : m_setup(setup) {}

    // Whether a card of `dateKey`, outside the summary's interval, belongs to an earlier one.
    bool earlier(int dateKey) const {
        return m_setup.compare &&
               (m_setup.previous.holds(dateKey) || m_setup.yearBefore.holds(dateKey));
    }
    // A listed card with its score read.
    void addListed(const TSchedaSondaggio& record, int dateKey, qint32 cardNumber, double score,
                   QByteArrayView subject);
    // A card of an earlier interval; one whose score cannot be read is left out of it.
    void addEarlier(const TSchedaSondaggio& record, int dateKey, qint32 cardNumber,
                    Campo scoreField);

    void merge(ExtrasAccumulator&& later);

    // Puts the NPS, the comparison and the themes into `insight` (whose subjects are made),
    // and in the latest-card mode each subject's NPS.
    void finish(Insight& insight);

private:
    struct Latest {
        int dateKey = 0;
        int minutes = -1;
        qint32 card = 0;
        double score = 0;
        std::string subject;  // trimmed with A-Z lowered, for the ranking
        bool after(const Latest& other) const;
    };
    using Customers = std::unordered_map<std::string, Latest>;
    struct Side {
        Tally tally;
        Customers customers;  // latest-card mode: each customer's latest card
    };
    void addTo(Side& side, const TSchedaSondaggio& record, int dateKey, qint32 cardNumber,
               double score, QByteArrayView subject);
    static void mergeSide(Side& side, Side&& later);
    static NpsCounts latestCounts(const Customers& customers);

    ExtrasSetup m_setup;
    Side m_current;
    Side m_previous;
    Side m_yearBefore;
    ThemeAccumulator m_themes;
};

}  // namespace Summary
