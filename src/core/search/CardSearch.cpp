/*
 * Turns search texts given per field into conditions on a card's stored Windows-1252 bytes, and
 * fills card lists from the archive with them. Arguments of the form field=text become one text
 * per filter slot, from which CardFilters builds its conditions. The listing functions all end in
 * one scan in parts, which collects card numbers in a separate list per part and joins them in
 * archive order. Going back from a displayed line to its cards takes another path: a plain scan
 * that builds each card's line again and compares it.
 */
#include "core/search/CardSearch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/archive/ArchiveScan.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace CardSearch {

namespace {

// One archive access around a scan of every card.
void scanArchive(const QString& archivePath, const SurveyArchive::Visitor& visitor) {
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    archive->ScanAll(visitor);
    archive->Close();
}

}  // namespace

// The result is a position in kFilterFields, which also indexes FilterTexts. The comparison is
// exact, so a name in another case gives -1.
int filterOfField(QStringView fieldName) {
    for (int i = 0; i < kFilterCount; ++i) {
        if (fieldName == QLatin1String(campoLayout(kFilterFields[std::size_t(i)]).name)) return i;
    }
    return -1;
}

FilterArguments filterArguments(const QStringList& arguments) {
    FilterArguments out;
    std::array<bool, kFilterCount> given{};
    for (const QString& argument : arguments) {
        // Only the first equals sign separates: "Cliente=a=b" gives the text "a=b". With the sign
        // at position 0 there is no field name, which counts as not being in the form at all.
        const qsizetype eq = argument.indexOf(u'=');
        const int filter = eq > 0 ? filterOfField(QStringView(argument).left(eq)) : -1;
        if (eq <= 0)
            out.fault = FilterArguments::Fault::NotFieldText;
        else if (filter < 0)
            out.fault = FilterArguments::Fault::UnknownField;
        else if (given[std::size_t(filter)])
            out.fault = FilterArguments::Fault::GivenTwice;
        // The first faulty argument ends the reading; texts taken from the arguments before it
        // stay in the result, so check ok() before using them.
        if (!out.ok()) {
            out.faultyArgument = argument;
            return out;
        }
        given[std::size_t(filter)] = true;
        // The text may be empty, as in "Cliente=". The field still counts as given, so a second
        // "Cliente=x" is a fault.
        out.texts[std::size_t(filter)] = argument.mid(eq + 1);
    }
    return out;
}

QString FilterArguments::error() const {
    const QString field = faultyArgument.left(faultyArgument.indexOf(u'='));
    switch (fault) {
        case Fault::None:
            return QString();
        case Fault::NotFieldText:
            return QStringLiteral("Attenzione: \"%1\" non è nella forma Campo=testo.")
                .arg(faultyArgument);
        case Fault::UnknownField: {
            QStringList names;
            for (const Campo f : kFilterFields) names << QLatin1String(campoLayout(f).name);
            return QStringLiteral("Attenzione: \"%1\" non è un campo di ricerca. I campi sono: %2.")
                .arg(field, names.join(QStringLiteral(", ")));
        }
        case Fault::GivenTwice:
            return QStringLiteral("Attenzione: il campo \"%1\" è indicato più di una volta.")
                .arg(field);
    }
    return QString();
}

std::optional<QByteArray> exactWindows1252(QStringView text) {
    QByteArray bytes = toWindows1252(text);
    // A character that Windows-1252 lacks does not survive the way there and back, so the
    // comparison exposes it.
    if (fromWindows1252(bytes) != text) return std::nullopt;
    return bytes;
}

CardFilters::CardFilters(const FilterTexts& texts) {
    for (int i = 0; i < kFilterCount; ++i) {
        const QStringView trimmed = TextRules::trimmedView(texts[std::size_t(i)]);
        // A blank text sets no condition and is not counted.
        if (trimmed.isEmpty()) continue;
        ++m_count;
        // The needle is lowered from A to Z only. A text that cannot be stored exactly is handed
        // on as an empty optional, so it still counts as a filter instead of being dropped, which
        // would widen the search.
        m_conditions.addContains(campoLayout(kFilterFields[std::size_t(i)]),
                                 exactWindows1252(TextRules::lowerAZ(trimmed)));
    }
}

