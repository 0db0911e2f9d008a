// One card read from arbitrary bytes: the first 881 bytes of the input (zeros after a short
// one) as a TSchedaSondaggio, every field read as the screens read it, by GetField, as raw
// bytes, as a card line (built directly and read back through a list) and as a grid row.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "FuzzCheck.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/SurveyRows.h"
#include "core/record/SchedaSondaggio.h"
#include "core/record/TextRules.h"
#include "core/record/Windows1252.h"
#include "core/search/CardLine.h"
#include "core/settings/ArchiveSettings.h"

namespace {

QByteArrayView trimmed(QByteArrayView bytes) {
    return CardLine::trimmedBytes(bytes);
}

bool isTrimmed(const QString& text) {
    return text.isEmpty() || (text.front().unicode() > 32 && text.back().unicode() > 32);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TSchedaSondaggio record = emptyRecord();
    std::memcpy(&record, data, size < sizeof record ? size : sizeof record);
    const char* const base = reinterpret_cast<const char*>(&record);

    for (const Campo field : kCampi) {
        const CampoLayout& layout = campoLayout(field);
        const QByteArrayView raw = rawField(record, field);
        // Never past the field's own storage, whatever its length byte says.
        FUZZ_REQUIRE(raw.data() == base + layout.offset + 1);
        FUZZ_REQUIRE(raw.size() <= layout.capacity);
        FUZZ_REQUIRE(raw.size() == qMin<int>(quint8(base[layout.offset]), layout.capacity));

        const QString text = GetField(record, field);
        FUZZ_REQUIRE(isTrimmed(text));
        FUZZ_REQUIRE(toWindows1252(text) == trimmed(raw));
        FUZZ_REQUIRE(text == TextRules::trim(fromWindows1252(raw)));

        // Storing the text again gives back the same text, in a record of its own.
        TSchedaSondaggio again = emptyRecord();
        PutField(again, field, text);
        FUZZ_REQUIRE(GetField(again, field) == text);
        FUZZ_REQUIRE(rawField(again, field) == trimmed(raw));
    }
    FUZZ_REQUIRE(GetField(record.Feedback) == GetField(record, Campo::Feedback));
    FUZZ_REQUIRE(GetField(record.GiornoRit) == GetField(record, Campo::GiornoRit));

    // The card line of a list, which keeps only the card number and reads the card back from
    // the archive, equals the one built directly. The cards go to an archive of the fuzzer's
    // own; the list and rows live on between runs, as on a screen, and are emptied now and
    // then: their storage comes in blocks of megabytes, too costly to allocate for every run.
    // The archive and list start again more often: a line is read with a block of the rows
    // before it, whose cost grows with the list.
    static QFile archive(fuzzScratchFile(QLatin1String(ArchiveSettings::kFileName)));
    static CardLines lines(archive.fileName());
    static SurveyRows rows;
    if (!archive.isOpen() || lines.size() > 64) {
        archive.close();
        FUZZ_REQUIRE(archive.open(QIODevice::WriteOnly | QIODevice::Truncate));
        lines = CardLines(archive.fileName());
    }
    if (rows.count() > 4000) rows = SurveyRows();
    FUZZ_REQUIRE(archive.write(base, qint64(sizeof record)) == qint64(sizeof record));
    FUZZ_REQUIRE(archive.flush());
    QByteArray line;
    CardLine::appendBytes(line, record);
    const qsizetype lineRow = lines.size();
    lines.append(qint32(lineRow + 1));
    FUZZ_REQUIRE(lines.size() == lineRow + 1);
    FUZZ_REQUIRE(lines.bytes(lineRow) == line);
    FUZZ_REQUIRE(lineRow == 0 || lines.bytes(lineRow - 1).startsWith("Data: "));
    FUZZ_REQUIRE(lines.text(lineRow) == CardLine::text(record));

    // The export grid shows each field as GetField reads it.
    const qsizetype row = rows.count();
    rows.append(record);
    for (int c = colDataRit; c <= colOperatore; ++c) {
        const auto column = GridColumn(c);
        FUZZ_REQUIRE(rows.text(row, column) == GetField(record, campoOfColumn(column)));
    }
    FUZZ_REQUIRE(rows.text(row, colNum) == QString::number(row + 1));
    FUZZ_REQUIRE(hasSurveyDate(record) == !GetField(record.DataRit).isEmpty());
    return 0;
}
