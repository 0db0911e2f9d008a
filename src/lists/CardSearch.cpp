#include "lists/CardSearch.h"

#include <string_view>

#include "archive/ArchivioSondaggi.h"
#include "archive/TextRules.h"
#include "archive/Windows1252.h"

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
    // Fields and lines are short: lowering a copy on the stack costs less than a smarter search.
    char onStack[512];
    QByteArray onHeap;
    char* lowered = onStack;
    if (text.size() > qsizetype(sizeof onStack)) {
        onHeap.resize(text.size());
        lowered = onHeap.data();
    }
    for (qsizetype i = 0; i < text.size(); ++i) lowered[i] = lowerAZ(text[i]);
    const std::string_view haystack(lowered, std::size_t(text.size()));
    return haystack.find(std::string_view(
               loweredNeedle.data(), std::size_t(loweredNeedle.size()))) != std::string_view::npos;
}

CardFilters::CardFilters(const std::array<QString, kFilterCount>& texts) {
    for (int i = 0; i < kFilterCount; ++i) {
        const QStringView trimmed = TextRules::trimmedView(texts[std::size_t(i)]);
        if (trimmed.isEmpty()) continue;
        m_filters.push_back(
            {kFilterFields[std::size_t(i)], exactWindows1252(TextRules::lowerAZ(trimmed))});
    }
}

int CardFilters::matching(const TSchedaSondaggio& record) const {
    int matches = 0;
    for (const Filter& f : m_filters) {
        if (f.needle && containsLowerAZ(rawField(record, f.field), *f.needle)) ++matches;
    }
    return matches;
}

bool isToRecontact(const TSchedaSondaggio& record) {
    return CardLine::trimmedBytes(rawField(record.Ricontatta)) == QByteArrayView("S\xEC");
}

void listCardLines(const QString& archivePath, const Accept& accept, CardLines& lines) {
    scanArchive(archivePath, [&](const TSchedaSondaggio& record, qint32) {
        if (accept(record)) lines.append(record);
        return true;
    });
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
