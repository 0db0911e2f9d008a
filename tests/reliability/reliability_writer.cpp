// reliability_writer: the helper processes of the crash and concurrency tests, each one a
// running copy of the program that saves cards through TArchivioSondaggi, one archive access
// per save as the register makes it.
//
//   crash ARCHIVE FIRSTKEY SEED
//     Saves keyed cards FIRSTKEY, FIRSTKEY+1, ... until it is killed: mostly new cards, and
//     overwrites of a random card. Before each save it writes "S A KEY" or "S W INDEX KEY" to
//     standard output, and "R CARDNUMBER" once the save has returned, unbuffered, so that
//     whoever kills it knows which saves returned and which one was under way.
//   append ARCHIVE WRITER COUNT GOFILE
//     Waits for GOFILE, then appends the keyed cards WRITER*100000 + 0 .. COUNT-1 and writes the
//     card number that each append returned, one per line.
//   overwrite ARCHIVE GOFILE STOPFILE
//     Waits for GOFILE, then until STOPFILE exists: reads a random card and saves it back as
//     its next variant, and every tenth time scans the whole archive checking that every card
//     it sees is whole. Writes "overwrites N scans N damaged N" at the end.
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <random>
#include <thread>

#include "KeyedCard.h"
#include "WorkerLines.h"
#include "core/archive/file/ArchivioSondaggi.h"

namespace {

int crash(const QString& path, quint32 firstKey, quint32 seed) {
    std::mt19937 random(seed);
    TArchivioSondaggi archive(path);
    // Ready once the archive is there: a kill before its first save finds it, even empty.
    archive.OpenOrCreate();
    say("ready");
    for (quint32 key = firstKey;; ++key) {
        archive.OpenOrCreate();
        const qint32 count = archive.Count();
        const bool overwrite = count > 0 && random() % 100 < 40;
        qint32 number;
        if (overwrite) {
            const qint32 index = qint32(random() % quint32(count));
            say("S W " + QByteArray::number(index) + ' ' + QByteArray::number(key));
            archive.WriteAt(index, keyedCard(key));
            number = index + 1;
        } else {
            say("S A " + QByteArray::number(key));
            number = archive.Append(keyedCard(key));
        }
        archive.Close();
        say("R " + QByteArray::number(number));
    }
}

int append(const QString& path, quint32 writer, int count, const QString& go) {
    if (!waitFor(go)) return 1;
    TArchivioSondaggi archive(path);
    QByteArray numbers;
    for (int i = 0; i < count; ++i) {
        archive.OpenOrCreate();
        numbers += QByteArray::number(archive.Append(keyedCard(writer * 100000 + quint32(i))));
        numbers += '\n';
        archive.Close();
    }
    std::fwrite(numbers.constData(), 1, std::size_t(numbers.size()), stdout);
    return 0;
}

int overwrite(const QString& path, const QString& go, const QString& stop) {
    if (!waitFor(go)) return 1;
    std::mt19937 random(12345);
    TArchivioSondaggi archive(path);
    int overwrites = 0, scans = 0, damaged = 0;
    for (int round = 0; !QFile::exists(stop); ++round) {
        archive.OpenOrCreate();
        if (round % 10 == 9) {
            archive.ScanAll([&](const TSchedaSondaggio& card, qint32) {
                if (!isIntactKeyedCard(card)) ++damaged;
                return true;
            });
            ++scans;
            archive.Close();
            continue;
        }
        const qint32 count = archive.Count();
        if (count == 0) {
            archive.Close();
            continue;
        }
        const qint32 index = qint32(random() % quint32(count));
        const TSchedaSondaggio card = archive.ReadAt(index);
        archive.Close();
        const std::optional<CardKey> k = keyOf(card);
        if (!k || !isIntactKeyedCard(card)) {
            ++damaged;
            continue;
        }
        // Another access for the save, as the register reads a card and later saves it.
        archive.OpenOrCreate();
        archive.WriteAt(index, keyedCard(k->key, k->variant + 1));
        archive.Close();
        ++overwrites;
    }
    std::printf("overwrites %d scans %d damaged %d\n", overwrites, scans, damaged);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QByteArray mode = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    try {
        if (mode == "crash" && argc == 5)
            return crash(QFile::decodeName(argv[2]), QByteArray(argv[3]).toUInt(),
                         QByteArray(argv[4]).toUInt());
        if (mode == "append" && argc == 6)
            return append(QFile::decodeName(argv[2]), QByteArray(argv[3]).toUInt(),
                          QByteArray(argv[4]).toInt(), QFile::decodeName(argv[5]));
        if (mode == "overwrite" && argc == 5)
            return overwrite(QFile::decodeName(argv[2]), QFile::decodeName(argv[3]),
                             QFile::decodeName(argv[4]));
    } catch (const ArchiveError& e) {
        std::fprintf(stderr, "reliability_writer: %s\n", e.what());
        return 1;
    }
    std::fprintf(stderr,
                 "usage: reliability_writer crash ARCHIVE FIRSTKEY SEED\n"
                 "       reliability_writer append ARCHIVE WRITER COUNT GOFILE\n"
                 "       reliability_writer overwrite ARCHIVE GOFILE STOPFILE\n");
    return 2;
}
