#pragma once

#include <QDate>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <functional>

#include "core/archive/CardStore.h"
#include "core/export/CardExport.h"
#include "core/export/CardSource.h"
#include "core/export/SurveyExport.h"
#include "core/import/ImportRun.h"
#include "core/password/PasswordStore.h"
#include "core/record/SampleCards.h"
#include "core/safety/Maintenance.h"
#include "core/safety/SafetyContext.h"
#include "core/settings/ArchiveSettings.h"

// The operations whose power cuts tst_powercut rebuilds. Each prepares a folder as a desk
// holds it (an archive of cards, an older password file, an older export, backups) and then
// runs the operation there through the program's own core call. A new operation is one more
// entry of operations(): its `prepare` puts what it reads and what it
// replaces in the folder, its `run` makes it; the checks of tst_powercut then hold for it
// unchanged (the archive, the password file, the backups, the exports and the log, each old or
// new as the run left it).
namespace PowerCut {

inline constexpr int kCards = 24;

struct Operation {
    QString name;
    std::function<void(const QString& folder)> prepare;
    std::function<void(const QString& folder)> run;
    // A save of one card: a card partly written at the end of the archive is no card (the
    // program writes the next one over it), so whole cards are compared.
    bool wholeCards = false;
    QString password;     // the secret the password file opens with before the run
    QString newPassword;  // and after it
    QString exportFile;   // the file an export replaces
};

inline QString archiveIn(const QString& folder) {
    return QDir(folder).filePath(QLatin1String(ArchiveSettings::kFileName));
}

inline SafetyContext contextIn(const QString& folder, SafetySettings settings = {}) {
    return {archiveIn(folder),
            settings,
            QDateTime(QDate(2026, 12, 15), QTime(10, 0)),
            QStringLiteral("prova"),
            {}};
}

inline QByteArray cardBytes(int count, quint64 first = 0) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const TSchedaSondaggio card = sampleCard(first + quint64(i));
        bytes += QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    return bytes;
}

