// valutiva-bench: the benchmark suite of Valutiva and its single-operation modes.
//
//   valutiva-bench suite [--sizes N,N,...] [--runs N] [--folder DIR] [--markdown FILE]
//   valutiva-bench server URI [--runs N] [--folder DIR] [--relay SOCKET]
//   valutiva-bench slow-link URI SOCKET [--runs N]
//   valutiva-bench find ARCHIVE FIELD=TEXT [FIELD=TEXT...]
//   valutiva-bench summary ARCHIVE prodotti|dipendenti START END [TEXT]
//   valutiva-bench export ARCHIVE OUTFILE
//   valutiva-bench measure OPERATION FOLDER [URI]
//   valutiva-bench startup-probe
//
// The single-operation modes print their answer alone on the first line of standard output
// and the time the operation took on standard error.

#include <QApplication>
#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <memory>
#include <optional>

#include "BenchEnvironment.h"
#include "Operations.h"
#include "ParallelRead.h"
#include "Process.h"
#include "ServerSuite.h"
#include "SlowLink.h"
#include "StartUp.h"
#include "Suite.h"
#include "SummaryHook.h"
#include "core/archive/SurveyArchive.h"
#include "core/rules/Formats.h"
#include "core/safety/SafetySettings.h"
#include "core/settings/ArchiveSettings.h"

namespace {

// A printf format as well as a text: usage() fills its single %s with the operation names. A
// literal percent sign added here must be written twice, and a second conversion would need
// another argument there.
constexpr const char* kUsage =
    "usage:\n"
    "  valutiva-bench suite [--sizes N,N,...] [--runs N] [--folder DIR] [--markdown FILE]\n"
    "      sample archives of 10,000, 100,000 and 1,000,000 cards (or --sizes) in a temporary\n"
    "      folder (or DIR); every operation and the reference points, median of --runs runs\n"
    "      (5); Markdown tables on standard output and, with --markdown, the whole document\n"
    "      docs/performance.md (introduction, machine, tables) written into FILE\n"
    "  valutiva-bench server URI [--runs N] [--folder DIR] [--relay SOCKET]\n"
    "      the server's figures on 1,000,000 cards (docs/server.md); with --relay, also those\n"
    "      of slow-link through a relay in front of the server's Unix socket SOCKET\n"
    "  valutiva-bench slow-link URI SOCKET [--runs N]\n"
    "      through a relay that holds every packet 50 ms each way in front of SOCKET, on\n"
    "      connections kept open: find, summary with a text, saves, a list's first screen\n"
    "  valutiva-bench find ARCHIVE FIELD=TEXT [FIELD=TEXT...]\n"
    "      the find screen's search; prints the number of listed cards. FIELD: DataRit,\n"
    "      MeseRit, Prodotto, DataPro, Dipendente, Operatore, Cliente, TelCel, Feedback, Note\n"
    "  valutiva-bench summary ARCHIVE prodotti|dipendenti START END [TEXT]\n"
    "      the summary building (dates dd/mm/yyyy); prints the number of lines and the average\n"
    "  valutiva-bench export ARCHIVE OUTFILE\n"
    "      the archive export file (sheet \"Registro Sondaggi\"); prints the number of rows\n"
    "  valutiva-bench measure OPERATION FOLDER [URI]\n"
    "      one operation of the suite on FOLDER/Registro_Sondaggi.pro, or on the archive on the\n"
    "      server of URI (postgresql://...); prints seconds, peak memory (KiB), its answer and,\n"
    "      for the saves and the exports to the spreadsheet file and CSV, the seconds of the bare "
    "write measured alongside,\n"
    "      separated by tabs. copy-to-server copies FOLDER's archive file into URI's archive,\n"
    "      emptied first. OPERATION: %s, or ref-read-parallel (the archive read by as many\n"
    "      readers as processors, the suite's reference beside `cat`)\n";

// The suite's fixed clock: a day that the sample archives hold cards of.
const QDateTime kBenchNow(QDate(2023, 6, 15), QTime(10, 0));

// The operation names come from Operations::all(), so a new operation appears in the help without
// touching the text. The exit code 2 marks a command line that was not understood, against the 1
// that fail() returns once a usable command could not be carried out.
int usage() {
    QStringList names;
    for (const Operations::Operation& op : Operations::all()) names << QLatin1String(op.name);
    std::fprintf(stderr, kUsage, qPrintable(names.join(QStringLiteral(", "))));
    return 2;
}

int fail(const QString& text) {
    std::fprintf(stderr, "valutiva-bench: %s\n", qPrintable(text));
    return 1;
}

// The end of the interval is read here, so the figure covers everything since `start`, including
// the printing of the answer when the caller prints first.
void reportTime(const char* what, BenchClock::time_point start) {
    std::fprintf(stderr, "%s: %.3f s\n", what, secondsBetween(start, BenchClock::now()));
}

// The single-operation modes read an existing archive; the screens would create a missing one.
bool existingArchive(const QString& path) {
    // Links are followed, so a link to an archive is accepted. A folder is refused, and so is a
    // server URI, which leaves these modes to archive files.
    const QFileInfo info(path);
    return info.exists() && info.isFile();
}

int find(const QStringList& args) {
    if (args.size() < 2) return usage();
    const QString archive = args[0];
    if (!existingArchive(archive)) return fail(QStringLiteral("no archive file %1").arg(archive));
    // Parsed before the clock starts, so a malformed FIELD=TEXT ends the command without a search
    // and its parsing is not in the time.
    const CardSearch::FilterArguments filters = CardSearch::filterArguments(args.mid(1));
    if (!filters.ok()) return fail(filters.error());
    const auto start = BenchClock::now();
    try {
        const qsizetype found = Operations::findCards(archive, filters.texts);
        std::printf("%lld\n", static_cast<long long>(found));
    } catch (const ArchiveError& e) {
        // An archive that fails during the search gives exit code 1, with neither an answer nor a
        // time.
        return fail(QString::fromLocal8Bit(e.what()));
    }
    reportTime("find", start);
    return 0;
}

// The format wants two-digit days and months, and the day must exist: "15/06/2023" gives a date,
// "31/02/2023" gives nothing.
std::optional<QDate> benchDate(const QString& text) {
    const QDate date = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid()) return std::nullopt;
    return date;
}

