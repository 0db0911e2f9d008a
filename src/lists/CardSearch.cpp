#include "lists/CardSearch.h"

#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "archive/ArchivioSondaggi.h"
#include "archive/TextRules.h"
#include "archive/Windows1252.h"
#include "lists/StoredBytes.h"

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
    // Each part should be worth a thread: a few blocks at least.
    constexpr qint64 kSmallestPart = 4 * TArchivioSondaggi::kScanBlockRecords;
    const int processors = int(std::thread::hardware_concurrency());
    const qint64 size = QFileInfo(archivePath).size() / TArchivioSondaggi::kRecordSize;
    const int parts =
        int(std::clamp<qint64>(size / kSmallestPart, 1, std::clamp(processors, 1, kMaxParts)));
    listCardLinesInParts(archivePath, accept, lines, parts);
}

void listCardLinesInParts(const QString& archivePath, const Accept& accept, CardLines& lines,
                          int parts) {
    TArchivioSondaggi archive(archivePath);
    archive.OpenOrCreate();
    const qint32 count = archive.Count();
    parts = std::clamp(parts, 1, std::max<qint32>(count, 1));
    const auto firstOf = [&](int part) { return qint32(qint64(count) * part / parts); };
    const auto scanPart = [&](TArchivioSondaggi& from, int part, CardLines& into,
                              const std::atomic<int>* failedFrom) {
        from.ScanRange(firstOf(part), firstOf(part + 1) - firstOf(part),
                       [&](const TSchedaSondaggio& record, qint32) {
                           if (accept(record)) into.append(record);
                           // Once an earlier part has failed, the cards after it are not needed.
                           return !failedFrom || failedFrom->load(std::memory_order_relaxed) > part;
                       });
    };
    if (parts == 1) {
        scanPart(archive, 0, lines, nullptr);
        archive.Close();
        return;
    }

    // Part 0 on this thread into `lines`, every other on a thread of its own, through an archive
    // object (an open file, with its own locks) of its own.
    struct Part {
        CardLines lines;
        std::exception_ptr failure;
    };
    std::vector<Part> others(std::size_t(parts - 1));
    std::atomic<int> failedFrom{parts};  // the first part that failed, or `parts`
    const auto failed = [&](int part) {
        int first = failedFrom.load();
        while (part < first && !failedFrom.compare_exchange_weak(first, part)) {
        }
    };
    std::exception_ptr failure;
    {
        std::vector<std::jthread> threads;
        try {
            for (int part = 1; part < parts; ++part) {
                threads.emplace_back([&, part] {
                    Part& mine = others[std::size_t(part - 1)];
                    try {
                        TArchivioSondaggi own(archivePath);
                        own.OpenOrCreate();
                        scanPart(own, part, mine.lines, &failedFrom);
                        own.Close();
                    } catch (...) {
                        mine.failure = std::current_exception();
                        failed(part);
                    }
                });
            }
            scanPart(archive, 0, lines, &failedFrom);
        } catch (...) {
            failure = std::current_exception();
            failed(0);
        }
    }  // every thread has ended here

    // The lines in archive order up to the first failure, as one scan would have left them.
    for (std::size_t i = 0; !failure && i < others.size(); ++i) {
        lines.append(std::move(others[i].lines));
        failure = others[i].failure;
    }
    if (failure) std::rethrow_exception(failure);
    archive.Close();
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
