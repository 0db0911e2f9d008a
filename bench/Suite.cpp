/*
 * Measures the program at several archive sizes and turns the figures into Markdown tables.
 * runSuite reads the options, drops the sizes that the disk or the memory cannot hold, and for
 * each one left calls prepare and then measureSize, which needs the archive and the sqlite3 table
 * that prepare puts in the size's folder. Samples collect in the figures map under size and item
 * name, those of start-up in two figures of their own, and print draws its tables, targets and
 * growth from them. The sizes stay in ascending order throughout, because the last is taken as the
 * largest.
 */
#include "Suite.h"

#include <sys/sysinfo.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "Figures.h"
#include "ListTargets.h"
#include "Operations.h"
#include "ParallelRead.h"
#include "PerformanceDocument.h"
#include "Process.h"
#include "StartUp.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/SampleCards.h"
#include "core/settings/ArchiveSettings.h"

namespace {

using namespace Bench;

// The size the targets name.
constexpr qint64 kMillion = 1000000;

// The fifteen exported fields, in the order of the spreadsheet.
const char* const kExportColumns =
    "DataRit, OraRit, Prodotto, DataPro, GradPro, Dipendente, CelDip, GradDip, Cliente, TelCel, "
    "Email, Feedback, Ricontatta, Note, Operatore";

// The same cards as CSV rows of their twenty texts (as GetField reads them) in UTF-8.
bool writeCsv(const QString& archivePath, const QString& csvPath) {
    QFile out(csvPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QByteArray buffer;
    bool ok = true;
    const auto archive = SurveyArchive::forLocation(archivePath);
    archive->OpenOrCreate();
    archive->ScanAll([&](const TSchedaSondaggio& card, qint32) {
        for (Campo c : kCampi) {
            // The comma goes before every field but the first, so GiornoRit must stay first in
            // kCampi. Each field is quoted and its own quotes are doubled, which keeps commas and
            // line breaks inside it: a "b" becomes "a ""b""".
            if (c != Campo::GiornoRit) buffer += ',';
            buffer += '"';
            buffer += GetField(card, c).toUtf8().replace('"', "\"\"");
            buffer += '"';
        }
        buffer += '\n';
        // Written in pieces of a little over 4 MiB, so that the buffer does not grow with the
        // archive. After a failed write ok stays false, and neither later pieces nor the remainder
        // after the scan are written.
        if (buffer.size() > (1 << 22)) {
            ok = ok && out.write(buffer) == buffer.size();
            buffer.clear();
        }
        return ok;
    });
    archive->Close();
    ok = ok && out.write(buffer) == buffer.size();
    return ok && out.flush();
}

bool loadSqlite(const QString& csvPath, const QString& dbPath) {
    QFile::remove(dbPath);
    const QString scriptPath = dbPath + QStringLiteral(".sql");
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    QStringList columns;
    for (const CampoLayout& f : kCampoLayout)
        columns << QString::fromLatin1(f.name) + QStringLiteral(" TEXT");
    // The table is created before the import, so sqlite3 takes the first CSV row as data and not
    // as column names. kCampoLayout must therefore list the fields in the order of kCampi, which
    // writeCsv follows. Journal and syncs are off for speed: the database can be made again from
    // the archive. The stream is a temporary, so its text has reached the script before close.
    QTextStream(&script) << "PRAGMA journal_mode=OFF;\nPRAGMA synchronous=OFF;\n"
                         << "CREATE TABLE cards(" << columns.join(QStringLiteral(", "))
                         << ");\n.import --csv '" << csvPath << "' cards\n";
    script.close();
    ProcessSpec spec;
    spec.arguments = {QStringLiteral("sqlite3"), dbPath};
    spec.stdinPath = scriptPath;
    const ProcessRun run = runProcess(spec);
    QFile::remove(scriptPath);
    return run.started && run.exitCode == 0;
}

struct Options {
    std::vector<qint64> sizes{10000, 100000, 1000000};
    int runs = 5;
    QString folder;
    QString markdown;  // the document to write as well, or none
};

std::optional<Options> parse(const QStringList& args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Empty when the option is the last argument: --sizes then fails on the number and
        // --markdown on its own check.
        const QString value = i + 1 < args.size() ? args[i + 1] : QString();
        bool ok = true;
        if (a == u"--sizes") {
            o.sizes.clear();
            for (const QString& s : value.split(u',')) {
                const qint64 n = s.toLongLong(&ok);
                if (!ok || n < 1) return std::nullopt;
                o.sizes.push_back(n);
            }
            // Later code takes back() as the largest size, and the growth table compares
            // neighbours. The list cannot be empty here: even an empty value splits into one text,
            // which is refused as a number.
            std::sort(o.sizes.begin(), o.sizes.end());
            ++i;
        } else if (a == u"--markdown") {
            if (value.isEmpty()) return std::nullopt;
            o.markdown = value;
            ++i;
        } else if (!readSuiteOption(args, i, o.runs, o.folder)) {
            return std::nullopt;
        }
    }
    return o;
}

struct Suite {
    QString bench;
    Options options;
    QString root;
    // Starts as whether the tool can be run; a failed load in prepare turns it off for that size
    // and the later ones.
    bool sqlite = programAvailable(QStringLiteral("sqlite3"));
    QString program = QStringLiteral(VALUTIVA_EXECUTABLE);

