#pragma once

// Files given to a restore that are no archive to put in the archive's place, each with the
// whole message that refuses it.

#include <QByteArray>
#include <QList>
#include <QString>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"

struct RefusedBackup {
    const char* name;
    QByteArray bytes;
    QString message;  // %1 stands for the file as the restore was given it
};

inline QByteArray soundCards(int count, quint64 first = 0) {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) {
        const TSchedaSondaggio card = sampleCard(first + quint64(i));
        bytes += QByteArray(reinterpret_cast<const char*>(&card), qsizetype(sizeof card));
    }
    return bytes;
}

// The cards with the numbers given, of `count` sound ones, with a product score "x".
inline QByteArray cardsWithDamaged(int count, const QList<int>& damaged) {
    QByteArray bytes = soundCards(count, 500);
    constexpr qsizetype kSize = qsizetype(sizeof(TSchedaSondaggio));
    for (int number : damaged) {
        bytes[(number - 1) * kSize + 104] = '\x01';
        bytes[(number - 1) * kSize + 105] = 'x';
    }
    return bytes;
}

inline QList<RefusedBackup> refusedBackups() {
    const QString head =
        QStringLiteral("Attenzione: il file %1 non è un archivio di schede integro. ");
    const QString tail =
        QStringLiteral("\n\nIl ripristino è stato annullato e l'archivio non è stato modificato.");
    const QString lengthOf = QStringLiteral(
        "La sua lunghezza (%1 byte) non è un multiplo di quella di una scheda (881 byte): ");
    return {
        {"text of 22 bytes", QByteArray("appunti: nessuna copia"),
         head + lengthOf.arg(22) + QStringLiteral("non contiene nessuna scheda intera.") + tail},
        {"2 bytes", QByteArray("\r\n"),
         head + lengthOf.arg(2) + QStringLiteral("non contiene nessuna scheda intera.") + tail},
        {"whole cards, one damaged", cardsWithDamaged(3, {2}),
         head + QStringLiteral("La scheda 2 è danneggiata.") + tail},
        {"many damaged and a partial card",
         cardsWithDamaged(20, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 20}) + QByteArray(5, 'z'),
         head + lengthOf.arg(17625) +
             QStringLiteral("dopo la scheda 20 ci sono 5 byte di una scheda incompleta. Le "
                            "schede 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 e altre 2 sono danneggiate.") +
             tail},
    };
}
