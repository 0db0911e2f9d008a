/*
 * Builds a summary by scanning the archive in parts and joining what they gathered in archive
 * order. `Selection` turns the request into scan conditions and date keys; each part then collects
 * its lines, scores and extras, which are merged, finished and turned into the texts of the
 * result. A failed scan, or a matching card whose date or score cannot be read, leaves the result
 * incomplete, while a cancelled scan returns before anything is joined. `listedWithTheme` applies
 * the same selection in a scan of its own to find the cards behind one theme.
 */
#include "core/summary/SummaryBuilder.h"

#include <algorithm>
#include <vector>

#include "core/archive/ArchiveScan.h"
#include "core/record/DateText.h"
#include "core/record/ScoreText.h"
#include "core/record/TextRules.h"
#include "core/search/CardSearch.h"
#include "core/summary/SummaryExtras.h"

namespace Summary {

std::optional<QDate> parseDayMonthYear(QStringView text) {
    return DateText::parse(text);
}

std::optional<double> parseScore(QStringView text) {
    return ScoreText::read(text);
}

std::optional<double> parseScore(QByteArrayView windows1252) {
    return ScoreText::read(windows1252);
}

// A date that cannot be read leaves its key empty rather than failing here; the users of the
// selection must check both keys.
Selection::Selection(IndexKind kind, const Request& request)
    : m_start(DateText::key(TextRules::trimmedView(request.startDate))),
      m_end(DateText::key(TextRules::trimmedView(request.endDate))) {
    const QString search = TextRules::trim(request.searchText);
    m_ranked = search.isEmpty();
    // A search text that Windows-1252 cannot hold occurs in no stored field.
    if (!m_ranked)
        m_searched.addContains(campoLayout(indexKindInfo(kind).searchedField),
                               CardSearch::exactWindows1252(TextRules::lowerAZ(search)));
}

// Both ends belong to the interval. A card with an unreadable date simply lies outside it here,
// whereas `buildInParts` stops on such a card.
bool Selection::inInterval(const TSchedaSondaggio& record) const {
    if (!m_start || !m_end) return false;
    const std::optional<int> date = DateText::key(CardLine::trimmedBytes(rawField(record.DataRit)));
    return date && *m_start <= *date && *date <= *m_end;
}

Result build(IndexKind kind, const QString& archivePath, const Request& request) {
    return buildInParts(kind, archivePath, request, ArchiveScan::partsFor(archivePath));
}

Result build(IndexKind kind, const QString& archivePath, const Request& request,
             std::shared_ptr<ScanWatch> watch) {
    return buildInParts(kind, archivePath, request, ArchiveScan::partsFor(archivePath),
                        std::move(watch));
}

Result buildInParts(IndexKind kind, const QString& archivePath, const Request& request, int parts,
                    std::shared_ptr<ScanWatch> watch) {
    const IndexKindInfo& info = indexKindInfo(kind);
    Result result;
    const QString search = TextRules::trim(request.searchText);
    result.filterCount = search.isEmpty() ? 0 : 1;
    result.title = search.isEmpty() ? QStringLiteral("- - -") : search;
    const Selection selection(kind, request);
    CardConditions searched = selection.searchedConditions();
    // The watch goes on this function's own copy of the conditions, the one that both scans use
    // and that is asked about cancelling later.
    if (watch) searched.setWatch(std::move(watch));
    const std::optional<int>& start = selection.start();
    const std::optional<int>& end = selection.end();

    const bool ranked = selection.ranked();
    // What one part of the archive gives; the parts are joined in archive order below.
    struct Part {
        // Everything a scan writes lives in its part; the setup, dates and field information
        // captured by the callbacks are only read, so parts can run at once without locks.
        CardLines lines;
        InsightAccumulator insight;
        ExtrasAccumulator extras;
        bool stopped = false;
    };
    // Without both dates there is no interval to compare, so the extras keep their default setup;
    // the first matching card then stops its part.
    const ExtrasSetup setup =
        start && end ? extrasSetup(*start, *end, request.countMode, request.compare, request.themes)
                     : ExtrasSetup{};
    // Each part adds its cards at once, which is exact while every score is a whole number; an
    // archive with a score such as 8,5 is read again, each part keeping its cards for the
    // join to add in archive order.
    const auto scan = [&](InsightAccumulator::Mode mode) {
        // May run twice: each run makes new parts, so nothing from the first pass is counted again
        // in the second.
        return ArchiveScan::inParts<Part>(
            archivePath, parts, searched,
            [&](qint32 cards) {
                Part part{CardLines(archivePath), InsightAccumulator(start, end, ranked, mode),
                          ExtrasAccumulator(setup), false};
                // Room for every card of the part (see CardSearch: unwritten pages cost nothing).
                part.lines.reserve(cards);
                // Only the deferred mode keeps its cards, so only there is room for them needed.
                if (mode == InsightAccumulator::Mode::Deferred) part.insight.reserve(cards);
                return part;
            },
            [&](Part& part, const TSchedaSondaggio& record, qint32 cardNumber) {
                const std::optional<int> date =
                    DateText::key(CardLine::trimmedBytes(rawField(record.DataRit)));
                if (!start || !end || !date) {
                    part.stopped = true;
                    return false;
                }
                // Cards outside the interval are never listed or scored. One that falls in a
                // comparison period goes to the extras alone, and the scan continues either way.
                if (*date < *start || *end < *date) {
                    // The earlier intervals are read in the same pass.
                    if (part.extras.earlier(*date))
                        part.extras.addEarlier(record, *date, cardNumber, info.scoreField);
                    return true;
                }
                // Listed before its score is read: a card whose score cannot be read still shows
                // among the lines but adds nothing to the figures.
                part.lines.append(cardNumber);
                const std::optional<double> value =
                    ScoreText::ofField(rawField(record, info.scoreField));
                if (!value) {
                    part.stopped = true;
                    return false;
                }
                // Subjects matter only for the ranking, so with a search text the field is not
                // read and an empty view is passed.
                const QByteArrayView subject =
                    ranked ? CardLine::trimmedBytes(rawField(record, info.searchedField))
                           : QByteArrayView();
                part.insight.add(*date, *value, subject);
                part.extras.addListed(record, *date, cardNumber, *value, subject);
                return true;
            });
    };
    ArchiveScan::Outcome<Part> outcome = scan(InsightAccumulator::Mode::Whole);
    // Whole numbers add up to the same double however they are grouped, but fractions may round
    // differently with the number of parts. One part holding a fraction is enough to need the
    // second pass.
    const bool allWhole =
        std::all_of(outcome.states.begin(), outcome.states.end(),
                    [](const Part& part) { return part.insight.wholeScoresOnly(); });
    // A failed or cancelled pass is not repeated: the first keeps what it has read, the second is
    // about to be dropped.
    if (!outcome.failure && !allWhole && !searched.cancelled())
        outcome = scan(InsightAccumulator::Mode::Deferred);
    // Comes before the join, so a cancelled result carries its title and filter count but no lines
    // or figures, and `complete` stays false.
    if (searched.cancelled()) {
        result.cancelled = true;
        return result;
    }

    bool stopped = bool(outcome.failure);
    InsightAccumulator insight(start, end, ranked);
    ExtrasAccumulator extras(setup);
    joinParts(result.lines, outcome.states, [](Part& part) -> CardLines& { return part.lines; });
    // Merging follows the order of the parts, which is archive order; deferred scores depend on it
    // to add up as they would in a single pass.
    for (Part& part : outcome.states) {
        insight.merge(std::move(part.insight));
        extras.merge(std::move(part.extras));
        stopped = stopped || part.stopped;
    }
    result.insight = insight.finish();
    // The extras write into the finished insight, so `finish()` has to come first.
    extras.finish(result.insight);
    result.total = result.insight.total;
    // A stopped summary keeps its lines, total and insight, but the interval and count texts stay
    // empty and the average text keeps its default.
    if (stopped) return result;

    result.complete = true;
    result.intervalText = QStringLiteral("Dal   ") + TextRules::trim(request.startDate) +
                          QStringLiteral("   al   ") + TextRules::trim(request.endDate);
    result.countText =
        QStringLiteral("Totale voci in elenco: ") + QString::number(result.lines.size());
    result.averageText = averageText(result.total, result.lines.size());
    return result;
}

// Follows the same search and date rules as the summary, but reads no scores, so a card with an
// unreadable score does not end the listing.
CardLines listedWithTheme(IndexKind kind, const QString& archivePath, const Request& request,
                          const QString& theme) {
    const Selection selection(kind, request);
    // The theme is turned into its key once, before the scan, since the terms of each card are
    // looked up by key.
    const std::string key = themeKey(theme);
    struct Part {
        CardLines lines;
        ThemeTerms terms;
    };
    ArchiveScan::Outcome<Part> outcome = ArchiveScan::inParts<Part>(
        archivePath, ArchiveScan::partsFor(archivePath), selection.searchedConditions(),
        [&] {
            return Part{CardLines(archivePath), {}};
        },
        [&](Part& part, const TSchedaSondaggio& record, qint32 cardNumber) {
            // The date is checked first, which spares splitting the texts of cards outside the
            // interval into terms.
            if (!selection.inInterval(record)) return true;
            part.terms.read(CardLine::trimmedBytes(rawField(record.Feedback)),
                            CardLine::trimmedBytes(rawField(record.Note)));
            if (part.terms.has(key)) part.lines.append(cardNumber);
            return true;
        });
    CardLines lines(archivePath);
    // Parts may finish in any order; joining them by position puts the card numbers back in
    // archive order.
    joinParts(lines, outcome.states, [](Part& part) -> CardLines& { return part.lines; });
    return lines;
}

}  // namespace Summary