    // Figures by size, then by item name.
    QMap<qint64, QMap<QString, Figure>> figures;
    Figure startProbe, startProgram;
    QMap<qint64, QString> leftOut;  // sizes the machine cannot hold, and why

    QString folderOf(qint64 size) const { return root + QStringLiteral("/n%1").arg(size); }
    QString archiveOf(qint64 size) const {
        return folderOf(size) + u'/' + QLatin1String(ArchiveSettings::kFileName);
    }

    void measureOperation(qint64 size, const Operations::Operation& op) {
        const QString name = QLatin1String(op.name);
        const std::optional<Measured> measured = measureOnce(bench, name, folderOf(size));
        // A failed run adds no sample, so the median then rests on fewer runs.
        if (!measured) return;
        figures[size][name].samples.push_back(measured->sample);
        // Some operations bring back the time of a plain write as well, filed under a name of its
        // own. The last case takes every name not listed, so a new operation with a reference
        // needs a case here and an entry in kReferences, or its samples join those of the
        // overwrite.
        if (measured->reference) {
            const QString reference = name == u"export-csv" ? QStringLiteral("ref-dd-csv")
                                      : name == u"export"   ? QStringLiteral("ref-dd-export")
                                      : name == u"save-append"
                                          ? QStringLiteral("ref-pwrite-append")
                                          : QStringLiteral("ref-pwrite-overwrite");
            figures[size][reference].samples.push_back(Sample{*measured->reference, 0, QString()});
        }
    }

    // Output: captured as the answer (empty), discarded ("/dev/null"), or written to a file of
    // our own, whose size is the answer and which goes once measured.
    void measureCommand(qint64 size, const QString& name, const QStringList& arguments,
                        const QString& output = QString()) {
        ProcessSpec spec;
        spec.arguments = arguments;
        spec.stdoutPath = output;
        const ProcessRun run = runProcess(spec);
        if (!run.started) return;
        Sample s = fromRun(run);
        // Only a file under root is measured and deleted. The slash in the test keeps /tmp/ab from
        // passing when root is /tmp/a. The size must be read before the removal; it is in millions
        // of bytes, so 12345678 gives 12.3 MB.
        if (output.startsWith(root + u'/')) {
            s.answer = QStringLiteral("%1 MB").arg(static_cast<double>(QFile(output).size()) / 1e6,
                                                   0, 'f', 1);
            QFile::remove(output);
        }
        figures[size][name].samples.push_back(s);
    }

