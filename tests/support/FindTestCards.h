#pragma once

// Cards and archives for the find, recontact and quick-find tests.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "core/archive/SurveyArchive.h"
#include "core/archive/file/ArchivioSondaggi.h"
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

// Writes the cards, in order, into the empty archive at `location` (a file or a server).
inline void writeArchive(const QString& location, const QList<TSchedaSondaggio>& cards) {
    const auto archive = SurveyArchive::forLocation(location);
    archive->OpenOrCreate();
    for (const TSchedaSondaggio& card : cards) archive->Append(card);
    archive->Close();
}

// The cards of the archive at `location` (a file or a server) in the file's layout.
inline QByteArray archiveBytes(const QString& location) {
    const auto archive = SurveyArchive::forLocation(location);
    archive->OpenOrCreate();
    QByteArray bytes;
    archive->CopyOut([&](QByteArrayView block) { bytes.append(block); });
    archive->Close();
    return bytes;
}

// Makes the archive at `location` hold exactly `bytes`, in the file's layout: a file is written
// as it is; an archive on a server takes the cards in one change.
inline bool putArchiveBytes(const QString& location, const QByteArray& bytes) {
    if (!SurveyArchive::isServerLocation(location)) {
        QFile file(location);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }
    const auto archive = SurveyArchive::forLocation(location);
    archive->OpenOrCreate();
    archive->ChangeMany([&](CardsChange& change) {
        change.replaceWith([&](const ByteSink& sink) { sink(bytes); });
    });
    archive->Close();
    return true;
}
