#pragma once

#include <QByteArray>
#include <QString>

// The settings of backups and of the retention of personal data, in `Valutiva.ini` beside the
// program:
//
//   [Backup]
//   Giorni=30              ; days a backup is kept
//   [Privacy]
//   MesiConservazione=0    ; months after which a card is made anonymous at start-up; 0: never
//   AncheTesti=0           ; 1: that also empties its feedback and notes
//
// A missing file, section or key, or a value that is not a whole number in range, gives the
// default.
struct SafetySettings {
    static constexpr int kDefaultBackupDays = 30;

    int backupDays = kDefaultBackupDays;  // at least 1
    int retentionMonths = 0;              // 0: off
    bool retentionWithTexts = false;

    static QString fileName() { return QStringLiteral("Valutiva.ini"); }
    // Reads the file at `path` afresh; never throws (an unreadable file gives the defaults).
    static SafetySettings read(const QString& path);
    // The same from the file's text, read once for a whole operation.
    static SafetySettings parse(const QByteArray& text);
};