// Checks what SummaryHook::Request demands, real dates in order, before any building. `insight`
// keeps its default of false, so the figure is for the summary alone.
int summary(const QStringList& args) {
    if (args.size() < 4 || args.size() > 5) return usage();
    const QString archive = args[0];
    SummaryHook::Request request;
    if (args[1] == u"prodotti")
        request.kind = SummaryHook::Kind::Prodotti;
    else if (args[1] == u"dipendenti")
        request.kind = SummaryHook::Kind::Dipendenti;
    else
        return usage();
    const std::optional<QDate> start = benchDate(args[2]);
    const std::optional<QDate> end = benchDate(args[3]);
    if (!start || !end) return fail(QStringLiteral("dates are written dd/mm/yyyy and must exist"));
    // Equal dates pass: an interval of one day is valid.
    if (*start > *end) return fail(QStringLiteral("START is after END"));
    // The text goes on as typed, which the checks above have shown to be in the dd/mm/yyyy form
    // the request needs.
    request.start = args[2];
    request.end = args[3];
    // value() gives an empty text when the fifth argument is absent, where args[4] would be out of
    // range.
    request.text = args.value(4);
    if (!existingArchive(archive)) return fail(QStringLiteral("no archive file %1").arg(archive));
    const auto began = BenchClock::now();
    const SummaryHook::Result result = SummaryHook::build(archive, request);
    std::printf("%lld %s\n", static_cast<long long>(result.lines), qPrintable(result.average));
    reportTime("summary", began);
    return 0;
}

int exportFile(const QStringList& args) {
    if (args.size() != 2) return usage();
    if (!existingArchive(args[0])) return fail(QStringLiteral("no archive file %1").arg(args[0]));
    const auto start = BenchClock::now();
    // An empty optional means the file could not be written; an export of no rows still has a
    // value and prints 0.
    const std::optional<qsizetype> rows = Operations::exportArchive(args[0], args[1]);
    if (!rows) return fail(QStringLiteral("cannot write %1").arg(args[1]));
    std::printf("%lld\n", static_cast<long long>(*rows));
    reportTime("export", start);
    return 0;
}

