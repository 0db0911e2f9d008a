/*
 * Turns sample cards into raw archive bytes and reads the archive, the log and the backup names
 * back from disk, so that a test can compare them around a change. Construction makes only the
 * folder; the archive exists once something writes `path`.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <cstring>

#include "core/archive/file/ArchivioSondaggi.h"
#include "core/record/SampleCards.h"
#include "core/safety/SafetyContext.h"
#include "core/settings/ArchiveSettings.h"

// An archive of sample cards in a temporary folder, and the context of changes made to it at
// 10:00 of 15/12/2026 by the user "prova".
struct SafetyFixture {
    QTemporaryDir dir;
    // Built from `dir`, so it must stay declared after it.
    QString path = dir.filePath(QLatin1String(ArchiveSettings::kFileName));

    SafetyContext context(const QDateTime& now = QDateTime(QDate(2026, 12, 15), QTime(10, 0)),
                          const SafetySettings& settings = {}) const {
        return {path, settings, now, QStringLiteral("prova"), {}};
    }

    static QByteArray bytesOf(const TSchedaSondaggio& card) {
        return QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    // Card `index` (from 0) of an archive's bytes.
    static TSchedaSondaggio cardAt(const QByteArray& bytes, qsizetype index) {
        TSchedaSondaggio card;
        // Copied out because a card inside the byte array may be unaligned. With cards of 881
        // bytes, index 2 starts at byte 1762; `index` is not checked against the size.
        std::memcpy(&card, bytes.constData() + index * qsizetype(sizeof card), sizeof card);
        return card;
    }
    static QByteArray cards(int count, quint64 first = 0) {
        QByteArray bytes;
        for (int i = 0; i < count; ++i) bytes += bytesOf(sampleCard(first + quint64(i)));
        return bytes;
    }
    static bool write(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        // WriteOnly empties an existing file first, so no old bytes remain past the new ones.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    static QByteArray read(const QString& file) {
        QFile f(file);
        // A missing file reads the same as an empty one.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray archive() const { return read(path); }
    QString log() const {
        return QString::fromUtf8(read(dir.filePath(QStringLiteral("Registro_Operazioni.log"))));
    }
    QStringList backups() const {
        return QDir(dir.filePath(QStringLiteral("Backup"))).entryList(QDir::Files, QDir::Name);
    }
};
