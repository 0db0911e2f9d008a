#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>

#include "core/archive/CardConditions.h"
#include "core/search/CardLine.h"
#include "core/summary/Averages.h"
#include "core/summary/IndexKind.h"
#include "core/summary/SummaryInsight.h"

// The summary of a satisfaction index: one pass over the archive that lists the cards of a
// date interval whose searched field holds the search text, counts them and averages their
// scores.
namespace Summary {

// What the interval screen hands over: the search text as typed and the two dates
// "dd/mm/yyyy" that it built.
struct Request {
    QString searchText;
    QString startDate;
    QString endDate;
    // Whom the NPS counts: every card, or each customer's latest card in the interval.
    CountMode countMode = CountMode::EveryCard;
    // The interval of equal length just before and the same one a year before, read in the
    // same pass.
    bool compare = true;
    // The words of the detractors' and promoters' texts.
    bool themes = true;
};

// What the summary says, on the screen and on paper alike, when its building stopped.
inline const QString kLetturaInterrotta = QStringLiteral(
    "Attenzione: non è stato possibile leggere l'archivio fino in fondo; il riepilogo "
    "comprende solo le schede lette fino a quel punto.");

// Which cards a summary lists: those whose searched field holds the search text (with A-Z in
// any case; every card when there is no search text) and whose survey date lies in the interval.
class Selection {
public:
    Selection(IndexKind kind, const Request& request);

    // No search text: the summary covers every subject and ranks them.
    bool ranked() const { return m_ranked; }
    // The cards whose searched field holds the search text, as conditions of a scan.
    const CardConditions& searchedConditions() const { return m_searched; }
    // The two dates of the interval as DateText keys; none when a date cannot be read.
    const std::optional<int>& start() const { return m_start; }
    const std::optional<int>& end() const { return m_end; }
    // Whether the card's survey date can be read and lies in the interval: a card that meets
    // the searched conditions too is listed.
    bool inInterval(const TSchedaSondaggio& record) const;

private:
    bool m_ranked;
    CardConditions m_searched;
    std::optional<int> m_start;
    std::optional<int> m_end;
};

struct Result {
    QString title;        // the trimmed search text, or "- - -"
    int filterCount = 0;  // 1 when there is a search text, else 0
    CardLines lines;      // the listed cards, in archive order
    // False when the building stopped on a failure: the archive could not be read, or a card
    // had a date or a score that cannot be read. The lines listed so far stay; the interval
    // and count texts are then left empty, for the screen to keep its own.
    bool complete = false;
    // True when the user cancelled the reading (see build's watch): nothing of it is shown.
    bool cancelled = false;
    QString intervalText;  // "Dal   <start>   al   <end>"
    QString countText;     // "Totale voci in elenco: <n>"
    QString averageText = QStringLiteral("0,00");
    double total = 0;  // the scores of the listed cards, added up one by one
    // The spread of the scores read; after a stop it covers the cards read before it.
    Insight insight;
};

// Builds the summary from the archive at `archivePath` (created empty when missing). Never
// throws and never reports: a failure only shows in `complete`.
// A large archive is read in parts at once, one per processor.
Result build(IndexKind kind, const QString& archivePath, const Request& request);
// The same, reporting to `watch` and ending early, cancelled, once it is (see ScanWatch).
Result build(IndexKind kind, const QString& archivePath, const Request& request,
             std::shared_ptr<ScanWatch> watch);

// The same, read in `parts` parts at once (1: on the calling thread alone), whatever the size.
Result buildInParts(IndexKind kind, const QString& archivePath, const Request& request, int parts,
                    std::shared_ptr<ScanWatch> watch = nullptr);

// The listed cards of the summary of `request` whose `Feedback` or `Note` holds the theme
// `theme` (a word or two-word phrase as the themes table shows it), in archive order.
CardLines listedWithTheme(IndexKind kind, const QString& archivePath, const Request& request,
                          const QString& theme);

// Whether the text is a real calendar date written "dd/mm/yyyy": two-digit day and month,
// four-digit year from 0001 to 9999, only "/" between them. Nothing else is accepted.
std::optional<QDate> parseDayMonthYear(QStringView text);

// A score as a decimal number with a decimal comma ("7", "10", "7,5"; a sign is accepted).
// None for an empty text or anything else. The rule is ScoreText's, which the archive's check
// shares.
std::optional<double> parseScore(QStringView text);
// The same over stored Windows-1252 bytes.
std::optional<double> parseScore(QByteArrayView windows1252);

}  // namespace Summary
