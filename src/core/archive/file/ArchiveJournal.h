#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// The layout of the journal of a change of many cards, for the archive's own sources:
//
//   header   16 bytes  "VALUTIVA-JRNL-01"
//   extents  each: offset (8 bytes), size (8 bytes), then `size` bytes to write there
//   commit   56 bytes  "VALUTIVA-COMMIT!", the archive's length after the change, the
//                      number of extents, the bytes of all extents with their heads, a hash
//                      of them, and a hash of these five values
//
// Numbers are little-endian. The commit is written only once everything before it is on the
// disk, so a journal with a sound commit is whole; any other journal is one whose change was
// never begun.
namespace ArchiveJournal {

inline constexpr qint64 kHeaderSize = 16;
inline constexpr qint64 kExtentHeadSize = 16;
inline constexpr qint64 kCommitSize = 56;

QByteArray header();
bool isHeader(QByteArrayView bytes);

QByteArray extentHead(qint64 offset, qint64 size);
// False when the head names a negative offset or size.
bool readExtentHead(QByteArrayView bytes, qint64& offset, qint64& size);

struct Commit {
    qint64 newLength = 0;
    qint64 extents = 0;
    qint64 bodyBytes = 0;  // the extents with their heads
    quint64 bodyHash = 0;
};
QByteArray commitRecord(const Commit& commit);
std::optional<Commit> readCommit(QByteArrayView bytes);

// A 64-bit hash of a stream of bytes, the same however the stream is cut into pieces. Not
// cryptographic: it tells a journal that is whole from one a crash cut short or garbled.
class Hash {
public:
    void add(QByteArrayView bytes);
    quint64 value() const;

private:
    void mix(quint64 word);
    quint64 m_state = 0xCBF29CE484222325ull;
    quint64 m_pending = 0;
    int m_pendingBytes = 0;
    quint64 m_length = 0;
};

}  // namespace ArchiveJournal
