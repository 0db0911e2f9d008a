/*
 * Runs single measurements in child processes, reads back the line each one prints, and turns the
 * numbers into text and table rows for a suite's report. measureOnce gives a Sample and sometimes
 * a reference, or nothing when the run failed. From there on a missing time stays an empty
 * optional through scaled, seconds and verdict, so it reads as "n/a" and "not measured" instead of
 * as zero seconds. The rest prepares and describes the ground: the sample archive, the work
 * folder, the machine, and the processor time that SuiteClock reads at the start and again in
 * took().
 */
#include "Figures.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <cstdio>
#include <tuple>

#include "core/record/SampleCards.h"
#include "core/record/SchedaSondaggio.h"

namespace Bench {

namespace {

// Gives what follows the first colon of the first line that starts with `key`: "model name : X"
// gives "X". A file that can't be opened and a key that isn't there both give an empty text.
QString firstLine(const QString& path, const QString& key) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.startsWith(key.toLatin1()))
            return QString::fromUtf8(line.mid(line.indexOf(':') + 1)).trimmed();
    }
    return QString();
}

}  // namespace

std::optional<Measured> measureOnce(const QString& bench, const QString& operation,
                                    const QString& folder, const QString& uri) {
    ProcessSpec spec;
    spec.arguments = {bench, QStringLiteral("measure"), operation, folder};
    if (!uri.isEmpty()) spec.arguments << uri;
    const ProcessRun run = runProcess(spec);
    // "seconds <tab> peak KiB <tab> answer [<tab> reference seconds]"
    const QString out = QString::fromUtf8(run.output.trimmed());
    // The output was trimmed before this split, so a run with an empty answer loses its last tab,
    // has two fields and counts as failed. "0.52", "20480" and "1000" make a figure without a
    // reference.
    const QStringList fields = out.split(u'\t');
    bool ok = run.exitCode == 0 && (fields.size() == 3 || fields.size() == 4);
    // Each conversion overwrites `ok`, so each one is tried only while `ok` still holds: otherwise
    // a good later field would hide a bad earlier one.
    const double s = ok ? fields[0].toDouble(&ok) : 0;
    const qint64 peak = ok ? fields[1].toLongLong(&ok) : 0;
    const double reference = ok && fields.size() == 4 ? fields[3].toDouble(&ok) : 0;
    if (!ok) {
        progress(
            QStringLiteral("  %1 failed (exit %2): %3").arg(operation).arg(run.exitCode).arg(out));
        return std::nullopt;
    }
    Measured measured{Sample{s, peak, fields[2]}, std::nullopt};
    if (fields.size() == 4) measured.reference = reference;
    return measured;
}

void progress(const QString& text) {
    std::fprintf(stderr, "%s\n", qPrintable(text));
    std::fflush(stderr);
}

// The unit is chosen before rounding: 0.0004 gives "0.400 ms", 0.25 gives "250.0 ms", 2.5 gives
// "2.50 s", and 0.99999 still reads "1000.0 ms".
QString seconds(std::optional<double> s) {
    if (!s) return QStringLiteral("n/a");
    if (*s < 0.001) return QStringLiteral("%1 ms").arg(*s * 1e3, 0, 'f', 3);
    if (*s < 1) return QStringLiteral("%1 ms").arg(*s * 1e3, 0, 'f', 1);
    return QStringLiteral("%1 s").arg(*s, 0, 'f', 2);
}

QString megabytes(qint64 kib) {
    return kib > 0 ? QString::number(double(kib) / 1024, 'f', 0) + QStringLiteral(" MB")
                   : QStringLiteral("–");
}

bool generateArchive(const QString& path, qint64 count) {
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    constexpr qint64 kChunk = 4096;
    // One buffer serves every round, so memory stays the same for any count: 10000 cards go out as
    // 4096, 4096 and 1808.
    std::vector<TSchedaSondaggio> chunk(std::size_t(std::min(count, kChunk)));
    for (qint64 first = 0; first < count;) {
        const qint64 n = std::min(count - first, kChunk);
        for (qint64 i = 0; i < n; ++i) chunk[std::size_t(i)] = sampleCard(quint64(first + i));
        // The records are written as they lie in memory, which is right only while a
        // TSchedaSondaggio takes exactly kRecordSize bytes.
        const qint64 bytes = n * kRecordSize;
        if (out.write(reinterpret_cast<const char*>(chunk.data()), bytes) != bytes) return false;
        first += n;
    }
    // On the disk before anything is measured, like an archive in use for years: otherwise the
    // first save would flush the whole new file.
    return out.flush() && ::fsync(out.handle()) == 0;
}

bool sampleArchive(const QString& path, qint64 count, bool& reused) {
    // Only the size is compared, not the content. A file cut short by a failed write, or grown by
    // later saves, has another size and is written anew.
    reused = QFileInfo(path).size() == count * kRecordSize;
    return reused || generateArchive(path, count);
}

QString workFolder(const QString& requested, std::optional<QTemporaryDir>& temporary) {
    if (!requested.isEmpty()) {
        const QString folder = QDir(requested).absolutePath();
        return QDir().mkpath(folder) ? folder : QString();
    }
    temporary.emplace(QDir::tempPath() + QStringLiteral("/valutiva-bench-XXXXXX"));
    return temporary->isValid() ? temporary->path() : QString();
}

void warm(const QString& path) {
    ProcessSpec spec;
    spec.arguments = {QStringLiteral("cat"), path};
    spec.stdoutPath = QStringLiteral("/dev/null");
    runProcess(spec);
}

// A plain command reports no peak memory; the 0 stands for that, and megabytes() shows it as a
// dash.
Sample fromRun(const ProcessRun& run) {
    return Sample{run.seconds, 0, QString::fromUtf8(run.output.trimmed())};
}

