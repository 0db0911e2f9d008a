/*
 * Measures a fixed list of operations against an archive on a server and prints them as a Markdown
 * table with their limits. The arguments are parsed first, then a sample archive is written or
 * reused in a work folder, and the copy to the server, the searches and the saves are run in that
 * order. The samples gather in two maps keyed by operation name, one for the server and one for
 * the file, which the table reads at the end. With a relay socket, a second process adds its own
 * figures below.
 */
#include "ServerSuite.h"

#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "Figures.h"
#include "Operations.h"
#include "core/archive/SurveyArchive.h"
#include "core/settings/ArchiveSettings.h"

namespace {

using namespace Bench;

constexpr qint64 kCards = 1000000;

struct Options {
    QString uri;
    int runs = 3;
    QString folder;
    QString relaySocket;  // the server's Unix socket, for the figures through the relay
};

// None, which leads to the usage text, when no server URI is given or an argument is not
// understood. Only the first URI is taken; a second one goes on to readSuiteOption, as does a
// --relay with no value after it.
std::optional<Options> parse(const QStringList& args) {
    Options o;
    for (int i = 0; i < args.size(); ++i) {
        if (o.uri.isEmpty() && SurveyArchive::isServerLocation(args[i]))
            o.uri = args[i];
        else if (args[i] == u"--relay" && i + 1 < args.size())
            o.relaySocket = args[++i];
        else if (!readSuiteOption(args, i, o.runs, o.folder))
            return std::nullopt;
    }
    if (o.uri.isEmpty()) return std::nullopt;
    return o;
}

// The rows of the table: the operation, measured on the server and, for the searches, on the
// file beside it, and its limit.
struct Row {
    const char* operation;
    // In seconds: 0.005 allows a save 5 ms.
    double limit;
    bool alsoOnFile;
};

// The order is that of the printed table. A row whose name begins with "save" is skipped by the
// loop over the searches, so a new one also needs its own call in run(), or it is printed without
// samples.
constexpr Row kRows[] = {
    {"copy-to-server", 60, false},        {"find-2", 1, true},
    {"summary-prodotti-text", 1, true},   {"summary-dipendenti-text", 1, true},
    {"save-append", 0.005, false},        {"save-overwrite", 0.005, false},
    {"saves-during-deletions", 1, false}, {"saves-during-erasure", 1, false},
};

struct ServerSuite {
    QString bench;
    Options options;
    QString folder;
    QMap<QString, Figure> onServer;
    QMap<QString, Figure> onFile;

    // A measurement that gives nothing adds no sample, so a median may rest on fewer runs than the
    // heading states.
    void measure(const char* operation, bool alsoOnFile) {
        const QString name = QLatin1String(operation);
        if (const auto m = measureOnce(bench, name, folder, options.uri))
            onServer[name].samples.push_back(m->sample);
        if (!alsoOnFile) return;
        if (const auto m = measureOnce(bench, name, folder))
            onFile[name].samples.push_back(m->sample);
    }

    // The copy comes first, then all rounds of the searches, then the saves, so that no save runs
    // before or between the searches. With 3 runs that makes 1 copy, 18 searches (3 operations,
    // each on the server and on the file) and 12 saves.
    void run() {
        // One copy: each further one would leave the table the larger for the cards it replaced.
        progress(QStringLiteral("copying the archive to the server"));
        measure("copy-to-server", false);
        for (int round = 1; round <= options.runs; ++round) {
            progress(QStringLiteral("round %1 of %2").arg(round).arg(options.runs));
            for (const Row& row : kRows) {
                if (QLatin1String(row.operation).startsWith(u"save") ||
                    QLatin1String(row.operation) == u"copy-to-server")
                    continue;
                measure(row.operation, row.alsoOnFile);
            }
        }
        ::sync();
        // The sync above writes out what this machine still holds in its caches, so that the saves
        // are not timed together with that work.
        for (int round = 1; round <= options.runs; ++round) {
            measure("save-append", false);
            measure("save-overwrite", false);
            measure("saves-during-deletions", false);
            measure("saves-during-erasure", false);
        }
    }

