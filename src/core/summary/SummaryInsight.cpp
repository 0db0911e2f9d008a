/*
 * Gathers how a summary's scores spread: segments, distribution, periods and subject ranking. The
 * constructor lays out the periods; add() then finds the card's spelling and either applies the
 * card at once or, when deferred, keeps it for merge(). A card becomes totals in apply(); merge()
 * replays kept cards through it, or adds totals already made. Subjects live in lists linked by
 * index: a spelling points to its group, and finish() turns each group into one Subject.
 */
#include "core/summary/SummaryInsight.h"

#include <algorithm>
#include <cmath>

#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/summary/Averages.h"

namespace Summary {

namespace {

constexpr int kMaxDays = 31;
constexpr int kMaxMonths = 120;

// Keys are yyyymmdd numbers: 20250315 splits into 2025, 3 and 15.
int yearOf(int key) {
    return key / 10000;
}
int monthOf(int key) {
    return key / 100 % 100;
}
int dayOf(int key) {
    return key % 100;
}

// Days since a fixed origin for a proleptic Gregorian date; cheaper per card than a QDate.
qint64 dayNumber(int year, int month, int day) {
    // The year is counted from March, so that a leap day falls at its end; January and February
    // belong to the year before.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = int(year - era * 400);
    // The first term is the days before the month, from March as 0: 15 March gives 0 + 14, 1
    // January gives (153 * 10 + 2) / 5 = 306.
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

QDate dateOf(int key) {
    return QDate(yearOf(key), monthOf(key), dayOf(key));
}

}  // namespace

Segment segmentOf(double score) {
    if (score >= 9) return Segment::Satisfied;
    if (score >= 7) return Segment::Neutral;
    return Segment::Dissatisfied;
}

QString shareText(int part, int whole) {
    if (whole <= 0) return QStringLiteral("0,0%");
    // Tenths of a percent, rounded half up in whole numbers so that no tie is lost to binary.
    const qint64 tenths = (qint64(part) * 2000 + whole) / (qint64(whole) * 2);
    return QStringLiteral("%1,%2%").arg(tenths / 10).arg(tenths % 10);
}

QString monthAbbreviation(int month) {
    static const char* const names[] = {"gen", "feb", "mar", "apr", "mag", "giu",
                                        "lug", "ago", "set", "ott", "nov", "dic"};
    return month >= 1 && month <= 12 ? QString::fromLatin1(names[month - 1]) : QString();
}

PeriodUnit periodUnitFor(const QDate& start, const QDate& end) {
    // daysTo() leaves out the first day, hence the strict comparison: 1 to 31 January is 30, so
    // days; 1 January to 1 February is 31, so months.
    if (start.daysTo(end) < kMaxDays) return PeriodUnit::Day;
    // Both end months count, even when covered in part: January 2020 to December 2029 is 9 * 12 +
    // 11 + 1 = 120, still months.
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    return months <= kMaxMonths ? PeriodUnit::Month : PeriodUnit::Year;
}

QString Insight::segmentText(int count) const {
    return QStringLiteral("%1 (%2)").arg(shareText(count, scores)).arg(count);
}

QStringList Insight::reportLines(int captionWidth) const {
    auto caption = [&](const char* text) {
        // Pads but does not cut: the longest caption has 20 characters, so a narrower width leaves
        // the columns unaligned.
        return QString::fromLatin1(text).leftJustified(captionWidth, QLatin1Char(' '));
    };
    QStringList lines;
    lines << caption("NUMERO VOTI:") + QString::number(scores);
    lines << caption("SODDISFATTI (9-10):") + segmentText(satisfied);
    lines << caption("NEUTRALI (7-8):") + segmentText(neutral);
    lines << caption("INSODDISFATTI (0-6):") + segmentText(dissatisfied);
    if (smallSample()) {
        lines << QStringLiteral("CAMPIONE RIDOTTO: MENO DI %1 VOTI, PERCENTUALI POCO INDICATIVE")
                     .arg(kSmallSample);
    }
    return lines;
}

InsightAccumulator::InsightAccumulator(std::optional<int> startKey, std::optional<int> endKey,
                                       bool ranked, Mode mode)
    : m_mode(mode) {
    m_insight.ranked = ranked;
    // Without periods the cards still count in the totals, segments and subjects; apply() just
    // finds no slot for their dates.
    if (!startKey || !endKey || *endKey < *startKey) return;
    const QDate start = dateOf(*startKey);
    const QDate end = dateOf(*endKey);
    m_startKey = *startKey;
    m_startJulian = dayNumber(start.year(), start.month(), start.day());
    m_startMonth = start.year() * 12 + start.month() - 1;
    m_startYear = start.year();
    m_insight.unit = periodUnitFor(start, end);
    switch (m_insight.unit) {
        case PeriodUnit::Day:
            for (QDate d = start; d <= end; d = d.addDays(1)) {
                m_insight.periods.append({d, d.toString(QStringLiteral("dd/MM")), 0, 0, 0, {}});
            }
            break;
        case PeriodUnit::Month:
            // Starts from the first of the month: stepping from 20 January towards an end of 5
            // March would miss March.
            for (QDate d(start.year(), start.month(), 1); d <= end; d = d.addMonths(1)) {
                m_insight.periods.append(
                    {d,
                     monthAbbreviation(d.month()) + QLatin1Char(' ') + QString::number(d.year()),
                     0,
                     0,
                     0,
                     {}});
            }
            break;
        case PeriodUnit::Year:
            for (int year = start.year(); year <= end.year(); ++year) {
                m_insight.periods.append({QDate(year, 1, 1), QString::number(year), 0, 0, 0, {}});
            }
            break;
    }
    // One slot per period in the same order, so one index serves both; finish() copies these sums
    // into the periods.
    m_periodCounts.assign(std::size_t(m_insight.periods.size()), 0);
    m_periodTotals.assign(std::size_t(m_insight.periods.size()), 0.0);
}

// The distance from the first period, not checked against the bounds: by months from 15 January
// 2025, 10 March 2025 gives 2. A date outside the periods gives a negative index or one past the
// end, and apply() leaves it out of the periods.
int InsightAccumulator::periodIndex(int dateKey) const {
    switch (m_insight.unit) {
        case PeriodUnit::Day:
            return int(dayNumber(yearOf(dateKey), monthOf(dateKey), dayOf(dateKey)) -
                       m_startJulian);
        case PeriodUnit::Month:
            return yearOf(dateKey) * 12 + monthOf(dateKey) - 1 - m_startMonth;
        case PeriodUnit::Year:
            return yearOf(dateKey) - m_startYear;
    }
    return -1;
}

void InsightAccumulator::add(int dateKey, double score, QByteArrayView subject) {
    // The spelling is looked up even when deferred, because merge() needs the names in the order
    // this part met them. A new name is copied, so the caller's bytes need not outlive the call.
    const int spelling =
        m_insight.ranked ? spellingOf(std::string_view(subject.data(), std::size_t(subject.size())))
                         : -1;
    if (m_mode == Mode::Deferred) {
        m_pending.push_back({dateKey, spelling, score});
        return;
    }
    // A single 8,5 clears the flag for good.
    if (m_mode == Mode::Whole && score != std::floor(score)) m_wholeScoresOnly = false;
    apply(dateKey, score, spelling);
}

void InsightAccumulator::apply(int dateKey, double score, int spelling) {
    ++m_insight.scores;
    m_insight.total += score;
    // A score such as 8,5 or one out of range still counts in a segment; only whole scores
    // from 0 to 10 have a bar of the distribution.
    switch (segmentOf(score)) {
        case Segment::Satisfied:
            ++m_insight.satisfied;
            break;
        case Segment::Neutral:
            ++m_insight.neutral;
            break;
        case Segment::Dissatisfied:
            ++m_insight.dissatisfied;
            break;
    }
    if (score >= 0 && score <= 10 && score == std::floor(score)) {
        ++m_insight.distribution[std::size_t(score)];
    }

    const int period = periodIndex(dateKey);
    if (period >= 0 && std::size_t(period) < m_periodCounts.size()) {
        ++m_periodCounts[std::size_t(period)];
        m_periodTotals[std::size_t(period)] += score;
    }

    if (spelling < 0) return;
    ++m_spellingCount[std::size_t(spelling)];
    Group& g = m_groups[std::size_t(m_spellingGroup[std::size_t(spelling)])];
    ++g.count;
    g.total += score;
    g.nps.add(score);
}

int InsightAccumulator::spellingOf(std::string_view name) {
    auto found = m_spellingIndex.find(name);
    if (found != m_spellingIndex.end()) return found->second;
    // Copied before it is indexed: the key must view the string kept here, not the caller's bytes.
    // Growing a deque at its end leaves the earlier strings in place, which a vector would not
    // promise.
    m_names.emplace_back(name);
    const std::string& stored = m_names.back();
    // Only a spelling seen for the first time is lowered: a few per subject, not one per card.
    const QString key = TextRules::lowerAZ(
        fromWindows1252(QByteArrayView(stored.data(), qsizetype(stored.size()))));
    auto group = m_groupIndex.constFind(key);
    if (group == m_groupIndex.constEnd()) {
        group = m_groupIndex.insert(key, int(m_groups.size()));
        m_groups.push_back({});
    }
    // Its place in all the spelling lists, taken before they grow: "Olio" then "OLIO" become
    // spellings 0 and 1, both in group 0.
    const int spelling = int(m_spellingGroup.size());
    m_spellingGroup.push_back(*group);
    m_spellingCount.push_back(0);
    m_spellingIndex.emplace(std::string_view(stored), spelling);
    return spelling;
}

void InsightAccumulator::merge(InsightAccumulator&& later) {
    // Spellings, and so subjects, keep the order of their first card: those new here come
    // after those known, in the order `later` met them.
    std::vector<int> spellings(later.m_names.size());
    // Turns the spelling indexes of `later` into those here: if only "Olio" is known here, as 0,
    // and `later` met "Pane" then "Olio", the result is 1, 0.
    for (std::size_t i = 0; i < spellings.size(); ++i) spellings[i] = spellingOf(later.m_names[i]);
    if (later.m_mode != Mode::Deferred) {
        addTotals(later, spellings);
        return;
    }
    // The kept cards were not counted when given, so each goes through apply() now. Parts have to
    // be merged in archive order for the sums and the first spellings to match one scan.
    for (const Pending& card : later.m_pending)
        apply(card.dateKey, card.score,
              card.spelling < 0 ? -1 : spellings[std::size_t(card.spelling)]);
}

void InsightAccumulator::addTotals(const InsightAccumulator& later,
                                   const std::vector<int>& spellings) {
    const Insight& their = later.m_insight;
    m_insight.scores += their.scores;
    m_insight.total += their.total;
    m_insight.satisfied += their.satisfied;
    m_insight.neutral += their.neutral;
    m_insight.dissatisfied += their.dissatisfied;
    for (std::size_t i = 0; i < m_insight.distribution.size(); ++i)
        m_insight.distribution[i] += their.distribution[i];
    for (std::size_t i = 0; i < m_periodCounts.size() && i < later.m_periodCounts.size(); ++i) {
        m_periodCounts[i] += later.m_periodCounts[i];
        m_periodTotals[i] += later.m_periodTotals[i];
    }
    m_wholeScoresOnly = m_wholeScoresOnly && later.m_wholeScoresOnly;
    // Each of `later`'s groups is the group here of any of its spellings.
    std::vector<int> groups(later.m_groups.size(), -1);
    // A group is made together with its first spelling, so this loop replaces every -1. Spellings
    // of one group share the lowered name and so lead to the same group here.
    for (std::size_t s = 0; s < spellings.size(); ++s) {
        m_spellingCount[std::size_t(spellings[s])] += later.m_spellingCount[s];
        groups[std::size_t(later.m_spellingGroup[s])] = m_spellingGroup[std::size_t(spellings[s])];
    }
    for (std::size_t g = 0; g < groups.size(); ++g) {
        Group& group = m_groups[std::size_t(groups[g])];
        group.count += later.m_groups[g].count;
        group.total += later.m_groups[g].total;
        group.nps.add(later.m_groups[g].nps);
    }
}

Insight InsightAccumulator::finish() {
    // Every card's NPS; the summary's own pass may count each customer's latest card instead.
    const auto& d = m_insight.distribution;
    m_insight.nps.promoters = d[9] + d[10];
    m_insight.nps.passives = d[7] + d[8];
    m_insight.nps.detractors = d[0] + d[1] + d[2] + d[3] + d[4] + d[5] + d[6];
    // A score of 8,5 is in the neutral segment but has no bar, so it ends up here, as does an 11.
    m_insight.nps.leftOut = m_insight.scores - m_insight.nps.counted();
    for (qsizetype i = 0; i < m_insight.periods.size(); ++i) {
        Period& period = m_insight.periods[i];
        period.count = m_periodCounts[std::size_t(i)];
        period.total = m_periodTotals[std::size_t(i)];
        // A period without scores keeps an empty text, which tells it from one whose average
        // really is 0.
        if (period.count > 0) {
            period.average = roundedAverage(period.total, period.count);
            period.averageText = hundredthsText(period.average);
        }
    }
    // Each subject shows its most frequent spelling; a strict comparison in archive order
    // keeps the first met of equally frequent ones.
    std::vector<int> shown(m_groups.size(), -1);
    for (std::size_t s = 0; s < m_spellingGroup.size(); ++s) {
        int& best = shown[std::size_t(m_spellingGroup[s])];
        // With 3 cards as "Olio" and 3 as "OLIO" the spelling met first stays; a fourth "OLIO"
        // would replace it.
        if (best < 0 || m_spellingCount[s] > m_spellingCount[std::size_t(best)]) best = int(s);
    }
    m_insight.subjects.reserve(qsizetype(m_groups.size()));
    for (std::size_t i = 0; i < m_groups.size(); ++i) {
        const Group& group = m_groups[i];
        const std::string& name = m_names[std::size_t(shown[i])];
        Subject subject;
        subject.name = fromWindows1252(QByteArrayView(name.data(), qsizetype(name.size())));
        subject.count = group.count;
        subject.total = group.total;
        subject.average = roundedAverage(group.total, group.count);
        subject.averageText = hundredthsText(subject.average);
        subject.nps = group.nps;
        m_insight.subjects.append(std::move(subject));
    }
    Insight done = std::move(m_insight);
    // Only the insight starts afresh; the period sums, names and groups stay as they were, so this
    // is the last call on an accumulator.
    m_insight = Insight{};
    return done;
}

}  // namespace Summary