    void references(qint64 size) {
        const QString archive = archiveOf(size);
        measureCommand(size, QStringLiteral("ref-cat"), {QStringLiteral("cat"), archive},
                       QStringLiteral("/dev/null"));
        const QString parallel = QLatin1String(ParallelRead::kName);
        if (const std::optional<Measured> read = measureOnce(bench, parallel, folderOf(size)))
            figures[size][parallel].samples.push_back(read->sample);
        // With -a the binary archive is searched as text; -i ignores case, as LIKE does for ASCII
        // letters. -c counts lines, not cards, so the answer need not equal that of the find.
        measureCommand(size, QStringLiteral("ref-grep"),
                       {QStringLiteral("grep"), QStringLiteral("-a"), QStringLiteral("-c"),
                        QStringLiteral("-i"), QStringLiteral("-F"),
                        QLatin1String(Operations::kTwoFilterCliente), archive});
        if (!sqlite) return;
        const QString db = folderOf(size) + QStringLiteral("/cards.db");
        // In '%%1%' arg replaces only the %1, and the percent signs around it stay as the
        // wildcards of LIKE: rossi gives '%rossi%'.
        measureCommand(size, QStringLiteral("ref-sqlite-query"),
                       {QStringLiteral("sqlite3"), db,
                        QStringLiteral("SELECT count(*) FROM cards WHERE Prodotto LIKE '%%1%' "
                                       "AND Cliente LIKE '%%2%';")
                            .arg(QLatin1String(Operations::kTwoFilterProdotto),
                                 QLatin1String(Operations::kTwoFilterCliente))});
        measureCommand(size, QStringLiteral("ref-sqlite-html"),
                       {QStringLiteral("sqlite3"), QStringLiteral("-html"), db,
                        QStringLiteral("SELECT %1 FROM cards WHERE DataRit <> '';")
                            .arg(QLatin1String(kExportColumns))},
                       folderOf(size) + QStringLiteral("/sqlite.html"));
    }

    // An archive of the right size left by an earlier suite in the same folder is used again
    // (its saves are taken back when they are measured): a large one takes minutes to write.
    bool prepare(qint64 size) {
        QDir().mkpath(folderOf(size));
        const auto start = BenchClock::now();
        bool reused = false;
        if (!sampleArchive(archiveOf(size), size, reused)) return false;
        progress(QStringLiteral("%1 cards: archive %2 in %3")
                     .arg(size)
                     .arg(reused ? u"reused" : u"generated")
                     .arg(seconds(secondsBetween(start, BenchClock::now()))));
        // An existing table is kept only together with a reused archive. Beside a newly generated
        // archive it is loaded again, since it may hold other cards.
        if (sqlite && reused && QFileInfo::exists(folderOf(size) + QStringLiteral("/cards.db"))) {
            warm(archiveOf(size));
            return true;
        }
        if (sqlite) {
            const auto loadStart = BenchClock::now();
            const QString csv = folderOf(size) + QStringLiteral("/cards.csv");
            // A failure here does not end the suite: prepare still returns true, and the size is
            // measured without its sqlite3 references.
            sqlite = writeCsv(archiveOf(size), csv) &&
                     loadSqlite(csv, folderOf(size) + QStringLiteral("/cards.db"));
            QFile::remove(csv);
            progress(QStringLiteral("%1 cards: sqlite3 table %2 in %3")
                         .arg(size)
                         .arg(sqlite ? u"loaded" : u"FAILED")
                         .arg(seconds(secondsBetween(loadStart, BenchClock::now()))));
        }
        warm(archiveOf(size));
        return true;
    }

    void measureSize(qint64 size) {
        const bool largest = size == options.sizes.back();
        // Each round runs every operation once, instead of one operation many times over. A slow
        // spell of the machine then touches one sample of several figures, which the median can
        // absorb, and not all the samples of one.
        for (int round = 1; round <= options.runs; ++round) {
            progress(
                QStringLiteral("%1 cards: round %2 of %3").arg(size).arg(round).arg(options.runs));
            for (const Operations::Operation& op : Operations::all()) {
                const QString name = QLatin1String(op.name);
                if (name.startsWith(u"save-") || op.needs == Operations::Needs::Server) continue;
                // An operation marked largestOnly runs at the last size and at any size from a
                // million up: with 10000, 1000000 and 2000000 it runs at the last two, with 10000
                // and 100000 only at 100000.
                if (op.largestOnly && !largest && size < kMillion) continue;
                measureOperation(size, op);
            }
            references(size);
        }
        // The saves last: appending grows the archive. Whatever the measurements above left
        // to be written goes to the disk first, so that a flush waits for its own card only.
        ::sync();
        for (int round = 1; round <= options.runs; ++round) {
            // Both names must exist among the operations, since the results of byName are
            // dereferenced unchecked.
            measureOperation(size, *Operations::byName(u"save-append"));
            measureOperation(size, *Operations::byName(u"save-overwrite"));
        }
        // The overwrites put back the cards' own bytes; without the appended cards the archive
        // is again the one generated, for the next suite.
        QFile(archiveOf(size)).resize(size * kRecordSize);
    }

