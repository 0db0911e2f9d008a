// maintenance_worker: the helper processes of the crash and concurrency tests of deletions,
// erasures and restores, each one a running copy of the program.
//
//   once ARCHIVE DIEAT OP ARG
//     Prints "ready", waits for a line on standard input, then makes one change: OP "delete"
//     (ARG a card number), "anonymise" (ARG a customer), "restore" (ARG a backup) or "import"
//     (ARG a CSV file or workbook, its columns as proposed), and
//     prints "done". With DIEAT above 0 it ends at once, as a crash would end it, when it is
//     about to make its DIEAT-th write, flush or truncation of the archive or its journal; at
//     the end it prints "calls N", the calls it made.
//   checked ARCHIVE GOFILE STOPFILE
//     Waits for GOFILE, then until STOPFILE exists reads a random card and saves it back as
//     its next variant with the check that it is still the card it read, as the register
//     saves. Prints "K KEY VARIANT" for every save that returned and "refused N".
//   maintain ARCHIVE GOFILE COUNT SEED MAXKEY
//     Waits for GOFILE, then COUNT times deletes a random card whose key is below MAXKEY (with
//     the check that it is still the card it read), or makes a random card's customer
//     anonymous. Prints "D KEY" for each deletion made, "E N" for the cards each erasure
//     changed and "R" for each deletion refused.
#include <unistd.h>

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <random>
#include <string>
#include <thread>

#include "KeyedCard.h"
#include "WorkerLines.h"
#include "core/archive/file/ArchivioSondaggi.h"
#include "core/import/ImportRun.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"

namespace {

SafetyContext contextFor(const QString& path) {
    return {path, SafetySettings{}, QDateTime::currentDateTime(), QStringLiteral("prova"), {}};
}

int calls = 0;

// Every write, flush and truncation goes through here: the DIEAT-th ends the process first.
void dieAt(int n) {
    TArchivioSondaggi::SystemCalls& real = TArchivioSondaggi::systemCalls();
    const TArchivioSondaggi::SystemCalls original = real;
    const auto step = [n] {
        if (++calls == n) std::_Exit(9);
    };
    real.write = [original, step](qintptr h, const void* d, qint64 s, qint64 o, qint64& w) {
        step();
        return original.write(h, d, s, o, w);
    };
    real.flush = [original, step](qintptr h) {
        step();
        return original.flush(h);
    };
    real.truncate = [original, step](qintptr h, qint64 l) {
        step();
        return original.truncate(h, l);
    };
}

int once(const QString& path, int die, const QString& op, const QString& arg) {
    dieAt(die);
    say("ready");
    std::string line;
    if (!std::getline(std::cin, line)) return 1;
    const SafetyContext context = contextFor(path);
    if (op == u"delete")
        Maintenance::deleteCard(context, arg.toInt());
    else if (op == u"anonymise")
        Maintenance::anonymiseCustomer(context, arg, false);
    else if (op == u"restore")
        Maintenance::restore(context, arg);
    else if (op == u"import")
        CardImport::importCards(
            context, {arg, {}, CardImport::proposeColumns(CardImport::readHeaders(arg)), false});
    else
        return 2;
    say("done");
    say("calls " + QByteArray::number(calls));
    return 0;
}

int checked(const QString& path, const QString& go, const QString& stop) {
    if (!waitFor(go)) return 1;
    std::mt19937 random(777);
    TArchivioSondaggi archive(path);
    QByteArray saved;
    int refused = 0;
    while (!QFile::exists(stop)) {
        archive.OpenOrCreate();
        const qint32 count = archive.Count();
        if (count == 0) continue;
        const qint32 index = qint32(random() % quint32(count));
        const TSchedaSondaggio card = archive.ReadAt(index);
        archive.Close();
        const std::optional<CardKey> k = keyOf(card);
        if (!k) return 4;
        const TSchedaSondaggio next = keyedCard(k->key, k->variant + 1);
        // Another access for the save, as the register reads a card and later saves it.
        archive.OpenOrCreate();
        try {
            archive.WriteAtIfUnchanged(index, card, next);
            saved +=
                "K " + QByteArray::number(k->key) + ' ' + QByteArray::number(k->variant + 1) + '\n';
        } catch (const ArchiveCardChanged&) {
            ++refused;
        }
        archive.Close();
    }
    std::fwrite(saved.constData(), 1, std::size_t(saved.size()), stdout);
    std::printf("refused %d\n", refused);
    return 0;
}

int maintain(const QString& path, const QString& go, int count, quint32 seed, quint32 maxKey) {
    if (!waitFor(go)) return 1;
    std::mt19937 random(seed);
    QByteArray done;
    for (int made = 0; made < count;) {
        TArchivioSondaggi archive(path);
        archive.OpenOrCreate();
        const qint32 cards = archive.Count();
        const qint32 number = qint32(random() % quint32(cards)) + 1;
        const TSchedaSondaggio card = archive.ReadAt(number - 1);
        archive.Close();
        const std::optional<CardKey> k = keyOf(card);
        if (!k) return 4;
        try {
            if (random() % 2 == 0) {
                if (k->key >= maxKey) continue;
                ++made;
                Maintenance::deleteCard(contextFor(path), number, card);
                done += "D " + QByteArray::number(k->key) + '\n';
            } else {
                ++made;
                const auto outcome =
                    Maintenance::anonymiseCustomer(contextFor(path), GetField(card.Cliente), false);
                done += "E " + QByteArray::number(outcome.cards.size()) + '\n';
            }
        } catch (const MaintenanceError& e) {
            if (e.kind() != MaintenanceError::Kind::CardChanged) {
                std::fprintf(stderr, "%s\n", e.what());
                return 5;
            }
            done += "R\n";
        }
    }
    std::fwrite(done.constData(), 1, std::size_t(done.size()), stdout);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i) list.append(QString::fromLocal8Bit(argv[i]));
        return list;
    }();
    try {
        if (args.size() == 5 && args[0] == u"once")
            return once(args[1], args[2].toInt(), args[3], args[4]);
        if (args.size() == 4 && args[0] == u"checked") return checked(args[1], args[2], args[3]);
        if (args.size() == 6 && args[0] == u"maintain")
            return maintain(args[1], args[2], args[3].toInt(), args[4].toUInt(), args[5].toUInt());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 6;
    }
    return 2;
}
