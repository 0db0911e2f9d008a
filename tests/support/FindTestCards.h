#pragma once

// Cards and archives for the find, recontact and quick-find tests.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/archive/ArchivioSondaggi.h"
#include "core/record/SchedaSondaggio.h"

using FieldTexts = std::initializer_list<std::pair<Campo, QString>>;

// A card holding the given texts (through PutField, as the register stores them); every other
// field is empty.
inline TSchedaSondaggio cardWith(FieldTexts fields) {
    TSchedaSondaggio card = emptyRecord();
    for (const auto& [field, text] : fields) PutField(card, field, text);
    return card;
}

// A complete card as the register writes it, told apart by customer, product and note.
inline TSchedaSondaggio registerCard(const QString& cliente, const QString& prodotto,
                                     const QString& note = QString(),
                                     const QString& ricontatta = QStringLiteral("No")) {
    return cardWith({{Campo::GiornoRit, QStringLiteral("15")},
                     {Campo::MeseRit, QStringLiteral("Marzo")},
                     {Campo::AnnoRit, QStringLiteral("2014")},
                     {Campo::DataRit, QStringLiteral("15/03/2014")},
                     {Campo::OreRit, QStringLiteral("09")},
                     {Campo::MinutiRit, QStringLiteral("30")},
                     {Campo::OraRit, QStringLiteral("09:30")},
                     {Campo::Prodotto, prodotto},
                     {Campo::GradPro, QStringLiteral("7")},
                     {Campo::Dipendente, QStringLiteral("Bianchi Luca")},
                     {Campo::GradDip, QStringLiteral("9")},
                     {Campo::Cliente, cliente},
                     {Campo::Note, note},
                     {Campo::Ricontatta, ricontatta}});
}

// Stores bytes in a field exactly as given, bypassing PutField's trimming and conversion.
inline void setRaw(TSchedaSondaggio& card, Campo field, const QByteArray& bytes) {
    const CampoLayout& layout = campoLayout(field);
    char* base = reinterpret_cast<char*>(&card) + layout.offset;
    base[0] = char(quint8(bytes.size()));
    std::memcpy(base + 1, bytes.constData(),
                std::size_t(qMin<qsizetype>(bytes.size(), layout.capacity)));
}

// Writes the cards, in order, as a fresh archive at `path`.
inline void writeArchive(const QString& path, const QList<TSchedaSondaggio>& cards) {
    TArchivioSondaggi archive(path);
    archive.OpenOrCreate();
    for (const TSchedaSondaggio& card : cards) archive.Append(card);
    archive.Close();
}
