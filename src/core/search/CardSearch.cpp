#include "core/search/CardSearch.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "core/archive/ArchivioSondaggi.h"
#include "core/archive/PartedScan.h"
#include "core/record/StoredBytes.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"

namespace CardSearch {

namespace {

char lowerAZ(char c) {
    return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
}

// One archive access around a scan of every card.
void scanArchive(const QString& archivePath, const SurveyArchive::Visitor& visitor) {
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    archive->ScanAll(visitor);
    archive->Close();
}

}  // namespace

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
        const qsizetype eq = argument.indexOf(u'=');
        const int filter = eq > 0 ? filterOfField(QStringView(argument).left(eq)) : -1;
        if (eq <= 0)
            out.fault = FilterArguments::Fault::NotFieldText;
        else if (filter < 0)
            out.fault = FilterArguments::Fault::UnknownField;
        else if (given[std::size_t(filter)])
            out.fault = FilterArguments::Fault::GivenTwice;
        if (!out.ok()) {
            out.faultyArgument = argument;
            return out;
        }
        given[std::size_t(filter)] = true;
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
    if (fromWindows1252(bytes) != text) return std::nullopt;
    return bytes;
}

bool containsLowerAZ(QByteArrayView text, QByteArrayView loweredNeedle) {
    // Fields and lines are short: a plain walk over the text, lowering each byte as it goes,
    // with no copy to lower first.
    const qsizetype n = loweredNeedle.size();
    if (n == 0) return true;
    if (n > text.size()) return false;
    const char* needle = loweredNeedle.data();
    const char first = needle[0];
    const char* const last = text.data() + (text.size() - n);
    for (const char* p = text.data(); p <= last; ++p) {
        if (lowerAZ(*p) != first) continue;
        qsizetype k = 1;
        while (k < n && lowerAZ(p[k]) == needle[k]) ++k;
        if (k == n) return true;
    }
    return false;
}

CardFilters::CardFilters(const FilterTexts& texts) {
    for (int i = 0; i < kFilterCount; ++i) {
        const QStringView trimmed = TextRules::trimmedView(texts[std::size_t(i)]);
        if (trimmed.isEmpty()) continue;
        m_filters.push_back({campoLayout(kFilterFields[std::size_t(i)]),
                             exactWindows1252(TextRules::lowerAZ(trimmed))});
    }
}

bool CardFilters::occurs(const Filter& filter, const TSchedaSondaggio& record) {
    return filter.needle &&
           containsLowerAZ(StoredBytes::field(record, filter.field), *filter.needle);
}

int CardFilters::matching(const TSchedaSondaggio& record) const {
    return int(std::count_if(m_filters.begin(), m_filters.end(),
                             [&](const Filter& f) { return occurs(f, record); }));
}

bool CardFilters::matchesAll(const TSchedaSondaggio& record) const {
    // Each filter adds at most one match, so "at least as many matches as filters" is "every
    // filter matches", and the first that does not settles it.
    return std::all_of(m_filters.begin(), m_filters.end(),
                       [&](const Filter& f) { return occurs(f, record); });
}

bool isToRecontact(const TSchedaSondaggio& record) {
    return StoredBytes::trimmed(rawField(record.Ricontatta)) == QByteArrayView("S\xEC");
}

void listCardLines(const QString& archivePath, const Accept& accept, CardLines& lines) {
    listCardLinesInParts(archivePath, accept, lines, PartedScan::partsFor(archivePath));
}

void listCardLinesInParts(const QString& archivePath, const Accept& accept, CardLines& lines,
                          int parts) {
    PartedScan::Outcome<CardLines> outcome = PartedScan::run<CardLines>(
        archivePath, parts, [] { return CardLines(); },
        [&](CardLines& into, const TSchedaSondaggio& record, qint32) {
            if (accept(record)) into.append(record);
            return true;
        });
    // The lines in archive order up to the failure, as one scan would have left them.
    for (CardLines& part : outcome.states) lines.append(std::move(part));
    if (outcome.failure) std::rethrow_exception(outcome.failure);
}

void listMatchingCards(const QString& archivePath, const CardFilters& filters, CardLines& lines) {
    listCardLines(
        archivePath, [&](const TSchedaSondaggio& record) { return filters.matchesAll(record); },
        lines);
}

void listCardsToRecontact(const QString& archivePath, CardLines& lines) {
    listCardLines(archivePath, isToRecontact, lines);
}

void forEachCardWithLine(const QString& archivePath, QStringView line, const Found& found) {
    const std::optional<QByteArray> wanted = exactWindows1252(TextRules::trimmedView(line));
    QByteArray candidate;
    scanArchive(archivePath, [&](const TSchedaSondaggio& record, qint32 cardNumber) {
        candidate.resize(0);
        CardLine::appendBytes(candidate, record);
        if (wanted && CardLine::trimmedBytes(candidate) == QByteArrayView(*wanted))
            found(record, cardNumber);
        return true;
    });
}

}  // namespace CardSearch