    // Why the machine cannot hold the suite at `size` cards, if it cannot: the disk must hold the
    // archive and as much again for the files written from it, the memory 512 bytes a card for
    // the print of every line (its text, about 430 bytes a line).
    std::optional<QString> cannotHold(qint64 size) const {
        // With records of 881 bytes a million cards make 881 MB, and 1762 MB are needed. An
        // archive already in place counts towards that: if it has its full size, 881 MB free are
        // enough.
        const qint64 archiveBytes = size * kRecordSize;
        const qint64 present = std::max<qint64>(QFileInfo(archiveOf(size)).size(), 0);
        // The folder must exist before its disk can be asked for. A negative answer means that the
        // free space is unknown, and the size is then not refused for the disk.
        QDir().mkpath(root);
        const qint64 free = QStorageInfo(root).bytesAvailable();
        if (free >= 0 && free + present < 2 * archiveBytes)
            return QStringLiteral("the disk of %1 has %2 MB free, %3 MB are needed")
                .arg(root)
                .arg((free + present) / 1000000)
                .arg(2 * archiveBytes / 1000000);
        struct sysinfo info {};
        ::sysinfo(&info);
        // The whole memory of the machine, not what is free now, counted in units of mem_unit
        // bytes. A million cards need 512 MB.
        const qint64 memory = qint64(info.totalram) * qint64(info.mem_unit);
        if (memory < size * 512)
            return QStringLiteral("the machine has %1 MB of memory, %2 MB are needed")
                .arg(memory / 1000000)
                .arg(size * 512 / 1000000);
        return std::nullopt;
    }

    void measureStartUp() {
        // Start-up gets at least 7 runs: the default of 5 gives 7, while --runs 9 gives 9. The
        // probe and the real program take turns; without the executable only the probe is
        // measured.
        const int runs = std::max(options.runs, 7);
        for (int i = 0; i < runs; ++i) {
            if (auto s = StartUp::measureProbe(bench))
                startProbe.samples.push_back(Sample{s->seconds, s->peakKiB, QString()});
            if (QFile::exists(program)) {
                if (auto s = StartUp::measureProgram(program))
                    startProgram.samples.push_back(Sample{s->seconds, s->peakKiB, QString()});
            }
        }
    }

    std::optional<double> median(qint64 size, const QString& name) const {
        // value() gives an empty Figure for a size or a name without samples and, unlike
        // operator[] on a map that can change, adds no entry.
        return figures.value(size).value(name).median();
    }

