#pragma once

#include <QString>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"

// A sample card whose Note names its index, so that a card read back can be identified and
// compared with what was written.
inline TSchedaSondaggio markedCard(int index) {
    TSchedaSondaggio card = sampleCard(quint64(index));
    PutField(card.Note, QStringLiteral("scheda %1").arg(index));
    return card;
}

// The index named by a marked card's Note, or -1.
inline int markOf(const TSchedaSondaggio& card) {
    const QString note = GetField(card.Note);
    if (!note.startsWith(QStringLiteral("scheda "))) return -1;
    bool ok = false;
    const int index = note.mid(7).toInt(&ok);
    return ok ? index : -1;
}
