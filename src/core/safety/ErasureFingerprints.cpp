/*
 * Ties erasures to later restores through lines in the operations log. Recorder hashes each card
 * before it is changed and formats the hashes as log lines; Known reads the lines back through
 * readLines; Reapplying cuts a restored byte stream into cards and passes each through
 * Known::reapply. Both readers of the key compare its id with the one in the log and throw when
 * they differ. The hashes cover the raw bytes of a card, so a change to the record's layout or to
 * the fixed words of the lines would leave older lines unmatched.
 */
#include "core/safety/ErasureFingerprints.h"

#include <sodium.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <optional>

#include "core/NativeFile.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyTexts.h"

namespace ErasureFingerprints {

namespace {

constexpr qsizetype kKeyBytes = crypto_generichash_KEYBYTES;  // 32
constexpr qsizetype kFingerprintBytes = 16;
constexpr qsizetype kKeyIdBytes = 8;
// Fingerprints per line, so that no line of a retention of many cards grows without end.
constexpr qsizetype kPerLine = 256;

const QString kOperation = QStringLiteral("Impronte");
const QString kKeyPrefix = QStringLiteral("chiave ");
const QString kWithTexts = QStringLiteral("con commenti e note");
const QString kWithoutTexts = QStringLiteral("senza commenti e note");

using Kind = MaintenanceError::Kind;

[[noreturn]] void keyRefused(const SafetyContext& context, const QString& text, const char* cause) {
    throw MaintenanceError(Kind::FingerprintKey,
                           SafetyTexts::fingerprintKeyRefused(
                               QDir::toNativeSeparators(keyPath(context.backupBase())), text),
                           cause);
}

// libsodium must be initialised before the first hash or random bytes. The static runs it once,
// and a failure is remembered, so each later call throws too.
void requireSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw MaintenanceError(Kind::Access, SafetyTexts::kAccess, "libsodium failed");
}

QByteArray keyed(const QByteArray& key, QByteArrayView bytes, qsizetype length) {
    QByteArray out(length, Qt::Uninitialized);
    crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), std::size_t(length),
                       reinterpret_cast<const unsigned char*>(bytes.data()), quint64(bytes.size()),
                       reinterpret_cast<const unsigned char*>(key.data()), std::size_t(key.size()));
    return out;
}

QByteArray fingerprint(const QByteArray& key, const TSchedaSondaggio& card) {
    return keyed(key, QByteArrayView(reinterpret_cast<const char*>(&card), kRecordSize),
                 kFingerprintBytes);
}

// Names the key in the log without telling anything of it (no card is this short).
QString keyId(const QByteArray& key) {
    // The 8 bytes become 16 hex digits. This text is part of the log's format: with another one,
    // the same key would get a new id and be refused as a different key.
    return QString::fromLatin1(
        keyed(key, QByteArrayView("Valutiva: chiave delle impronte"), kKeyIdBytes).toHex());
}

void forget(QByteArray& key) {
    // sodium_memzero is used because a plain memset of memory about to be released may be
    // optimised away.
    if (!key.isEmpty()) sodium_memzero(key.data(), std::size_t(key.size()));
}

// The key's bytes; empty when there is no key file, `damaged` when there is one of another
// size or one that cannot be read.
QByteArray readKey(const QString& path, bool& damaged) {
    damaged = false;
    QFile file(path);
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) {
        damaged = true;
        return {};
    }
    // One byte more than the key is asked for, so that a longer file shows: 33 bytes read, or
    // fewer than 32, both mean damaged.
    QByteArray key = file.read(kKeyBytes + 1);
    if (key.size() != kKeyBytes) {
        forget(key);
        damaged = true;
        return {};
    }
    return key;
}