// The suite's reference point beside `cat`, in the format of an operation's measurement.
int measureParallelRead(const QString& folder) {
    const QString file = folder + u'/' + QLatin1String(ArchiveSettings::kFileName);
    const std::optional<ParallelRead::Reading> reading = ParallelRead::readArchive(file);
    if (!reading) return fail(QStringLiteral("cannot read %1").arg(file));
    // The same leading fields as measure() prints: seconds, peak memory in KiB, answer. Megabytes
    // are decimal here, so 881,000,000 bytes print as 881.0 MB.
    std::printf("%.9f\t%lld\t%d readers, %.1f MB\n", reading->seconds,
                static_cast<long long>(peakResidentKiB()), reading->readers,
                double(reading->bytes) / 1e6);
    return 0;
}

// Runs one operation in this process and prints a single line of tab-separated fields. The peak
// memory belongs to the whole process, so one run measures one operation.
int measure(int argc, char** argv, const QStringList& args) {
    // Taken before the lookup by name because this reference does not run as an operation: it
    // needs no environment and no application object. It accepts no URI.
    if (args.size() == 2 && args[0] == QLatin1String(ParallelRead::kName))
        return measureParallelRead(QDir(args[1]).absolutePath());
    if (args.size() != 2 && args.size() != 3) return usage();
    const Operations::Operation* op = Operations::byName(args[0]);
    if (!op) return usage();
    const QString folder = QDir(args[1]).absolutePath();
    // Stays empty for operations that need no screen, so their peak memory does not include a
    // QApplication. Declared before the environment, it is also destroyed after it.
    std::unique_ptr<QCoreApplication> app;
    if (op->needs == Operations::Needs::Screen) {
        // Qt takes this attribute into account only if it is set before the application object is
        // constructed.
        QCoreApplication::setAttribute(Qt::AA_UseSoftwareOpenGL);
        app = std::make_unique<QApplication>(argc, argv);
        Formats::applyProcessFormats();
    }
    BenchEnvironment environment(folder, kBenchNow);
    const QString file = folder + u'/' + QLatin1String(ArchiveSettings::kFileName);
    // The second member is the archive to work on: the URI when one is given, otherwise the
    // folder's file. The third is the folder's file in both cases, so an operation such as
    // copy-to-server has its source and its destination.
    const Operations::Context context{folder, args.size() == 3 ? args[2] : file, file};
    try {
        const Operations::Result result = op->run(context);
        // A message box means the operation did not run its normal course, so its timing is
        // dropped and no line of figures is printed.
        if (environment.messages() > 0)
            return fail(QStringLiteral("%1: a message box was shown").arg(args[0]));
        std::printf("%.9f\t%lld\t%s", result.seconds, static_cast<long long>(peakResidentKiB()),
                    qPrintable(result.answer));
        // The fourth field is present only when a reference was measured, so a reader of this line
        // must accept three fields or four.
        if (result.reference > 0) std::printf("\t%.9f", result.reference);
        std::printf("\n");
    } catch (const std::exception& e) {
        return fail(QStringLiteral("%1: %2").arg(args[0], QString::fromLocal8Bit(e.what())));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Screens are measured offscreen, in this process and in the processes it starts.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc < 2) return usage();
    // As the program and the tool: a server may be used without its certificate verified only
    // when the settings beside the benchmark allow it.
    const QString settings = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath() + u'/' +
                             SafetySettings::fileName();
    // Registered before any command is dispatched, so it is in force whichever one opens a server.
    // The path is captured by value, and the settings are read when the callback is called, not
    // here.
    SurveyArchive::setUnverifiedServerConsent(
        [settings] { return ArchiveSettings::allowsUnverified(settings); });
    const QString command = QString::fromLocal8Bit(argv[1]);
    QStringList args;
    // Starts after the command name, so args[0] is the command's own first argument in the
    // functions below.
    for (int i = 2; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);

    // The probe receives the untouched argc and argv; arguments after the command name are not
    // checked here.
    if (command == u"startup-probe") return StartUp::probe(argc, argv);
    if (command == u"find") return find(args);
    if (command == u"summary") return summary(args);
    if (command == u"export") return exportFile(args);
    if (command == u"measure") return measure(argc, argv, args);
    if (command == u"slow-link") return runSlowLink(argc, argv, args);
    if (command == u"server") {
        // /proc/self/exe links to the running program, so this gives its full path whatever
        // argv[0] holds or the current folder is. The settings path above takes only the folder of
        // the same link.
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return runServerSuite(self, args);
    }
    if (command == u"suite") {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
        return runSuite(self, args);
    }
    // An unknown command ends here, with the help and exit code 2.
    return usage();
}
