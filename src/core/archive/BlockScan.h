#pragma once

#include <QString>
#include <algorithm>
#include <memory>
#include <utility>

#include "core/archive/OrderedBlocks.h"
#include "core/archive/SurveyArchive.h"

// One archive access (Open, Count, the scan, Close) that reads the archive in blocks of
// consecutive cards on several threads, each block made into an output on the thread that read
// it, and hands the outputs to the calling thread in archive order (see OrderedBlocks). For the
// exports, which write each block while the next ones are read and keep only a few in memory;
// the finds and summaries, which join whole parts at the end, go through PartedScan.
namespace BlockScan {

inline constexpr qint32 kBlockCards = 4096;

// `Work` is copied for each thread; each copy makes blocks:
//   work.begin(Output&) empties an output for a new block,
//   work.add(Output&, record, cardNumber) makes one card of it (only cards meeting `conditions`),
// counted(cards) is told the cards of the archive before the first block, and
// take(const Output&, qint32 lastCardNumber) gets the blocks in order on the calling thread.
// What a thread or `take` throws stops every thread and is thrown again here.
// Every archive object of the access is opened as `opening` says.
template <class Output, class Work, class Counted, class Take>
void run(const QString& archivePath, ArchiveOpening opening, int threads,
         const CardConditions& conditions, const Work& work, Counted counted, Take take) {
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->Open(opening);
    // The blocks are cut from one count: no deletion or restore may move the cards before
    // every block has been read.
    archive->HoldArrangement();
    const qint32 count = archive->Count();
    counted(count);
    const qint32 blocks = (count + kBlockCards - 1) / kBlockCards;

    // Each thread reads through an archive object (an open file, with its own locks) of its
    // own, opened with its first block.
    struct ScanWork {
        const QString* archivePath;
        ArchiveOpening opening;
        const CardConditions* conditions;
        qint32 count;
        Work work;
        std::shared_ptr<SurveyArchive> own;

        void make(Output& output, qint64 block) {
            if (!own) {
                own = SurveyArchive::forLocation(*archivePath);
                own->Open(opening);
            }
            work.begin(output);
            const auto first = qint32(block * kBlockCards);
            own->ScanRangeWhere(first, std::min(kBlockCards, count - first), *conditions,
                                [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                                    work.add(output, record, cardNumber);
                                    return true;
                                });
        }
    };
    OrderedBlocks::run<Output>(blocks, threads,
                               ScanWork{&archivePath, opening, &conditions, count, work, nullptr},
                               [&](const Output& output, qint64 block) {
                                   take(output, std::min(count, qint32(block + 1) * kBlockCards));
                               });
    archive->Close();
}

// The same, opened for reading and writing as the program's screens open it.
template <class Output, class Work, class Counted, class Take>
void run(const QString& archivePath, int threads, const CardConditions& conditions,
         const Work& work, Counted counted, Take take) {
    run<Output>(archivePath, ArchiveOpening::ReadWrite, threads, conditions, work,
                std::move(counted), std::move(take));
}

}  // namespace BlockScan