// A new key, whole on the disk before its name appears; only its owner may read it.
QByteArray makeKey(const SafetyContext& context) {
    const QString path = keyPath(context.backupBase());
    const QString temporary = path + QStringLiteral(".tmp");
    QByteArray key(kKeyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), std::size_t(key.size()));
    int error = 0;
    const qintptr handle = NativeFile::open(temporary, NativeFile::Mode::CreateNew, error);
    // The permissions are narrowed while the file is still empty, before any byte of the key is in
    // it.
    bool written =
        handle != -1 && QFile::setPermissions(temporary, QFile::ReadOwner | QFile::WriteOwner);
    // A write may take only part of the bytes, so the loop goes on from `done`. An interrupted
    // write is tried again; one that reports no error but takes nothing counts as a failure, or
    // the loop would not end.
    for (qint64 done = 0; written && done < key.size();) {
        qint64 put = 0;
        error = NativeFile::write(handle, key.constData() + done, key.size() - done, done, put);
        if (error != 0 && NativeFile::interrupted(error)) continue;
        written = error == 0 && put > 0;
        done += put;
    }
    written = written && NativeFile::flush(handle) == 0;
    if (handle != -1) NativeFile::close(handle);
    written = written && NativeFile::rename(temporary, path) == 0 &&
              NativeFile::syncFolder(QFileInfo(path).absolutePath()) == 0;
    if (!written) {
        NativeFile::remove(temporary);
        // The key is wiped here because keyRefused throws and does not come back.
        forget(key);
        keyRefused(context, SafetyTexts::kFingerprintKeyNotMade, "cannot write the key file");
    }
    return key;
}

// Walks the fingerprint lines of the log: `line` gets the key's id, whether the texts went
// too and the fingerprints, in hex, and says whether to go on.
template <typename Line>
void readLines(const SafetyContext& context, Line&& line) {
    QFile log(OperationsLog::path(context.backupBase()));
    if (!log.exists()) return;
    if (!log.open(QIODevice::ReadOnly))
        throw MaintenanceError(Kind::LogFailed, SafetyTexts::kLogFailed,
                               "cannot read the operations log");
    // The tabs on both sides tie the match to the operation's column, so the same word inside
    // another line's details does not count.
    const QByteArray marker = '\t' + kOperation.toUtf8() + '\t';
    while (!log.atEnd()) {
        const QByteArray text = log.readLine();
        const qsizetype at = text.indexOf(marker);
        if (at < 0) continue;
        const QList<QByteArray> parts = text.mid(at + marker.size()).trimmed().split(';');
        // The details are three parts split at the semicolons: key id, texts or not, and hashes
        // separated by spaces. A line of another shape is passed over.
        if (parts.size() != 3) continue;
        const QByteArray id = parts[0].trimmed();
        if (!id.startsWith(kKeyPrefix.toUtf8())) continue;
        if (!line(id.mid(kKeyPrefix.size()), parts[1].trimmed() == kWithTexts.toUtf8(),
                  parts[2].trimmed().split(' ')))
            return;
    }
}

// The id of the key of the log's fingerprints (one key for all of them); none before the first.
std::optional<QByteArray> keyInLog(const SafetyContext& context) {
    std::optional<QByteArray> found;
    // The first fingerprint line answers the question, so returning false ends the walk there.
    readLines(context, [&](const QByteArray& id, bool, const QList<QByteArray>&) {
        found = id;
        return false;
    });
    return found;
}

}  // namespace

QString keyFileName() {
    return QStringLiteral("Registro_Operazioni.chiave");
}

QString keyPath(const QString& archivePath) {
    return QFileInfo(archivePath).absoluteDir().filePath(keyFileName());
}

bool keptInLog(const SafetyContext& context) {
    return !SurveyArchive::isServerLocation(context.archivePath);
}

// The key and the log are compared before any card is touched. Neither present makes a new key; a
// key alone, or one whose id the log names, is used; each other combination throws, and the
// erasure that asked for the recorder stops.
Recorder::Recorder(const SafetyContext& context, bool withTexts) : m_withTexts(withTexts) {
    requireSodium();
    bool damaged = false;
    m_key = readKey(keyPath(context.backupBase()), damaged);
    if (damaged) keyRefused(context, SafetyTexts::kFingerprintKeyDamaged, "the key is damaged");
    // A key made now could not check the fingerprints made with the one that went missing;
    // fingerprints of two keys, no restore could check them all.
    const std::optional<QByteArray> inLog = keyInLog(context);
    if (m_key.isEmpty() && inLog)
        keyRefused(context, SafetyTexts::kFingerprintKeyMissing, "the key is missing");
    if (m_key.isEmpty()) {
        m_key = makeKey(context);
    } else if (inLog && *inLog != keyId(m_key).toLatin1()) {
        forget(m_key);
        keyRefused(context, SafetyTexts::kFingerprintKeyOther, "the key is another one");
    }
}

// Must get the card as it was before the change, since those are the bytes that a backup still
// holds.
void Recorder::add(const TSchedaSondaggio& before) {
    m_fingerprints.append(fingerprint(m_key, before));
}

