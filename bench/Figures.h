#pragma once

// What the suites share: the runs of one figure and their median, the figures' formats, the
// sample archive, the machine's description and its load.

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <optional>
#include <vector>

#include "Process.h"

namespace Bench {

struct Sample {
    double seconds = 0;
    qint64 peakKiB = 0;
    QString answer;
};

struct Figure {
    std::vector<Sample> samples;

    std::optional<double> median() const {
        if (samples.empty()) return std::nullopt;
        std::vector<double> v;
        for (const Sample& s : samples) v.push_back(s.seconds);
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }
    qint64 peakKiB() const {
        qint64 peak = 0;
        for (const Sample& s : samples) peak = std::max(peak, s.peakKiB);
        return peak;
    }
    QString answer() const { return samples.empty() ? QString() : samples.back().answer; }
};

// One run of `valutiva-bench measure`: the operation's figure and, when it reports one, the
// seconds of the reference measured beside it.
struct Measured {
    Sample sample;
    std::optional<double> reference;
};

// Runs `bench measure OPERATION FOLDER [URI]` in a fresh process; a failure is reported on
// standard error and gives nothing.
std::optional<Measured> measureOnce(const QString& bench, const QString& operation,
                                    const QString& folder, const QString& uri = QString());

// Progress, on standard error.
void progress(const QString& text);
QString seconds(std::optional<double> s);
QString megabytes(qint64 kib);
QString verdict(std::optional<double> value, std::optional<double> limit);

// A limit that is `factor` times a reference plus `plus` seconds; none without the reference.
std::optional<double> scaled(std::optional<double> reference, double factor, double plus = 0);
// A row of a targets table: what is aimed at, the seconds measured, the limit, the verdict.
void targetRow(QTextStream& out, const QString& what, std::optional<double> value,
               std::optional<double> limit);
// The same for a peak memory; with `below`, the limit itself is not met.
void memoryTargetRow(QTextStream& out, const QString& what, qint64 peakKiB, qint64 limitKiB,
                     bool below = false);

// A deterministic archive of `count` sample cards: the bytes valutiva-gen writes.
bool generateArchive(const QString& path, qint64 count);
// The sample archive of `count` cards at `path`: one of exactly that size left there by an
// earlier run is used again (`reused`), otherwise it is written.
bool sampleArchive(const QString& path, qint64 count, bool& reused);
// The folder a suite works in: `requested` made absolute and created, or, when it is empty, a
// new temporary folder that `temporary` removes at the end; empty when none can be made.
QString workFolder(const QString& requested, std::optional<QTemporaryDir>& temporary);
// Reads the whole file once, so that every figure is taken with a warm page cache.
void warm(const QString& path);
Sample fromRun(const ProcessRun& run);
// The processor, cores, memory, system, the disk of `folder`, Qt and the build.
QString machine(const QString& folder);

// Reads the option at args[i] that every suite takes, `--runs N` or `--folder DIR`, with its
// value, and moves `i` onto the value; false for any other argument or a wrong value.
bool readSuiteOption(const QStringList& args, int& i, int& runs, QString& folder);

// When a suite began, and how much of the machine's processor time other programs took since.
class SuiteClock {
public:
    SuiteClock();
    // "the whole suite took …; <others> kept the processors N % busy meanwhile"
    QString took(const QString& others = QStringLiteral("other programs")) const;

private:
    BenchClock::time_point m_start;
    double m_busy;  // every processor, every process
    double m_ours;  // this process and its children
};

}  // namespace Bench
