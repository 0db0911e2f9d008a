// The saves of single cards: an overwrite, the overwrite of a card that must not have changed
// and an append, each under the exclusive lock on the cards, through the journal
// (TArchivioSondaggi::saveCard) and on the disk before it returns.
#include <cstring>
#include <limits>

#include "core/archive/file/ArchiveGuards.h"
#include "core/archive/file/ArchivioSondaggi.h"

void TArchivioSondaggi::WriteAt(qint32 index, const TSchedaSondaggio& record) {
    guarded([&] {
        requireWritable();
        LockGuard guard(*this, LockKind::Exclusive);
        requireIndex(index);
        writeRecord(index, record);
    });
}

void TArchivioSondaggi::WriteAtIfUnchanged(qint32 index, const TSchedaSondaggio& expected,
                                           const TSchedaSondaggio& record) {
    guarded([&] {
        requireWritable();
        LockGuard guard(*this, LockKind::Exclusive);
        if (index < 0) fail(QStringLiteral("card %1 is not in the archive").arg(index + 1), 0);
        const auto changed = [&] {
            return ArchiveCardChanged(QStringLiteral("card %1 changed since it was opened (%2)")
                                          .arg(qint64(index) + 1)
                                          .arg(m_path)
                                          .toStdString(),
                                      index + 1);
        };
        if (index >= recordCount()) throw changed();
        TSchedaSondaggio stored;
        readExact(qint64(index) * kRecordSize, &stored, kRecordSize);
        if (std::memcmp(&stored, &expected, sizeof stored) != 0 &&
            std::memcmp(&stored, &record, sizeof stored) != 0)
            throw changed();
        writeRecord(index, record);
    });
}

void TArchivioSondaggi::writeRecord(qint32 index, const TSchedaSondaggio& record) {
    saveCard(qint64(index) * kRecordSize, record, fileLength(), index + 1);
}

qint32 TArchivioSondaggi::Append(const TSchedaSondaggio& record) {
    return guarded([&] {
        requireWritable();
        // Counting and writing under one exclusive lock: two copies of the program that save
        // at the same moment get two different card numbers.
        LockGuard guard(*this, LockKind::Exclusive);
        const qint64 length = fileLength();
        const qint64 count = length / kRecordSize;
        if (count >= std::numeric_limits<qint32>::max())
            fail(QStringLiteral("the archive holds too many cards"), 0);
        // Bytes of a partial record after the last whole one are overwritten.
        saveCard(count * kRecordSize, record, length, qint32(count + 1));
        return qint32(count + 1);
    });
}