QList<OperationsLog::Line> Recorder::lines() const {
    QList<OperationsLog::Line> out;
    // The head is repeated on each line so that each can be read on its own, whatever other lines
    // stand between.
    const QString head = kKeyPrefix + keyId(m_key) + QStringLiteral("; ") +
                         (m_withTexts ? kWithTexts : kWithoutTexts) + QStringLiteral("; ");
    // 600 fingerprints make three lines of 256, 256 and 88; with none there is no line at all.
    for (qsizetype from = 0; from < m_fingerprints.size(); from += kPerLine) {
        QStringList hex;
        for (const QByteArray& f : m_fingerprints.mid(from, kPerLine))
            hex.append(QString::fromLatin1(f.toHex()));
        out.append({kOperation, head + hex.join(u' ')});
    }
    return out;
}

Known Known::read(const SafetyContext& context) {
    Known known;
    QByteArray wanted;
    readLines(context, [&](const QByteArray& id, bool withTexts, const QList<QByteArray>& hex) {
        // The key is read at the first fingerprint line, so a log without such lines asks for no
        // key file.
        if (wanted.isEmpty()) {
            requireSodium();
            bool damaged = false;
            known.m_key = readKey(keyPath(context.backupBase()), damaged);
            if (damaged)
                keyRefused(context, SafetyTexts::kFingerprintKeyDamaged, "the key is damaged");
            if (known.m_key.isEmpty())
                keyRefused(context, SafetyTexts::kFingerprintKeyMissing, "the key is missing");
            wanted = keyId(known.m_key).toLatin1();
        }
        if (id != wanted)
            keyRefused(context, SafetyTexts::kFingerprintKeyOther, "the key is another one");
        for (const QByteArray& h : hex) {
            const QByteArray f = QByteArray::fromHex(h);
            // An entry that does not decode to exactly 16 bytes is passed over.
            if (f.size() != kFingerprintBytes) continue;
            // A new entry starts as false, and true wins: when the same bytes were erased once
            // without the texts and once with them, the texts go.
            bool& texts = known.m_withTexts[f];
            texts = texts || withTexts;
        }
        return true;
    });
    return known;
}

bool Known::reapply(TSchedaSondaggio& card) const {
    if (isEmpty()) return false;
    bool changed = false;
    // Follows a chain of erasures. A card erased first without its texts and later with them left
    // two fingerprints, the second taken of the already anonymous card; the first round produces
    // those bytes, the second matches them and clears the texts.
    for (auto found = m_withTexts.constFind(fingerprint(m_key, card)); found != m_withTexts.cend();
         found = m_withTexts.constFind(fingerprint(m_key, card))) {
        const TSchedaSondaggio after = Maintenance::anonymised(card, *found);
        // When the rule changes nothing, the same fingerprint would match again without end.
        if (std::memcmp(&after, &card, sizeof card) == 0) break;
        card = after;
        changed = true;
    }
    return changed;
}

void Reapplying::put(QByteArrayView bytes) {
    // With no fingerprints to check, the blocks pass through untouched and nothing is held back in
    // m_partial.
    if (m_known.isEmpty()) {
        m_sink(bytes);
        return;
    }
    // Whole cards are handed on together, as they came, so that the change writes them at once.
    QByteArray block = m_partial + bytes;
    // Rounds down to whole records: with two and a half records in hand, two are handled now and
    // the half waits for the next block.
    const qsizetype whole = block.size() / qsizetype(kRecordSize) * qsizetype(kRecordSize);
    for (qsizetype at = 0; at < whole; at += qsizetype(kRecordSize)) {
        TSchedaSondaggio card;
        // The card is copied out and back because its place in the block may not be aligned for
        // the struct.
        std::memcpy(&card, block.constData() + at, sizeof card);
        if (!m_known.reapply(card)) continue;
        std::memcpy(block.data() + at, &card, sizeof card);
        ++m_count;
    }
    m_partial = block.sliced(whole);
    // The view points into the local block, so the sink has to use the bytes before it returns.
    if (whole > 0) m_sink(QByteArrayView(block.constData(), whole));
}

// To be called after the last put, or a partial card at the end would be lost. The remainder is
// cleared, so a second call hands on nothing.
void Reapplying::finish() {
    if (!m_partial.isEmpty()) m_sink(m_partial);
    m_partial.clear();
}

}  // namespace ErasureFingerprints