QString machine(const QString& folder) {
    struct sysinfo info {};
    ::sysinfo(&info);
    const double memoryGb = double(info.totalram) * info.mem_unit / (1024.0 * 1024 * 1024);
    ProcessSpec df;
    df.arguments = {QStringLiteral("df"), QStringLiteral("--output=source,fstype"), folder};
    // `df` prints a heading first, so the last line is the one about the folder.
    const QList<QByteArray> dfLines = runProcess(df).output.trimmed().split('\n');
    return QStringLiteral("%1, %2 cores, %3 GB RAM, %4 (%5), Qt %6, %7")
        .arg(firstLine(QStringLiteral("/proc/cpuinfo"), QStringLiteral("model name")))
        .arg(::sysconf(_SC_NPROCESSORS_ONLN))
        .arg(memoryGb, 0, 'f', 0)
        .arg(QSysInfo::prettyProductName() + QStringLiteral(", Linux ") + QSysInfo::kernelVersion())
        .arg(QString::fromUtf8(dfLines.value(dfLines.size() - 1)).simplified())
        .arg(QString::fromLatin1(qVersion()))
        .arg(QStringLiteral("build " VALUTIVA_BUILD_TYPE));
}

namespace {

// Processor time, in seconds, of every processor and of this process with its children.
std::pair<double, double> processorTimes() {
    // Both numbers are running totals, so only the difference between two calls means anything.
    // `busy` stays 0 when /proc/stat can't be opened.
    double busy = 0;
    QFile stat(QStringLiteral("/proc/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        const QList<QByteArray> f = stat.readLine().simplified().split(' ');
        // "cpu user nice system idle iowait irq softirq steal ...": all but idle and iowait
        double ticks = 0;
        // Stops at steal, the eighth value, because the guest times after it are already counted
        // within user and nice. With "cpu 300 0 100 900 50 0 0 0" the sum is 400 ticks, 4 seconds
        // at 100 ticks a second.
        for (int i = 1; i < f.size() && i <= 8; ++i) {
            if (i != 4 && i != 5) ticks += f[i].toDouble();
        }
        busy = ticks / double(::sysconf(_SC_CLK_TCK));
    }
    double ours = 0;
    // RUSAGE_CHILDREN holds only children that have ended and been waited for; one still running
    // counts as another program's load.
    for (int who : {RUSAGE_SELF, RUSAGE_CHILDREN}) {
        struct rusage u {};
        ::getrusage(who, &u);
        ours += double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
                double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
    }
    return {busy, ours};
}

}  // namespace

bool readSuiteOption(const QStringList& args, int& i, int& runs, QString& folder) {
    // An option at the end of the list gets an empty value here, which both branches refuse. After
    // a refusal `i` has not moved, but `runs` may already hold the refused number.
    const QString value = args.value(i + 1);
    if (args[i] == u"--runs") {
        bool ok = false;
        runs = value.toInt(&ok);
        if (!ok || runs < 1) return false;
    } else if (args[i] == u"--folder") {
        if (value.isEmpty()) return false;
        folder = value;
    } else {
        return false;
    }
    ++i;
    return true;
}

SuiteClock::SuiteClock() : m_start(BenchClock::now()) {
    std::tie(m_busy, m_ours) = processorTimes();
}

QString SuiteClock::took(const QString& others) const {
    const double elapsed = secondsBetween(m_start, BenchClock::now());
    const auto [busy, ours] = processorTimes();
    const double capacity = elapsed * double(::sysconf(_SC_NPROCESSORS_ONLN));
    // What all processors did, less our own share, over what they could have done. In 100 s on 8
    // processors the capacity is 800 s; if all work grew by 300 s and ours by 220 s, the others
    // took 80 s, 10 %. The two sources count in different steps, so a small difference can fall
    // below zero: hence the clamp.
    const double load =
        capacity > 0 ? std::clamp(((busy - m_busy) - (ours - m_ours)) / capacity, 0.0, 1.0) : 0.0;
    // The three texts go into one arg() call, so a "%1" inside `others` would not be taken for a
    // place to fill.
    return QStringLiteral("the whole suite took %1; %2 kept the processors %3 % busy meanwhile")
        .arg(seconds(elapsed), others, QString::number(load * 100, 'f', 0));
}

QString verdict(std::optional<double> value, std::optional<double> limit) {
    if (!value || !limit) return QStringLiteral("not measured");
    return *value <= *limit ? QStringLiteral("**met**") : QStringLiteral("**not met**");
}

// A reference of 2 s with factor 1.3 and 0.3 s added gives a limit of 2.9 s.
std::optional<double> scaled(std::optional<double> reference, double factor, double plus) {
    if (!reference) return std::nullopt;
    return *reference * factor + plus;
}

void targetRow(QTextStream& out, const QString& what, std::optional<double> value,
               std::optional<double> limit) {
    out << "| " << what << " | " << seconds(value) << " | " << seconds(limit) << " | "
        << verdict(value, limit) << " |\n";
}

void memoryTargetRow(QTextStream& out, const QString& what, qint64 peakKiB, qint64 limitKiB,
                     bool below) {
    // A peak of 0 means none was measured and reads "not met", unlike the times, which have "not
    // measured". The comparison is in KiB while the row shows rounded megabytes: 102800 KiB
    // against 102400 prints "100 MB" on both sides and is not met.
    const bool met = peakKiB > 0 && (below ? peakKiB < limitKiB : peakKiB <= limitKiB);
    out << "| " << what << " | " << megabytes(peakKiB) << " | " << limitKiB / 1024 << " MB | "
        << (met ? "**met**" : "**not met**") << " |\n";
}

}  // namespace Bench
