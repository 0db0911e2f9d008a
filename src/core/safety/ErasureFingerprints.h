#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>

#include "core/archive/SurveyArchive.h"
#include "core/record/SchedaSondaggio.h"
#include "core/safety/OperationsLog.h"
#include "core/safety/SafetyContext.h"

// What keeps a restore of the archive file from bringing back a customer made anonymous after
// the backup was made. Each erasure and retention adds to the operations log, after its own
// line, lines that hold a fingerprint of each card it changed: a keyed hash (BLAKE2b, 16 bytes)
// of the card's bytes before the change, which tells nothing of the card without the key:
//
//   15/12/2026 14:03:27<TAB>mario<TAB>Impronte<TAB>chiave 1f0e…; senza commenti e note; 9a3c… 07b1…
//
// The key, 32 random bytes, lies beside the archive in `Registro_Operazioni.chiave`, readable
// by its owner alone; it is made by the first erasure and never copied into a backup. A restore
// makes every restored card whose bytes match a fingerprint anonymous again as that erasure
// did. A log that holds fingerprints with no key to check them against stops both an erasure
// and a restore (FingerprintKey): without it neither could keep the guarantee.
// An archive on a server keeps its fingerprints on the server.
namespace ErasureFingerprints {

QString keyFileName();  // "Registro_Operazioni.chiave"
QString keyPath(const QString& archivePath);

// Whether the changes of this archive keep their fingerprints in its operations log.
bool keptInLog(const SafetyContext& context);

// The fingerprints of the cards that one erasure or retention changes.
class Recorder {
public:
    // Reads the key, or makes it when neither it nor any fingerprint is there yet. Throws
    // MaintenanceError (FingerprintKey) when it is missing or damaged and cannot be made.
    Recorder(const SafetyContext& context, bool withTexts);

    void add(const TSchedaSondaggio& before);
    // The lines that follow the change's own line in the log.
    QList<OperationsLog::Line> lines() const;

private:
    QByteArray m_key;
    bool m_withTexts;
    QList<QByteArray> m_fingerprints;
};

// Every fingerprint that the log of an archive holds.
class Known {
public:
    // Throws MaintenanceError (FingerprintKey) when the log holds fingerprints and the key
    // they were made with is not there.
    static Known read(const SafetyContext& context);

    bool isEmpty() const { return m_withTexts.isEmpty(); }
    // Makes `card` what the erasures the log names made of it (one after another, while its
    // bytes match a fingerprint); whether it changed.
    bool reapply(TSchedaSondaggio& card) const;

private:
    QByteArray m_key;
    QHash<QByteArray, bool> m_withTexts;  // fingerprint -> whether the texts went too
};

// Hands the bytes of a restored archive on to `sink`, each whole card made anonymous again
// where `known` says so; any bytes after the last whole card unchanged.
class Reapplying {
public:
    Reapplying(const Known& known, const ByteSink& sink) : m_known(known), m_sink(sink) {}

    void put(QByteArrayView bytes);
    void finish();  // hands on a partial card left at the end
    qint32 count() const { return m_count; }

private:
    const Known& m_known;
    const ByteSink& m_sink;
    QByteArray m_partial;
    qint32 m_count = 0;
};

}  // namespace ErasureFingerprints
