#pragma once

#include <QString>
#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/archive/SurveyArchive.h"

// One archive access (OpenOrCreate, Count, the scan, Close) that reads a large archive in
// consecutive parts at once, one per processor, each part through an archive object (an open
// file, with its own locks) of its own and into a state of its own, the first on the calling
// thread. The caller joins the states in order, and gets what one scan from the first card would
// have given: the parts after the first one that stopped or failed are left out. For the finds
// and the summaries, whose parts are joined at the end; an export, which writes its rows in
// order while the cards are still being read, goes through BlockScan instead.
namespace PartedScan {

// The fewest cards worth a part of their own: below this, starting a thread and opening the
// file again costs more than reading the cards (8 MB, a few milliseconds to read).
inline constexpr qint64 kSmallestPart = qint64{16} * kFileScanBlockRecords;

// The exports' readers stop at this many: each keeps blocks of rows ahead of the writer.
inline constexpr int kMaxReaders = 4;

// The processors this process may run on (its affinity, not every processor of the machine).
int processors();

// The parts worth reading an archive file of `cards` cards in, on `processors` processors: one
// per processor, as long as each part holds kSmallestPart cards at least; 1 at least.
int partsFor(int processors, qint64 cards);

// The threads worth reading the archive at `archivePath` at once for an export: one per
// processor (at most kMaxReaders), or two for an archive on a server.
int readersFor(const QString& archivePath);

// The parts worth a thread for a find or summary of the archive at `archivePath` (partsFor
// the file's size), or four for an archive on a server.
int partsFor(const QString& archivePath);

template <class State>
struct Outcome {
    // One state per part that counts, in archive order: every part up to and including the
    // first that stopped or failed.
    std::vector<State> states;
    // What that part threw, if it failed; the archive is then left as the failure left it.
    std::exception_ptr failure;
};

// `makeState(cards)` gives the empty state of a part of `cards` cards (`makeState()` when it
// takes no count); `visit(state, record, cardNumber)` returns
// false to stop. Parts run at the same time: `visit` may only change its own state.
//
// Only the cards that meet `conditions` reach `visit` (see SurveyArchive::ScanRangeWhere).
template <class State, class MakeState, class Visit>
Outcome<State> run(const QString& archivePath, int parts, const CardConditions& conditions,
                   MakeState makeState, Visit visit) {
    Outcome<State> outcome;
    try {
        const auto archive = SurveyArchive::forLocation(archivePath);
        archive->OpenOrCreate();
        // The parts are cut from one count: no deletion or restore may move the cards
        // before every part has been read.
        archive->HoldArrangement();
        const qint32 count = archive->Count();
        parts = std::clamp(parts, 1, std::max<qint32>(count, 1));
        const auto firstOf = [&](int part) { return qint32(qint64(count) * part / parts); };

        std::vector<State> states;
        states.reserve(std::size_t(parts));
        for (int part = 0; part < parts; ++part) {
            if constexpr (std::is_invocable_v<MakeState, qint32>)
                states.push_back(makeState(firstOf(part + 1) - firstOf(part)));
            else
                states.push_back(makeState());
        }
        std::vector<std::exception_ptr> failures(static_cast<std::size_t>(parts));
        std::atomic<int> endedFrom{parts};  // the first part that stopped or failed
        const auto ended = [&](int part) {
            int first = endedFrom.load();
            while (part < first && !endedFrom.compare_exchange_weak(first, part)) {
            }
        };
        const auto scanPart = [&](SurveyArchive& from, int part) {
            State& state = states[std::size_t(part)];
            bool stopped = false;
            from.ScanRangeWhere(firstOf(part), firstOf(part + 1) - firstOf(part), conditions,
                                [&](const TSchedaSondaggio& record, qint32 cardNumber) {
                                    if (!visit(state, record, cardNumber)) {
                                        stopped = true;
                                        return false;
                                    }
                                    // Once an earlier part has ended, these cards are not
                                    // needed.
                                    return endedFrom.load(std::memory_order_relaxed) > part;
                                });
            if (stopped) ended(part);
        };
        {
            std::vector<std::jthread> threads;
            for (int part = 1; part < parts; ++part) {
                threads.emplace_back([&, part] {
                    try {
                        const auto own = SurveyArchive::forLocation(archivePath);
                        own->OpenOrCreate();
                        scanPart(*own, part);
                        own->Close();
                    } catch (...) {
                        failures[std::size_t(part)] = std::current_exception();
                        ended(part);
                    }
                });
            }
            try {
                scanPart(*archive, 0);
            } catch (...) {
                failures[0] = std::current_exception();
                ended(0);
            }
        }  // every thread has ended here

        const int counted = std::min(endedFrom.load() + 1, parts);
        states.erase(states.begin() + counted, states.end());
        outcome.states = std::move(states);
        outcome.failure = failures[std::size_t(counted - 1)];
        if (!outcome.failure) archive->Close();
    } catch (...) {
        outcome.failure = std::current_exception();
    }
    return outcome;
}

// Every card reaches `visit`.
template <class State, class MakeState, class Visit>
Outcome<State> run(const QString& archivePath, int parts, MakeState makeState, Visit visit) {
    return run<State>(archivePath, parts, CardConditions(), std::move(makeState), std::move(visit));
}

}  // namespace PartedScan
