#include "ListTargets.h"

#include <QLocale>
#include <algorithm>

#include "Operations.h"

namespace Bench {

namespace {

QString titleOf(const char* name) {
    return QLatin1String(Operations::byName(QString::fromLatin1(name))->title);
}

}  // namespace

void printListTargets(QTextStream& out, const std::vector<qint64>& sizes,
                      const QMap<qint64, QMap<QString, Figure>>& figures) {
    const std::vector<qint64> targeted = {1000000, 10000000};
    for (qint64 size : targeted) {
        if (std::find(sizes.begin(), sizes.end(), size) == sizes.end()) continue;
        const QMap<QString, Figure>& f = figures.value(size);
        const auto m = [&](const char* name) { return f.value(QLatin1String(name)).median(); };
        const auto times = [](std::optional<double> v, double k,
                              double plus = 0) -> std::optional<double> {
            if (!v) return std::nullopt;
            return *v * k + plus;
        };
        const auto row = [&](const QString& what, std::optional<double> value,
                             std::optional<double> limit) {
            out << "| " << what << " | " << seconds(value) << " | " << seconds(limit) << " | "
                << verdict(value, limit) << " |\n";
        };
        out << "### List targets (" << QLocale::c().toString(size) << " cards)\n\n"
            << "| target | measured | limit | |\n|---|---:|---:|---|\n";
        const std::optional<double> cat = m("ref-cat");
        for (const char* name : {"find-all", "summary-prodotti", "summary-dipendenti"})
            row(titleOf(name) + QStringLiteral(" ≤ 1.3 × `cat`"), m(name), times(cat, 1.3));
        for (const char* name : {"screen-find", "screen-export", "screen-summary"})
            row(titleOf(name) + QStringLiteral(" ≤ 1.3 × `cat` + 0.3 s"), m(name),
                times(cat, 1.3, 0.3));
        if (f.contains(QStringLiteral("quick-find")))
            row(titleOf("quick-find") + QStringLiteral(" ≤ 2 × `cat`"), m("quick-find"),
                times(cat, 2));
        row(titleOf("export") + QStringLiteral(" ≤ 1.3 × `dd` of its bytes"), m("export"),
            times(m("ref-dd-export"), 1.3));
        const qint64 limitKiB = size >= 10000000 ? 400 * 1024 : 60 * 1024;
        for (const char* name : {"find-all", "recontact", "summary-prodotti", "summary-dipendenti",
                                 "today", "screen-find", "screen-export", "screen-summary"}) {
            if (!f.contains(QLatin1String(name))) continue;
            const qint64 peak = f.value(QLatin1String(name)).peakKiB();
            out << "| " << titleOf(name) << ", peak memory ≤ " << limitKiB / 1024 << " MB | "
                << megabytes(peak) << " | " << limitKiB / 1024 << " MB | "
                << (peak > 0 && peak <= limitKiB ? "**met**" : "**not met**") << " |\n";
        }
        out << "\n";
    }
}

}  // namespace Bench
