// The summary's score reading. The input's first 20 bytes are the start and end dates of the
// interval (as the interval screen hands them over) and the rest is the archive file: every card
// of the interval is listed and its score read as a number with a decimal comma, and the
// building stops at the first card whose date or score cannot be read. The lines, the total and
// the average are checked against a reading of our own, the average rounded as written: times
// 100, plus 0.5, cut, in extended precision. The input, read as text, is also a score on its
// own for parseScore.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>

#include "FuzzCheck.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/DateText.h"
#include "core/record/TextRules.h"
#include "core/settings/ArchiveSettings.h"
#include "core/summary/SummaryBuilder.h"

namespace {

constexpr qsizetype kRecord = kRecordSize;

QString archivePath() {
    return fuzzScratchFile(QLatin1String(ArchiveSettings::kFileName));
}

// A score: an optional sign, digits with at most one decimal comma, at least one digit.
std::optional<double> referenceScore(const QByteArray& text) {
    qsizetype i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    QByteArray number = text.sliced(i);
    int digits = 0, commas = 0;
    for (char& c : number) {
        if (c >= '0' && c <= '9') {
            ++digits;
        } else if (c == ',') {
            ++commas;
            c = '.';
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || commas > 1) return std::nullopt;
    if (number.startsWith('.')) number.prepend('0');
    if (number.endsWith('.')) number.chop(1);
    double value = 0;
    const auto [end, error] =
        std::from_chars(number.constData(), number.constData() + number.size(), value);
    if (error != std::errc() || end != number.constData() + number.size()) return std::nullopt;
    return text.startsWith('-') ? -value : value;
}

// The average as written down: times 100, plus 0.5, cut to its integer part, in the 64-bit
// mantissa of the x87 extended type, then divided by 100 as a double.
QString referenceAverage(double total, qsizetype count) {
    if (count == 0) return QStringLiteral("0,00");
    const double average = total / double(count);
    double rounded = average;
    if (std::isfinite(average) && std::fabs(average) < 0x1p50) {
        const long double cut = std::trunc(static_cast<long double>(average) * 100.0L + 0.5L);
        rounded = double(cut) / 100.0;
    }
    return QString::number(rounded, 'f', 2).replace(u'.', u',');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));

    // A score on its own, as text.
    const std::optional<double> parsed = Summary::parseScore(QString::fromLatin1(input));
    const std::optional<double> expectedScore = referenceScore(input);
    FUZZ_REQUIRE(parsed.has_value() == expectedScore.has_value());
    if (parsed)
        FUZZ_REQUIRE(*parsed == *expectedScore ||
                     (std::isnan(*parsed) && std::isnan(*expectedScore)));

    if (input.size() < 20) return 0;
    const QString start = QString::fromLatin1(input.first(10));
    const QString end = QString::fromLatin1(input.sliced(10, 10));
    const QByteArray file = input.sliced(20);
    {
        QFile f(archivePath());
        FUZZ_REQUIRE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(f.write(file) == file.size());
    }
    const IndexKind kind = (input[0] & 1) ? IndexKind::Dipendenti : IndexKind::ProdottiServizi;
    const Campo scoreField = kind == IndexKind::Dipendenti ? Campo::GradDip : Campo::GradPro;

    // Our own reading: no search text, so every card is examined.
    const std::optional<int> from = DateText::key(TextRules::trimmedView(start));
    const std::optional<int> to = DateText::key(TextRules::trimmedView(end));
    qsizetype lines = 0;
    double total = 0;
    bool complete = true;
    for (qsizetype at = 0; at + kRecord <= file.size(); at += kRecord) {
        TSchedaSondaggio card;
        std::memcpy(&card, file.constData() + at, std::size_t(kRecord));
        const std::optional<int> date =
            DateText::key(QByteArrayView(GetField(card.DataRit).toLatin1()));
        if (!from || !to || !date) {
            complete = false;
            break;
        }
        if (*date < *from || *to < *date) continue;
        ++lines;
        const std::optional<double> score = referenceScore(GetField(card, scoreField).toLatin1());
        if (!score) {
            complete = false;
            break;
        }
        total += *score;
    }

    const Summary::Result result =
        Summary::build(kind, archivePath(), Summary::Request{QString(), start, end});
    FUZZ_REQUIRE(result.title == QStringLiteral("- - -"));
    FUZZ_REQUIRE(result.filterCount == 0);
    FUZZ_REQUIRE(result.lines.size() == lines);
    FUZZ_REQUIRE(result.complete == complete);
    FUZZ_REQUIRE(result.total == total);
    if (complete) {
        FUZZ_REQUIRE(result.averageText == referenceAverage(total, lines));
        FUZZ_REQUIRE(result.countText ==
                     QStringLiteral("Totale voci in elenco: ") + QString::number(lines));
    } else {
        FUZZ_REQUIRE(result.averageText == QStringLiteral("0,00"));
        FUZZ_REQUIRE(result.countText.isEmpty() && result.intervalText.isEmpty());
    }
    // Any total over any count of lines, as the screen writes the average.
    const qsizetype count = qsizetype(quint8(input[1])) + 1;
    const double anyTotal = parsed.value_or(total);
    FUZZ_REQUIRE(Summary::averageText(anyTotal, count) == referenceAverage(anyTotal, count));
    return 0;
}
