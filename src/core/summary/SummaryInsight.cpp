#include "core/summary/SummaryInsight.h"

#include <algorithm>
#include <cmath>

#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/summary/SummaryBuilder.h"

namespace Summary {

namespace {

constexpr int kMaxDays = 31;
constexpr int kMaxMonths = 120;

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
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const int yearOfEra = int(year - era * 400);
    const int dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra;
}

QDate dateOf(int key) {
    return QDate(yearOf(key), monthOf(key), dayOf(key));
}

}  // namespace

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
    if (start.daysTo(end) < kMaxDays) return PeriodUnit::Day;
    const int months = (end.year() - start.year()) * 12 + end.month() - start.month() + 1;
    return months <= kMaxMonths ? PeriodUnit::Month : PeriodUnit::Year;
}

QString Insight::segmentText(int count) const {
    return QStringLiteral("%1 (%2)").arg(shareText(count, scores)).arg(count);
}

QStringList Insight::reportLines(int captionWidth) const {
    auto caption = [&](const char* text) {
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
    : mode_(mode) {
    insight_.ranked = ranked;
    if (!startKey || !endKey || *endKey < *startKey) return;
    const QDate start = dateOf(*startKey);
    const QDate end = dateOf(*endKey);
    startKey_ = *startKey;
    startJulian_ = dayNumber(start.year(), start.month(), start.day());
    startMonth_ = start.year() * 12 + start.month() - 1;
    startYear_ = start.year();
    insight_.unit = periodUnitFor(start, end);
    switch (insight_.unit) {
        case PeriodUnit::Day:
            for (QDate d = start; d <= end; d = d.addDays(1)) {
                insight_.periods.append({d, d.toString(QStringLiteral("dd/MM")), 0, 0, {}});
            }
            break;
        case PeriodUnit::Month:
            for (QDate d(start.year(), start.month(), 1); d <= end; d = d.addMonths(1)) {
                insight_.periods.append(
                    {d,
                     monthAbbreviation(d.month()) + QLatin1Char(' ') + QString::number(d.year()),
                     0,
                     0,
                     {}});
            }
            break;
        case PeriodUnit::Year:
            for (int year = start.year(); year <= end.year(); ++year) {
                insight_.periods.append({QDate(year, 1, 1), QString::number(year), 0, 0, {}});
            }
            break;
    }
    periodCounts_.assign(std::size_t(insight_.periods.size()), 0);
    periodTotals_.assign(std::size_t(insight_.periods.size()), 0.0);
}

int InsightAccumulator::periodIndex(int dateKey) const {
    switch (insight_.unit) {
        case PeriodUnit::Day:
            return int(dayNumber(yearOf(dateKey), monthOf(dateKey), dayOf(dateKey)) - startJulian_);
        case PeriodUnit::Month:
            return yearOf(dateKey) * 12 + monthOf(dateKey) - 1 - startMonth_;
        case PeriodUnit::Year:
            return yearOf(dateKey) - startYear_;
    }
    return -1;
}

void InsightAccumulator::add(int dateKey, double score, QByteArrayView subject) {
    const int spelling =
        insight_.ranked ? spellingOf(std::string_view(subject.data(), std::size_t(subject.size())))
                        : -1;
    if (mode_ == Mode::Deferred)
        pending_.push_back({dateKey, spelling, score});
    else
        apply(dateKey, score, spelling);
}

void InsightAccumulator::apply(int dateKey, double score, int spelling) {
    ++insight_.scores;
    insight_.total += score;
    // Segments go by value, so a score such as 8,5 or one out of range still counts in one;
    // only whole scores from 0 to 10 have a bar of the distribution.
    if (score >= 9)
        ++insight_.satisfied;
    else if (score >= 7)
        ++insight_.neutral;
    else
        ++insight_.dissatisfied;
    if (score >= 0 && score <= 10 && score == std::floor(score)) {
        ++insight_.distribution[std::size_t(score)];
    }

    const int period = periodIndex(dateKey);
    if (period >= 0 && std::size_t(period) < periodCounts_.size()) {
        ++periodCounts_[std::size_t(period)];
        periodTotals_[std::size_t(period)] += score;
    }

    if (spelling < 0) return;
    ++spellingCount_[std::size_t(spelling)];
    Group& g = groups_[std::size_t(spellingGroup_[std::size_t(spelling)])];
    ++g.count;
    g.total += score;
}

int InsightAccumulator::spellingOf(std::string_view name) {
    auto found = spellingIndex_.find(name);
    if (found != spellingIndex_.end()) return found->second;
    names_.emplace_back(name);
    const std::string& stored = names_.back();
    // Only a spelling seen for the first time is lowered: a few per subject, not one per card.
    const QString key = TextRules::lowerAZ(
        fromWindows1252(QByteArrayView(stored.data(), qsizetype(stored.size()))));
    auto group = groupIndex_.constFind(key);
    if (group == groupIndex_.constEnd()) {
        group = groupIndex_.insert(key, int(groups_.size()));
        groups_.push_back({});
    }
    const int spelling = int(spellingGroup_.size());
    spellingGroup_.push_back(*group);
    spellingCount_.push_back(0);
    spellingIndex_.emplace(std::string_view(stored), spelling);
    return spelling;
}

void InsightAccumulator::merge(InsightAccumulator&& later) {
    // Spellings, and so subjects, keep the order of their first card: those new here come
    // after those known, in the order `later` met them.
    std::vector<int> spellings(later.names_.size());
    for (std::size_t i = 0; i < spellings.size(); ++i) spellings[i] = spellingOf(later.names_[i]);
    for (const Pending& card : later.pending_)
        apply(card.dateKey, card.score,
              card.spelling < 0 ? -1 : spellings[std::size_t(card.spelling)]);
}

Insight InsightAccumulator::finish() {
    for (qsizetype i = 0; i < insight_.periods.size(); ++i) {
        Period& period = insight_.periods[i];
        period.count = periodCounts_[std::size_t(i)];
        period.total = periodTotals_[std::size_t(i)];
        if (period.count > 0) period.averageText = averageText(period.total, period.count);
    }
    // Each subject shows its most frequent spelling; a strict comparison in archive order
    // keeps the first met of equally frequent ones.
    std::vector<int> shown(groups_.size(), -1);
    for (std::size_t s = 0; s < spellingGroup_.size(); ++s) {
        int& best = shown[std::size_t(spellingGroup_[s])];
        if (best < 0 || spellingCount_[s] > spellingCount_[std::size_t(best)]) best = int(s);
    }
    insight_.subjects.reserve(qsizetype(groups_.size()));
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        const Group& group = groups_[i];
        const std::string& name = names_[std::size_t(shown[i])];
        Subject subject;
        subject.name = fromWindows1252(QByteArrayView(name.data(), qsizetype(name.size())));
        subject.count = group.count;
        subject.total = group.total;
        subject.average = roundHalfUpHundredths(group.total / group.count);
        subject.averageText = averageText(group.total, group.count);
        insight_.subjects.append(std::move(subject));
    }
    Insight done = std::move(insight_);
    insight_ = Insight{};
    return done;
}

}  // namespace Summary
