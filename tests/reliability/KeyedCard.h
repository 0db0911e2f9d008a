#pragma once

#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstring>
#include <memory>
#include <optional>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"
#include "support/FileBytes.h"

// A card named by a key and a variant (how many times it was rewritten), with every text field
// filled to its capacity from them: a card read back can be named, and compared byte by byte
// with what was written, and a record made of two cards differs from both.
inline TSchedaSondaggio keyedCard(quint32 key, quint32 variant = 0) {
    static const QString kAlphabet =
        QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789àèéìòù€°");
    TSchedaSondaggio card = sampleCard(key);
    quint64 state = (quint64(key) << 24) ^ variant ^ 0x9E3779B97F4A7C15ull;
    const auto text = [&](int length) {
        QString s;
        s.reserve(length);
        for (int i = 0; i < length; ++i) {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            s += kAlphabet[int((state >> 33) % quint64(kAlphabet.size()))];
        }
        return s;
    };
    PutField(card.Prodotto, text(50));
    PutField(card.Dipendente, text(50));
    PutField(card.CelDip, text(30));
    PutField(card.Cliente, text(50));
    PutField(card.TelCel, text(30));
    PutField(card.Email, text(50));
    PutField(card.Feedback, text(250));
    PutField(card.Operatore, text(50));
    PutField(card.Note, QStringLiteral("chiave %1 variante %2 ").arg(key).arg(variant) + text(250));
    return card;
}

struct CardKey {
    quint32 key;
    quint32 variant;
};

// The key and variant a keyed card's Note names; none for any other card.
inline std::optional<CardKey> keyOf(const TSchedaSondaggio& card) {
    const QStringList words = GetField(card.Note).split(u' ');
    if (words.size() < 4 || words[0] != u"chiave" || words[2] != u"variante") return std::nullopt;
    bool keyOk = false, variantOk = false;
    const quint32 key = words[1].toUInt(&keyOk);
    const quint32 variant = words[3].toUInt(&variantOk);
    if (!keyOk || !variantOk) return std::nullopt;
    return CardKey{key, variant};
}

// Whether the card is, byte for byte, the keyed card its Note names.
inline bool isIntactKeyedCard(const TSchedaSondaggio& card) {
    const std::optional<CardKey> k = keyOf(card);
    if (!k) return false;
    const TSchedaSondaggio expected = keyedCard(k->key, k->variant);
    return std::memcmp(&card, &expected, sizeof card) == 0;
}

// A temporary folder in memory where the machine has one: every save flushes the archive to
// the disk, which on a real disk would make these many-thousand-save tests last minutes while
// testing nothing more (a killed process loses nothing that reached the page cache).
inline std::unique_ptr<QTemporaryDir> fastTemporaryDir() {
    const QString ram = QStringLiteral("/dev/shm");
    const QString base = QDir(ram).exists() ? ram : QDir::tempPath();
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/valutiva-test-XXXXXX"));
}