inline void put(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// An archive, and a log with one older line, as every operation finds them.
inline void desk(const QString& folder) {
    put(archiveIn(folder), cardBytes(kCards));
    put(QDir(folder).filePath(QStringLiteral("Registro_Operazioni.log")),
        "14/12/2026 09:00:00\tprova\tCopia di sicurezza\tprima\n");
}

inline QString passwordIn(const QString& folder) {
    return QDir(folder).filePath(PasswordStore::fileName());
}

inline void writePassword(const QString& folder, const QString& secret) {
    PasswordStore::writeStoredValue(
        passwordIn(folder), PasswordStore::makeStoredValue(PasswordStore::normalize(secret)));
}

inline Operation operation(QString name, std::function<void(const QString&)> prepare,
                           std::function<void(const QString&)> run) {
    Operation op;
    op.name = std::move(name);
    op.prepare = std::move(prepare);
    op.run = std::move(run);
    return op;
}

inline QList<Operation> operations() {
    QList<Operation> list;
    list.append(operation(QStringLiteral("save append"), desk, [](const QString& folder) {
        CardStore(archiveIn(folder)).save(sampleCard(900), std::nullopt);
    }));
    list.last().wholeCards = true;
    list.append(operation(QStringLiteral("save overwrite"), desk, [](const QString& folder) {
        const CardStore store(archiveIn(folder));
        const StoredCard opened = store.read(5);
        store.saveIfUnchanged(sampleCard(901), opened);
    }));
    list.last().wholeCards = true;
    list.append(operation(QStringLiteral("delete"), desk, [](const QString& folder) {
        Maintenance::deleteCard(contextIn(folder), 7, std::nullopt);
    }));
    list.append(operation(QStringLiteral("erase"), desk, [](const QString& folder) {
        const QString name = GetField(sampleCard(3).Cliente);
        QVERIFY(!Maintenance::anonymiseCustomer(contextIn(folder), name, true).cards.isEmpty());
    }));
    list.append(operation(QStringLiteral("retention"), desk, [](const QString& folder) {
        SafetySettings settings;
        settings.retentionMonths = 24;
        QVERIFY(!Maintenance::applyRetention(contextIn(folder, settings)).cards.isEmpty());
    }));
    list.append(operation(
        QStringLiteral("restore"),
        [](const QString& folder) {
            desk(folder);
            put(QDir(folder).filePath(QStringLiteral("Backup/Registro_Sondaggi_2026-"
                                                     "12-01.pro")),
                cardBytes(kCards - 4, 500) + QByteArray(100, 'x'));
        },
        [](const QString& folder) {
            Maintenance::restore(contextIn(folder), QDir(folder).filePath(QStringLiteral(
                                                        "Backup/Registro_Sondaggi_2026-12-"
                                                        "01.pro")));
        }));
    list.append(operation(QStringLiteral("backup"), desk, [](const QString& folder) {
        Maintenance::backupNow(contextIn(folder));
    }));
    list.append(operation(
        QStringLiteral("backup, second of the day"),
        [](const QString& folder) {
            desk(folder);
            put(QDir(folder).filePath(QStringLiteral("Backup/Registro_Sondaggi_2026-12-15.pro")),
                cardBytes(kCards));
        },
        [](const QString& folder) { Maintenance::backupNow(contextIn(folder)); }));
    for (const auto& [name, format] :
         {std::pair{QStringLiteral("export.csv"), FileExport::Format::Csv},
          std::pair{QStringLiteral("export.xlsx"), FileExport::Format::Xlsx}}) {
        const FileExport::Format f = format;
        const QString file = name;
        list.append(operation(
            QStringLiteral("export ") + name.section(u'.', 1),
            [file](const QString& folder) {
                desk(folder);
                put(QDir(folder).filePath(file), "an older export\n");
            },
            [f, file](const QString& folder) {
                const auto result =
                    FileExport::writeCards(QDir(folder).filePath(file), f, QStringLiteral("Schede"),
                                           ArchiveCards(archiveIn(folder), CardConditions()));
                QCOMPARE(int(result.outcome), int(FileExport::Outcome::Written));
            }));
        list.last().exportFile = file;
    }
    list.append(operation(
        QStringLiteral("export xls"),
        [](const QString& folder) {
            desk(folder);
            put(QDir(folder).filePath(QStringLiteral("Registro_Sondaggi.xls")),
                "an older export\n");
        },
        [](const QString& folder) {
            QVERIFY(
                SurveyExport::run(SurveyExport::Kind::Archive, archiveIn(folder),
                                  QDir(folder).filePath(QStringLiteral("Registro_Sondaggi.xls")),
                                  [] { return QDate(2026, 12, 15); }));
        }));
    list.last().exportFile = QStringLiteral("Registro_Sondaggi.xls");
    list.append(operation(
        QStringLiteral("import csv"),
        [](const QString& folder) {
            desk(folder);
            // The export of other cards, made from an archive outside the folder: more than the
            // import hands the archive in one write.
            QTemporaryDir other;
            const QString archive = archiveIn(other.path());
            put(archive, cardBytes(1100, 700));
            const auto result = FileExport::writeCards(
                QDir(folder).filePath(QStringLiteral("Importa.csv")), FileExport::Format::Csv,
                QStringLiteral("Schede"), ArchiveCards(archive, CardConditions()));
            QCOMPARE(int(result.outcome), int(FileExport::Outcome::Written));
        },
        [](const QString& folder) {
            const QString file = QDir(folder).filePath(QStringLiteral("Importa.csv"));
            const CardImport::Source source{
                file, {}, CardImport::proposeColumns(CardImport::readHeaders(file)), false};
            QCOMPARE(CardImport::importCards(contextIn(folder), source).added, 1100);
        }));
    list.append(operation(
        QStringLiteral("password change"),
        [](const QString& folder) {
            desk(folder);
            writePassword(folder, QStringLiteral("vecchia1"));
        },
        [](const QString& folder) { writePassword(folder, QStringLiteral("nuova22")); }));
    list.last().password = QStringLiteral("vecchia1");
    list.last().newPassword = QStringLiteral("nuova22");
    return list;
}

}  // namespace PowerCut
