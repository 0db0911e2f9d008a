/*
 * Builds and checks the pieces of a journal in memory; nothing here touches a file. Builders and
 * readers must agree on positions: commitRecord lays down what readCommit takes apart, and
 * extentHead what readExtentHead reads. Hash takes in bytes piece by piece and also seals the
 * commit record itself.
 */
#include "core/archive/file/ArchiveJournal.h"

#include <QtEndian>
#include <cstring>

namespace ArchiveJournal {

namespace {

constexpr char kHeader[] = "VALUTIVA-JRNL-01";
constexpr char kCommitMark[] = "VALUTIVA-COMMIT!";
static_assert(sizeof kHeader - 1 == kHeaderSize);

void putNumber(QByteArray& out, quint64 value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

quint64 number(QByteArrayView bytes, qsizetype at) {
    return qFromLittleEndian<quint64>(bytes.data() + at);
}

quint64 hashOf(QByteArrayView bytes) {
    Hash hash;
    hash.add(bytes);
    return hash.value();
}

}  // namespace

QByteArray header() {
    return QByteArray(kHeader, kHeaderSize);
}

bool isHeader(QByteArrayView bytes) {
    return bytes.size() >= kHeaderSize && std::memcmp(bytes.data(), kHeader, kHeaderSize) == 0;
}

QByteArray extentHead(qint64 offset, qint64 size) {
    QByteArray out;
    putNumber(out, quint64(offset));
    putNumber(out, quint64(size));
    return out;
}

// On a negative value both outputs are already set, so they count only when the result is true.
bool readExtentHead(QByteArrayView bytes, qint64& offset, qint64& size) {
    if (bytes.size() < kExtentHeadSize) return false;
    offset = qint64(number(bytes, 0));
    size = qint64(number(bytes, 8));
    return offset >= 0 && size >= 0;
}

QByteArray commitRecord(const Commit& commit) {
    QByteArray out(kCommitMark, 16);
    putNumber(out, quint64(commit.newLength));
    putNumber(out, quint64(commit.extents));
    putNumber(out, quint64(commit.bodyBytes));
    putNumber(out, commit.bodyHash);
    // The hash covers the 32 bytes of the four numbers, not the mark, which readCommit compares
    // directly. It is computed before putNumber appends, so it does not include itself.
    putNumber(out, hashOf(QByteArrayView(out).sliced(16)));
    return out;
}

std::optional<Commit> readCommit(QByteArrayView bytes) {
    if (bytes.size() != kCommitSize || std::memcmp(bytes.data(), kCommitMark, 16) != 0)
        return std::nullopt;
    if (hashOf(bytes.sliced(16, 32)) != number(bytes, 48)) return std::nullopt;
    Commit commit;
    commit.newLength = qint64(number(bytes, 16));
    commit.extents = qint64(number(bytes, 24));
    commit.bodyBytes = qint64(number(bytes, 32));
    commit.bodyHash = number(bytes, 40);
    if (commit.newLength < 0 || commit.extents < 0 || commit.bodyBytes < 0) return std::nullopt;
    return commit;
}

void Hash::mix(quint64 word) {
    m_state = (m_state ^ word) * 0x100000001B3ull;
    m_state ^= m_state >> 29;
}

void Hash::add(QByteArrayView bytes) {
    const char* p = bytes.data();
    qsizetype n = bytes.size();
    m_length += quint64(n);
    // Completes the word an earlier call left unfinished: after 5 bytes, a piece of 6 gives 3 to
    // that word and leaves 3 pending.
    while (n > 0 && m_pendingBytes > 0) {
        m_pending |= quint64(quint8(*p++)) << (8 * m_pendingBytes);
        --n;
        if (++m_pendingBytes == 8) {
            mix(m_pending);
            m_pending = 0;
            m_pendingBytes = 0;
        }
    }
    for (; n >= 8; n -= 8, p += 8) mix(qFromLittleEndian<quint64>(p));
    for (; n > 0; --n) m_pending |= quint64(quint8(*p++)) << (8 * m_pendingBytes++);
}

// Finishes on a copy, so more bytes can be added afterwards. The length separates streams with
// equal pending words: one zero byte and two both leave 0, but their lengths are 1 and 2.
quint64 Hash::value() const {
    Hash last = *this;
    last.mix(m_pending);
    last.mix(m_length);
    return last.m_state;
}

}  // namespace ArchiveJournal
