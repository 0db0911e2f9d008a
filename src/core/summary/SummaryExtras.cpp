/*
 * Gathers, card by card, the figures that go beside the main insight: NPS, the two earlier
 * intervals and the themes. addListed() and addEarlier() both end in addTo(), which fills one
 * Side. In the every-card mode a Side counts its NPS at once; otherwise it only remembers each
 * customer's latest card, and finish() counts from those. Parts are joined with merge() before
 * finish(), which writes into an insight whose subjects already exist.
 */
#include "core/summary/SummaryExtras.h"

#include <QHash>
#include <tuple>

#include "core/archive/CardConditions.h"
#include "core/record/ScoreText.h"
#include "core/record/Windows1252.h"
#include "core/search/CardLine.h"
#include "core/summary/SummaryInsight.h"

namespace Summary {

namespace {

// Only the bytes of A-Z change, so "Rossi" and "ROSSI" give one key while accented letters keep
// their stored case.
std::string loweredKey(QByteArrayView trimmed) {
    std::string key(std::size_t(trimmed.size()), '\0');
    for (qsizetype i = 0; i < trimmed.size(); ++i) key[std::size_t(i)] = lowerAZ(trimmed[i]);
    return key;
}

// "hh:mm" as minutes of the day; -1 when it cannot be read.
int minutesOf(QByteArrayView time) {
    if (time.size() != 5 || time[2] != ':') return -1;
    for (const qsizetype i : {0, 1, 3, 4})
        if (time[i] < '0' || time[i] > '9') return -1;
    // "14:35" gives 14 * 60 + 35 = 875. An unreadable time stays at -1, below midnight's 0, so it
    // loses to a timed card of the same day.
    return ((time[0] - '0') * 10 + (time[1] - '0')) * 60 + (time[3] - '0') * 10 + (time[4] - '0');
}

}  // namespace

ExtrasSetup extrasSetup(int startKey, int endKey, CountMode mode, bool compare, bool themes) {
    ExtrasSetup setup;
    setup.current = {startKey, endKey};
    setup.mode = mode;
    setup.compare = compare;
    setup.themes = themes;
    if (compare) {
        setup.previous = previousInterval(startKey, endKey);
        setup.yearBefore = yearBeforeInterval(startKey, endKey);
    }
    return setup;
}

// Date decides first, then time, then card number. The comparison is strict, so of two equal cards
// the one already kept stays.
bool ExtrasAccumulator::Latest::after(const Latest& other) const {
    return std::tie(dateKey, minutes, card) > std::tie(other.dateKey, other.minutes, other.card);
}

void ExtrasAccumulator::addTo(Side& side, const TSchedaSondaggio& record, int dateKey,
                              qint32 cardNumber, double score, QByteArrayView subject) {
    side.tally.add(score);
    if (m_setup.mode == CountMode::EveryCard) {
        side.tally.nps.add(score);
        return;
    }
    const QByteArrayView customer = CardLine::trimmedBytes(rawField(record.Cliente));
    // The newline put before a card number keeps nameless card 42 apart from a customer stored as
    // "42".
    std::string key = loweredKey(customer);
    // A card without its customer's name (or made anonymous) is a customer of its own.
    if (key.empty() || key == "anonimo") key = "\n" + std::to_string(cardNumber);
    Latest card{dateKey, minutesOf(CardLine::trimmedBytes(rawField(record.OraRit))), cardNumber,
                score, loweredKey(subject)};
    auto [found, added] = side.customers.try_emplace(std::move(key));
    // A key just added holds an empty Latest, so the first card goes in without being compared.
    if (added || card.after(found->second)) found->second = std::move(card);
}

void ExtrasAccumulator::addListed(const TSchedaSondaggio& record, int dateKey, qint32 cardNumber,
                                  double score, QByteArrayView subject) {
    addTo(m_current, record, dateKey, cardNumber, score, subject);
    // Scores from 7 to under 9 feed neither group of texts: 6 goes in as a detractor, 9 as a
    // promoter, 8 stops here.
    if (!m_setup.themes || !countsForNps(score) || (score >= 7 && score < 9)) return;
    m_themes.add(score < 7, CardLine::trimmedBytes(rawField(record.Feedback)),
                 CardLine::trimmedBytes(rawField(record.Note)));
}

void ExtrasAccumulator::addEarlier(const TSchedaSondaggio& record, int dateKey, qint32 cardNumber,
                                   Campo scoreField) {
    const std::optional<double> score = ScoreText::ofField(rawField(record, scoreField));
    // There is no break after a match: a card held by both intervals counts in both. The subject
    // is passed empty because finish() ranks only the current side.
    for (auto [interval, side] : {std::pair{&m_setup.previous, &m_previous},
                                  std::pair{&m_setup.yearBefore, &m_yearBefore}}) {
        if (!interval->holds(dateKey)) continue;
        if (score)
            addTo(*side, record, dateKey, cardNumber, *score, {});
        else
            ++side->tally.nps.leftOut;
    }
}

void ExtrasAccumulator::mergeSide(Side& side, Side&& later) {
    side.tally.addTotals(later.tally);
    // The key is const inside the map, so it is copied and only the card is moved.
    for (auto& [key, card] : later.customers) {
        auto [found, added] = side.customers.try_emplace(key);
        if (added || card.after(found->second)) found->second = std::move(card);
    }
    later.customers.clear();
}

void ExtrasAccumulator::merge(ExtrasAccumulator&& later) {
    mergeSide(m_current, std::move(later.m_current));
    mergeSide(m_previous, std::move(later.m_previous));
    mergeSide(m_yearBefore, std::move(later.m_yearBefore));
    m_themes.merge(std::move(later.m_themes));
}

NpsCounts ExtrasAccumulator::latestCounts(const Customers& customers) {
    NpsCounts counts;
    for (const auto& entry : customers) counts.add(entry.second.score);
    return counts;
}

void ExtrasAccumulator::finish(Insight& insight) {
    const bool latest = m_setup.mode == CountMode::LatestPerCustomer;
    for (Side* side : {&m_current, &m_previous, &m_yearBefore}) {
        if (latest) {
            // Saved before the counts are replaced: an unreadable score has no card among the
            // customers and would be lost.
            const int leftOut = side->tally.nps.leftOut;  // scores that could not be read
            side->tally.nps = latestCounts(side->customers);
            side->tally.nps.leftOut += leftOut;
        }
    }
    insight.countMode = m_setup.mode;
    insight.nps = m_current.tally.nps;
    insight.current = m_current.tally;
    if (latest && insight.ranked) {
        QHash<QByteArray, NpsCounts> bySubject;
        // A customer counts once over all subjects: one who rated A in March and B in April adds
        // only to B.
        for (const auto& entry : m_current.customers) {
            const Latest& card = entry.second;
            bySubject[QByteArray(card.subject.data(), qsizetype(card.subject.size()))].add(
                card.score);
        }
        for (Subject& subject : insight.subjects) {
            // The insight holds decoded names, so they go back to stored bytes and are lowered to
            // meet the keys above. A subject that is in no customer's latest card gets empty
            // counts.
            const QByteArray stored = toWindows1252(subject.name);
            subject.nps = bySubject.value(QByteArray::fromStdString(loweredKey(stored)));
        }
    }
    insight.comparison.gathered = m_setup.compare;
    if (m_setup.compare) {
        const auto fill = [](ComparedInterval& into, const QString& caption,
                             const KeyInterval& interval, const Side& side) {
            into.caption = caption;
            into.present = !interval.empty();
            into.tally = side.tally;
            if (into.present)
                into.intervalText = QStringLiteral("dal ") + keyText(interval.first) +
                                    QStringLiteral(" al ") + keyText(interval.last);
        };
        fill(insight.comparison.previous, QStringLiteral("Periodo precedente"), m_setup.previous,
             m_previous);
        fill(insight.comparison.yearBefore, QStringLiteral("Stesso periodo dell'anno prima"),
             m_setup.yearBefore, m_yearBefore);
    }
    if (m_setup.themes) insight.themes = m_themes.finish();
}

}  // namespace Summary
