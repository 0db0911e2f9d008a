#include "core/search/CardSearch.h"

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
void scanArchive(const QString& archivePath, const TArchivioSondaggi::Visitor& visitor) {
    TArchivioSondaggi archive(archivePath);
    archive.OpenOrCreate();
    archive.ScanAll(visitor);
    archive.Close();
}

}  // namespace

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

CardFilters::CardFilters(const std::array<QString, kFilterCount>& texts) {
    for (int i = 0; i < kFilterCount; ++i) {
        const QStringView trimmed = TextRules::trimmedView(texts[std::size_t(i)]);
        if (trimmed.isEmpty()) continue;
        m_filters.push_back({campoLayout(kFilterFields[std::size_t(i)]),
                             exactWindows1252(TextRules::lowerAZ(trimmed))});
    }
}

int CardFilters::matching(const TSchedaSondaggio& record) const {
    int matches = 0;
    for (const Filter& f : m_filters) {
        if (f.needle && containsLowerAZ(StoredBytes::field(record, f.field), *f.needle)) ++matches;
    }
    return matches;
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