    void print(QTextStream& out, const SuiteClock& clock) const;
};

struct Reference {
    const char* name;
    const char* title;
};

// The order here is that of the rows. Each name must be the one under which references or
// measureOperation files its samples, because print skips a name without figures without a word.
// The grep title spells out its search text, so it must follow kTwoFilterCliente.
constexpr Reference kReferences[] = {
    {"ref-cat", "reference: `cat ARCHIVE > /dev/null`"},
    {ParallelRead::kName, "reference: parallel read of the archive, as many readers as processors"},
    {"ref-grep", "reference: `grep -a -c -i -F rossi ARCHIVE`"},
    {"ref-sqlite-query", "reference: `sqlite3` two-filter `LIKE` query"},
    {"ref-sqlite-html", "reference: `sqlite3 -html` of the exported columns"},
    {"ref-dd-export", "reference: `dd` of as many bytes as the export file, same folder"},
    {"ref-dd-csv", "reference: `dd` of as many bytes as the CSV export, same folder"},
    {"ref-pwrite-append", "reference: `pwrite` 881 B at the end + `fdatasync`, after each append"},
    {"ref-pwrite-overwrite", "reference: `pwrite` 881 B in place + `fdatasync`, after each save"},
};

void Suite::print(QTextStream& out, const SuiteClock& clock) const {
    const qint64 largest = options.sizes.back();
    out << "Machine: " << machine(root) << "  \n";
    out << "Taken " << QDateTime::currentDateTime().toString(Qt::ISODate) << "; median of "
        << options.runs << " runs per figure, every run of an operation in a fresh process; "
        << "peak memory is that process's `VmHWM`; " << clock.took() << ".\n\n";

    for (auto it = leftOut.begin(); it != leftOut.end(); ++it)
        out << "### " << QLocale::c().toString(it.key()) << " cards: left out\n\n"
            << it.value() << ".\n\n";
    for (qint64 size : options.sizes) {
        // value() returns a copy, which this reference keeps alive for the whole pass of the loop.
        const QMap<QString, Figure>& f = figures.value(size);
        out << "### " << QLocale::c().toString(size) << " cards ("
            << QString::number(double(size) * 881 / 1e6, 'f', 1) << " MB)\n\n";
        out << "| operation | median | peak memory | answer |\n|---|---:|---:|---|\n";
        for (const Operations::Operation& op : Operations::all()) {
            const QString name = QLatin1String(op.name);
            if (!f.contains(name)) continue;
            const Figure& fig = f[name];
            out << "| " << op.title << " | " << seconds(fig.median()) << " | "
                << megabytes(fig.peakKiB()) << " | " << fig.answer() << " |\n";
        }
        for (const Reference& r : kReferences) {
            const QString name = QLatin1String(r.name);
            if (!f.contains(name)) continue;
            const Figure& fig = f[name];
            out << "| " << r.title << " | " << seconds(fig.median()) << " | "
                << megabytes(fig.peakKiB()) << " | " << fig.answer() << " |\n";
        }
        out << "\n";
    }

    out << "### Start-up to the password screen\n\n| measurement | median | peak memory |\n"
        << "|---|---:|---:|\n";
    out << "| same start-up code in a fresh process, to its first paint | "
        << seconds(startProbe.median()) << " | " << megabytes(startProbe.peakKiB()) << " |\n";
    out << "| the `Valutiva` executable, to its UI thread idle | " << seconds(startProgram.median())
        << " | " << megabytes(startProgram.peakKiB()) << " |\n\n";

    // Targets, with a million cards (or the largest archive, if smaller or not measured).
    const bool million =
        std::find(options.sizes.begin(), options.sizes.end(), kMillion) != options.sizes.end();
    // A million is preferred even when a larger size was measured: 10000, 1000000 and 2000000 give
    // the targets at 1000000, while 10000 and 2000000 give them at 2000000.
    const qint64 targeted = million ? kMillion : largest;
    const auto m = [&](const char* name) { return median(targeted, QLatin1String(name)); };
    const auto peak = [&](const char* name) {
        return figures.value(targeted).value(QLatin1String(name)).peakKiB();
    };
    out << "### Targets (" << QLocale::c().toString(targeted) << " cards)\n\n"
        << "| target | measured | limit | |\n|---|---:|---:|---|\n";
    // Most limits are not fixed times but multiples of a reference measured on the same machine at
    // the same size, so they move with its speed. If cat takes 0.20 s the find may take 0.26 s; if
    // the sqlite3 query takes 1.0 s, it may take 0.5 s.
    targetRow(out, QStringLiteral("find, 2 filters ≤ 1.3 × `cat`"), m("find-2"),
              scaled(m("ref-cat"), 1.3));
    targetRow(out, QStringLiteral("find, 2 filters ≤ ½ `sqlite3` query"), m("find-2"),
              scaled(m("ref-sqlite-query"), 0.5));
    // There is no sqlite3 summary to compare with: the limits of the summaries come from the same
    // cat and the same two-filter query as those of the find.
    for (const char* name : {"summary-prodotti", "summary-prodotti-text", "summary-dipendenti",
                             "summary-dipendenti-text"}) {
        targetRow(out, Operations::titleOf(name) + QStringLiteral(" ≤ 1.3 × `cat`"), m(name),
                  scaled(m("ref-cat"), 1.3));
        targetRow(out, Operations::titleOf(name) + QStringLiteral(" ≤ ½ `sqlite3` query"), m(name),
                  scaled(m("ref-sqlite-query"), 0.5));
    }
    // Side by side over the same year: what the NPS, the comparison and the themes add.
    targetRow(out, Operations::titleOf("summary-year-insight") + QStringLiteral(" ≤ 1.3 × alone"),
              m("summary-year-insight"), scaled(m("summary-year"), 1.3));
    targetRow(out, Operations::titleOf("report-pdf") + QStringLiteral(" ≤ 3 s"), m("report-pdf"),
              3.0);
    targetRow(out, QStringLiteral("export ≤ `sqlite3 -html`"), m("export"), m("ref-sqlite-html"));
    targetRow(out, QStringLiteral("export to .xlsx ≤ 15 s"), m("export-xlsx"), 15.0);
    // Memory is compared in KiB, so 300 MB stands here as 307200. The rows whose title says "<"
    // pass true as the last argument, while this one, with "≤", leaves it out.
    memoryTargetRow(out, QStringLiteral("export to .xlsx ≤ 300 MB"), peak("export-xlsx"),
                    300 * 1024);
    targetRow(out, QStringLiteral("export to CSV ≤ 1.3 × `dd` of its bytes"), m("export-csv"),
              scaled(m("ref-dd-csv"), 1.3));
    for (const char* name : {"screen-find", "screen-export", "screen-summary"}) {
        targetRow(out, Operations::titleOf(name) + QStringLiteral(" ≤ 1 s"), m(name), 1.0);
        memoryTargetRow(out, Operations::titleOf(name) + QStringLiteral(" < 1.5 GB"), peak(name),
                        1536 * 1024, true);
    }
    targetRow(out, Operations::titleOf("print-list") + QStringLiteral(" ≤ 2 s"), m("print-list"),
              2.0);
    memoryTargetRow(out, Operations::titleOf("print-list") + QStringLiteral(" < 500 MB"),
                    peak("print-list"), 500 * 1024, true);
    targetRow(out, QStringLiteral("save, append ≤ 3 × bare `pwrite`+`fdatasync` at the end"),
              m("save-append"), scaled(m("ref-pwrite-append"), 3));
    targetRow(out, QStringLiteral("save, overwrite ≤ 3 × bare `pwrite`+`fdatasync` in place"),
              m("save-overwrite"), scaled(m("ref-pwrite-overwrite"), 3));
    targetRow(out, QStringLiteral("start-up (same code, first paint) < 0.5 s"), startProbe.median(),
              0.5);
    targetRow(out, QStringLiteral("start-up (`Valutiva`, UI idle) < 0.5 s"), startProgram.median(),
              0.5);
    out << "\n";
    printListTargets(out, options.sizes, figures);

    // Growth: time per card; linear growth keeps it flat from size to size.
    if (options.sizes.size() > 1) {
        // Needs two sizes or more, because the last step compares the largest with the one before
        // it.
        out << "### Growth: time per card (ns)\n\n| operation |";
        for (qint64 size : options.sizes) out << " " << QLocale::c().toString(size) << " |";
        out << " last step | flat or falling |\n|---|";
        // One column more than there are sizes, for the last step: three sizes give four
        // right-aligned columns.
        for (std::size_t i = 0; i <= options.sizes.size(); ++i) out << "---:|";
        out << "---|\n";
        for (const Operations::Operation& op : Operations::all()) {
            const QString name = QLatin1String(op.name);
            // An operation kept for the largest size has no series to compare, and a save writes
            // one card whatever the size of the archive, so a time per card would say nothing
            // about it.
            if (op.largestOnly || name.startsWith(u"save-")) continue;
            std::vector<std::optional<double>> perCard;
            for (qint64 size : options.sizes) {
                // Seconds divided by the cards, in nanoseconds: 0.05 s for 100000 cards is 500,
                // and 0.52 s for 1000000 is 520. The last step is then × 1.04, within the 1.10
                // allowed. A fixed cost, such as starting the process, weighs less on each card as
                // the archive grows and pulls the step below 1.
                const std::optional<double> s = median(size, name);
                perCard.push_back(s ? std::optional<double>(*s / double(size) * 1e9)
                                    : std::nullopt);
            }
            // Without a figure at the largest size there is no last step, and the operation gets
            // no row.
            if (!perCard.back()) continue;
            out << "| " << op.title << " |";
            for (const auto& v : perCard)
                out << " " << (v ? QString::number(*v, 'f', 0) : QStringLiteral("n/a")) << " |";
            // If only the size before the largest lacks a figure, the row stays, with its step
            // left blank.
            const auto& before = perCard[perCard.size() - 2];
            const std::optional<double> step =
                before ? std::optional<double>(*perCard.back() / *before) : std::nullopt;
            // Within a tenth of flat: runs on this kind of machine spread that much.
            out << " " << (step ? QStringLiteral("× %1").arg(*step, 0, 'f', 2) : QString()) << " | "
                << verdict(step, 1.10) << " |\n";
        }
        out << "\n";
    }
}

}  // namespace

