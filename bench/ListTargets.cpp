/*
 * Prints, for each size that has targets, a table that sets the measured medians against limits
 * worked out from reference figures of the same size. Times come first, then peak memory. A time
 * that was not taken still gets its row, marked as not measured, except for the quick find; a
 * memory row is left out when its figure is missing. Names passed to titleOf must be in the table
 * of operations, because it uses what byName finds without a check; reference names go only to the
 * lookup of figures.
 */
#include "ListTargets.h"

#include <QLocale>
#include <algorithm>

#include "Operations.h"
#include "ParallelRead.h"

namespace Bench {

using Operations::titleOf;

void printListTargets(QTextStream& out, const std::vector<qint64>& sizes,
                      const QMap<qint64, QMap<QString, Figure>>& figures) {
    const std::vector<qint64> targeted = {1000000, 10000000};
    for (qint64 size : targeted) {
        // A suite run at other sizes prints nothing here.
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) continue;
        const QMap<QString, Figure>& f = figures.value(size);
        // A name without a figure gives an empty Figure, whose median is empty too, so neither a
        // value nor a limit is made up for it.
        const auto m = [&](const char* name) { return f.value(QLatin1String(name)).median(); };
        out << "### List targets (" << QLocale::c().toString(size) << " cards)\n\n"
            << "| target | measured | limit | |\n|---|---:|---:|---|\n";
        const std::optional<double> cat = m("ref-cat");
        for (const char* name : {"find-all", "summary-prodotti", "summary-dipendenti"})
            targetRow(out, titleOf(name) + QStringLiteral(" ≤ 1.3 × `cat`"), m(name),
                      scaled(cat, 1.3));
        // The parted scans against the same file read at once on every processor.
        const std::optional<double> parallel = m(ParallelRead::kName);
        // "find-all" and the summaries without text are held to this limit as well as to the one
        // against `cat`.
        for (const char* name : {"find-2", "find-all", "summary-prodotti", "summary-prodotti-text",
                                 "summary-dipendenti", "summary-dipendenti-text"})
            targetRow(out, titleOf(name) + QStringLiteral(" ≤ 1.5 × parallel read"), m(name),
                      scaled(parallel, 1.5));
        // The fixed 0.3 s is added after the ratio: with `cat` at 1 s a screen may take 1.6 s.
        for (const char* name : {"screen-find", "screen-export", "screen-summary"})
            targetRow(out, titleOf(name) + QStringLiteral(" ≤ 1.3 × `cat` + 0.3 s"), m(name),
                      scaled(cat, 1.3, 0.3));
        if (f.contains(QStringLiteral("quick-find")))
            targetRow(out, titleOf("quick-find") + QStringLiteral(" ≤ 2 × `cat`"), m("quick-find"),
                      scaled(cat, 2));
        targetRow(out, titleOf("export") + QStringLiteral(" ≤ 1.3 × `dd` of its bytes"),
                  m("export"), scaled(m("ref-dd-export"), 1.3));
        // The limit of an import follows the time of its own format's export: 4 s of CSV writing
        // allow 8 s.
        targetRow(out, titleOf("import-csv") + QStringLiteral(" ≤ 2 × its writing"),
                  m("import-csv"), scaled(m("export-csv"), 2));
        targetRow(out, titleOf("import-xlsx") + QStringLiteral(" ≤ 1.5 × its writing"),
                  m("import-xlsx"), scaled(m("export-xlsx"), 1.5));
        for (const char* name : {"import-csv", "import-xlsx"}) {
            if (!f.contains(QLatin1String(name))) continue;
            memoryTargetRow(out, titleOf(name) + QStringLiteral(", peak memory ≤ 100 MB"),
                            f.value(QLatin1String(name)).peakKiB(), 100 * 1024);
        }
        // The memory limit doesn't grow in step with the cards: 60 MB at a million, 400 MB at ten
        // million. The imports above keep to 100 MB at both sizes.
        const qint64 limitKiB = size >= 10000000 ? 400 * 1024 : 60 * 1024;
        for (const char* name : {"find-all", "recontact", "summary-prodotti", "summary-dipendenti",
                                 "today", "screen-find", "screen-export", "screen-summary"}) {
            if (!f.contains(QLatin1String(name))) continue;
            memoryTargetRow(
                out, titleOf(name) + QStringLiteral(", peak memory ≤ %1 MB").arg(limitKiB / 1024),
                f.value(QLatin1String(name)).peakKiB(), limitKiB);
        }
        out << "\n";
    }
}

}  // namespace Bench