    void print(QTextStream& out, const SuiteClock& clock) const {
        out << "Machine: " << machine(folder) << "  \n";
        // The URI may carry a password, which must not end up in the printed report.
        out << "Server: " << SurveyArchive::withoutPassword(options.uri) << "  \n";
        out << "Taken " << QDateTime::currentDateTime().toString(Qt::ISODate) << " on "
            << QLocale::c().toString(kCards) << " cards; median of " << options.runs
            << " runs per figure (the copy: one run), every run in a fresh process with a new "
            << "connection; "
            << clock.took(QStringLiteral("other programs, the server among them,")) << ".\n\n";
        out << "| operation | on the server | answer | on the file | limit | |\n"
            << "|---|---:|---|---:|---:|---|\n";
        for (const Row& row : kRows) {
            const QString name = QLatin1String(row.operation);
            const Operations::Operation* op = Operations::byName(name);
            // value() gives an empty figure for a name that was never measured and, unlike
            // operator[], adds nothing to the map.
            const Figure server = onServer.value(name);
            const Figure file = onFile.value(name);
            out << "| " << (op ? op->title : row.operation) << " | " << seconds(server.median())
                << " | " << server.answer() << " | "
                << (row.alsoOnFile ? seconds(file.median()) : QStringLiteral("–")) << " | "
                << seconds(row.limit) << " | " << verdict(server.median(), row.limit) << " |\n";
        }
        out << "\n";
    }
};

}  // namespace

// Returns the exit code: 2 for arguments that cannot be used, 1 when a step fails, 0 otherwise.
int runServerSuite(const QString& benchExecutable, const QStringList& arguments) {
    const std::optional<Options> options = parse(arguments);
    if (!options) {
        std::fprintf(stderr,
                     "usage: valutiva-bench server postgresql://... [--runs N] [--folder DIR]"
                     " [--relay SOCKET]\n");
        return 2;
    }
    const SuiteClock clock;
    ServerSuite suite;
    suite.bench = benchExecutable;
    suite.options = *options;
    // Declared out here because a QTemporaryDir deletes its folder when destroyed: it has to
    // outlive every measurement, the relay's included.
    std::optional<QTemporaryDir> temporary;
    suite.folder = workFolder(options->folder, temporary);
    if (suite.folder.isEmpty()) {
        std::fprintf(stderr, "valutiva-bench: cannot create the folder of the archive\n");
        return 1;
    }
    // The operations are handed only the folder, so the archive must bear the fixed file name to
    // be found there.
    const QString archive = suite.folder + u'/' + QLatin1String(ArchiveSettings::kFileName);
    bool reused = false;
    if (!sampleArchive(archive, kCards, reused)) {
        std::fprintf(stderr, "valutiva-bench: cannot write the sample archive\n");
        return 1;
    }
    progress(reused ? QStringLiteral("sample archive reused")
                    : QStringLiteral("sample archive written"));
    warm(archive);
    suite.run();
    QTextStream out(stdout);
    suite.print(out, clock);
    if (!options->relaySocket.isEmpty()) {
        // In a fresh process of its own: it needs the application object of the list.
        progress(QStringLiteral("through the relay"));
        QProcess slowLink;
        // The child's messages go straight to this process's standard error, while its standard
        // output is kept back to be added after the table.
        slowLink.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        slowLink.start(benchExecutable,
                       {QStringLiteral("slow-link"), options->uri, options->relaySocket,
                        QStringLiteral("--runs"), QString::number(options->runs)});
        // Waits without a time limit. On failure the table above is still printed, since the
        // stream writes out its buffer when it is destroyed.
        if (!slowLink.waitForFinished(-1) || slowLink.exitCode() != 0) {
            std::fprintf(stderr, "valutiva-bench: the figures through the relay failed\n");
            return 1;
        }
        out << QString::fromUtf8(slowLink.readAllStandardOutput());
    }
    return 0;
}
