// ScanAll and ScanRange over an arbitrary archive file: the input is the whole file. Every
// whole record is handed over once, in order, exactly as stored; trailing bytes of a partial
// record are never read; a visitor that says stop is not called again; a part outside the
// archive is a failure; an append then writes over the partial tail and leaves every whole
// record as it was.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzCheck.h"
#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"

namespace {

constexpr qint64 kSize = kRecordSize;

QString archivePath() {
    return fuzzScratchFile(QLatin1String(ArchiveSettings::kFileName));
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    FUZZ_REQUIRE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

QByteArrayView bytesOf(const TSchedaSondaggio& record) {
    return QByteArrayView(reinterpret_cast<const char*>(&record), kSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = archivePath();
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    {
        QFile f(path);
        FUZZ_REQUIRE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_REQUIRE(f.write(file) == file.size());
    }
    const qint32 whole = qint32(file.size() / kSize);
    // Where the second visitor says stop, chosen by the input itself.
    const qint32 stopAt = whole == 0 ? 0 : qint32(quint8(file.back()) % whole) + 1;

    const auto archive = SurveyArchive::forLocation(path);
    archive->OpenOrCreate();
    FUZZ_REQUIRE(archive->Count() == whole);

    qint32 visited = 0;
    archive->ScanAll([&](const TSchedaSondaggio& card, qint32 number) {
        FUZZ_REQUIRE(number == visited + 1);
        FUZZ_REQUIRE(bytesOf(card) == QByteArrayView(file).sliced(visited * kSize, kSize));
        (void)GetField(card, Campo::Feedback);
        ++visited;
        return true;
    });
    FUZZ_REQUIRE(visited == whole);

    qint32 beforeStop = 0;
    archive->ScanAll([&](const TSchedaSondaggio&, qint32 number) {
        ++beforeStop;
        return number < stopAt;
    });
    FUZZ_REQUIRE(beforeStop == stopAt);

    // A part of the archive, chosen by the input: the same records in the same order, or,
    // when the part is not inside the archive, a failure that ends the access.
    const qint32 first = file.size() < 2 ? 0 : qint32(quint8(file[0])) % (whole + 2) - 1;
    const qint32 n = file.size() < 2 ? whole : qint32(quint8(file[1])) % (whole + 3) - 1;
    const bool inside = first >= 0 && n >= 0 && first + n <= whole;
    qint32 inRange = 0;
    bool failed = false;
    try {
        archive->ScanRange(first, n, [&](const TSchedaSondaggio& card, qint32 number) {
            FUZZ_REQUIRE(number == first + inRange + 1);
            FUZZ_REQUIRE(bytesOf(card) == QByteArrayView(file).sliced((number - 1) * kSize, kSize));
            ++inRange;
            return true;
        });
    } catch (const ArchiveError&) {
        failed = true;
    }
    FUZZ_REQUIRE(failed == !inside);
    if (failed) {
        FUZZ_REQUIRE(!archive->isOpen());
        archive->OpenOrCreate();
    } else {
        FUZZ_REQUIRE(inRange == n);
    }

    if (whole > 0) {
        FUZZ_REQUIRE(bytesOf(archive->ReadAt(whole - 1)) ==
                     QByteArrayView(file).sliced((whole - 1) * kSize, kSize));
    }
    // A card past the last whole one is an archive failure that ends the access.
    bool refused = false;
    try {
        archive->ReadAt(whole);
    } catch (const ArchiveError&) {
        refused = true;
    }
    FUZZ_REQUIRE(refused && !archive->isOpen());

    // The next card goes where the partial tail began; everything before it stays.
    archive->OpenOrCreate();
    TSchedaSondaggio card = emptyRecord();
    PutField(card.Cliente, QStringLiteral("Nuova scheda"));
    FUZZ_REQUIRE(archive->Append(card) == whole + 1);
    archive->Close();
    const QByteArray after = readAll(path);
    FUZZ_REQUIRE(after.size() == (qint64(whole) + 1) * kSize);
    FUZZ_REQUIRE(QByteArrayView(after).first(whole * kSize) ==
                 QByteArrayView(file).first(whole * kSize));
    FUZZ_REQUIRE(QByteArrayView(after).sliced(whole * kSize) == bytesOf(card));
    return 0;
}