int runSuite(const QString& benchExecutable, const QStringList& arguments) {
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        std::fprintf(stderr,
                     "usage: valutiva-bench suite [--sizes N,N,...] [--runs N] [--folder DIR] "
                     "[--markdown FILE]\n");
        return 2;
    }
    // Asked before anything is measured, so that a document that cannot be written does not come
    // to light only after the whole run.
    if (!options->markdown.isEmpty() && !PerformanceDocument::canWrite(options->markdown)) return 1;
    const SuiteClock clock;
    Suite suite;
    suite.bench = benchExecutable;
    suite.options = *options;
    // Has to live as long as the suite works in root: when workFolder makes a temporary folder
    // here, it is deleted with its archives as runSuite returns.
    std::optional<QTemporaryDir> temporary;
    suite.root = workFolder(options->folder, temporary);
    if (suite.root.isEmpty()) {
        std::fprintf(stderr, "valutiva-bench: cannot create the folder of the archives\n");
        return 1;
    }
    if (!suite.sqlite)
        progress(QStringLiteral("sqlite3 not found: its reference points are left out"));

    // A size the machine cannot hold is left out, and the tables say why.
    std::vector<qint64> sizes;
    for (qint64 size : options->sizes) {
        if (const std::optional<QString> why = suite.cannotHold(size)) {
            progress(QStringLiteral("%1 cards: left out: %2").arg(size).arg(*why));
            suite.leftOut[size] = *why;
        } else {
            sizes.push_back(size);
        }
    }
    if (sizes.empty()) {
        std::fprintf(stderr, "valutiva-bench: this machine cannot hold any of the sizes\n");
        return 1;
    }
    // From here on the suite knows only the sizes kept, still in ascending order, so that back()
    // is the largest one measured and print makes no empty table for a size left out.
    suite.options.sizes = sizes;
    for (qint64 size : sizes) {
        if (!suite.prepare(size)) {
            std::fprintf(stderr, "valutiva-bench: cannot write the archive of %lld cards\n",
                         static_cast<long long>(size));
            return 1;
        }
        suite.measureSize(size);
        // Only the largest archive stays for the screens; the others go to spare the disk,
        // unless they were written into a folder of the user's to be used again.
        if (size != sizes.back() && options->folder.isEmpty())
            QDir(suite.folderOf(size)).removeRecursively();
    }
    progress(QStringLiteral("start-up"));
    suite.measureStartUp();

    // Printed once, so that the document holds the very tables of standard output.
    QString tables;
    {
        // The inner block ends the stream's life, which puts all its text into the string before
        // it is used below.
        QTextStream text(&tables);
        suite.print(text, clock);
    }
    // Standard output gets the tables first, so they are not lost if writing the document fails.
    // The result is then 1, as for the other failures after the options are read. A missed target
    // shows only in the tables and does not change the result.
    QTextStream(stdout) << tables;
    if (!options->markdown.isEmpty() && !PerformanceDocument::write(options->markdown, tables))
        return 1;
    return 0;
}