int CardFilters::matching(const TSchedaSondaggio& record) const {
    // A filter that no field can hold is no condition: it never occurs.
    const auto& all = m_conditions.all();
    // Counts the conditions met one by one, so a card that meets two of three filters gives 2.
    return int(std::count_if(all.begin(), all.end(), [&](const CardCondition& condition) {
        return CardConditions::meets(condition, record);
    }));
}

const CardConditions& toRecontact() {
    static const CardConditions conditions = [] {
        CardConditions out;
        // 0xEC is "ì" in Windows-1252, so the stored value compared is "Sì".
        out.addTrimmedEquals(campoLayout(Campo::Ricontatta), QByteArrayLiteral("S\xEC"));
        return out;
    }();
    return conditions;
}

bool isToRecontact(const TSchedaSondaggio& record) {
    return toRecontact().accepts(record);
}

namespace {

void listInParts(const QString& archivePath, const CardConditions& conditions, const Accept& accept,
                 CardLines& lines, int parts) {
    ArchiveScan::Outcome<CardLines> outcome = ArchiveScan::inParts<CardLines>(
        archivePath, parts, conditions,
        [&](qint32 cards) {
            // Room for every card of the part: pages not written take no memory, and a list
            // that grows by copying costs its size again.
            CardLines part(archivePath);
            // This reserves capacity only; the part's size stays 0 until cards are appended.
            part.reserve(cards);
            return part;
        },
        [&](CardLines& into, const TSchedaSondaggio& record, qint32 cardNumber) {
            // An empty `accept` takes every card that reaches this point.
            if (!accept || accept(record)) into.append(cardNumber);
            return true;
        });
    // The lines in archive order up to the failure, as one scan would have left them.
    joinParts(lines, outcome.states, [](CardLines& part) -> CardLines& { return part; });
    // Rethrown only after the join, so the caller's list already holds the lines gathered when the
    // exception arrives.
    if (outcome.failure) std::rethrow_exception(outcome.failure);
}

}  // namespace

void listCardLines(const QString& archivePath, const Accept& accept, CardLines& lines) {
    listCardLinesInParts(archivePath, accept, lines, ArchiveScan::partsFor(archivePath));
}

void listCardLinesInParts(const QString& archivePath, const Accept& accept, CardLines& lines,
                          int parts) {
    listInParts(archivePath, CardConditions(), accept, lines, parts);
}

void listCardLinesWhere(const QString& archivePath, const CardConditions& conditions,
                        CardLines& lines) {
    listInParts(archivePath, conditions, {}, lines, ArchiveScan::partsFor(archivePath));
}

void listMatchingCards(const QString& archivePath, const CardFilters& filters, CardLines& lines) {
    listCardLinesWhere(archivePath, filters.conditions(), lines);
}

void listCardsToRecontact(const QString& archivePath, CardLines& lines) {
    listCardLinesWhere(archivePath, toRecontact(), lines);
}

void forEachCardWithLine(const QString& archivePath, QStringView line, const Found& found) {
    const std::optional<QByteArray> wanted = exactWindows1252(TextRules::trimmedView(line));
    QByteArray candidate;
    scanArchive(archivePath, [&](const TSchedaSondaggio& record, qint32 cardNumber) {
        // appendBytes adds to what is there, so the shared buffer must be emptied for each card.
        candidate.resize(0);
        CardLine::appendBytes(candidate, record);
        // Both sides are compared trimmed: a card with an empty last field has a line ending in
        // "Voto: ", whose final blank may be missing from the line given. Cards with identical
        // lines are each reported.
        if (wanted && CardLine::trimmedBytes(candidate) == QByteArrayView(*wanted))
            found(record, cardNumber);
        return true;
    });
}

}  // namespace CardSearch
