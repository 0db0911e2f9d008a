/*
 * Writes the summary of an archive for a span of days to a PDF file or a workbook. The arguments
 * are parsed into one structure, and the dates and the file's extension are checked before the
 * archive is read, so a bad command line costs no work and gives status 2. The summary is then
 * built once and handed to the writer that the extension chooses. An incomplete summary or a
 * failed write gives status 1, and the closing line on stdout appears only after success.
 */
#include "ReportCommand.h"

#include <QDate>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>

#include "core/export/SummaryExport.h"
#include "core/summary/SummaryBuilder.h"
#include "ui/widgets/SummaryPdf.h"

namespace ReportCommand {

namespace {

constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

const char kUsage[] =
    "Uso: valutiva-archive report ARCHIVIO prodotti|dipendenti\n"
    "       (--dal GG/MM/AAAA --al GG/MM/AAAA | --mese-precedente)\n"
    "       [--testo TESTO] [--confronto] FILE.pdf|FILE.xlsx\n";

void say(std::FILE* to, const QString& text) {
    std::fputs(qPrintable(text + u'\n'), to);
}

int usage(const QString& problem) {
    say(stderr, problem);
    std::fputs(kUsage, stderr);
    return kBadCommandLine;
}

// A problem that isn't empty means the rest may be half filled, so it has to be looked at before
// the other fields are used.
struct Arguments {
    IndexKind kind = IndexKind::ProdottiServizi;
    Summary::Request request;
    QString target;
    QString problem;
};

Arguments parse(const QStringList& rest) {
    Arguments a;
    a.request.compare = false;
    if (rest.isEmpty() || (rest[0] != u"prodotti" && rest[0] != u"dipendenti")) {
        a.problem = QStringLiteral("Attenzione: indicare prodotti o dipendenti.");
        return a;
    }
    a.kind = rest[0] == u"prodotti" ? IndexKind::ProdottiServizi : IndexKind::Dipendenti;
    bool lastMonth = false;
    for (qsizetype i = 1; i < rest.size(); ++i) {
        const QString& arg = rest[i];
        const bool hasValue = i + 1 < rest.size();
        if (arg == u"--dal" && hasValue) {
            a.request.startDate = rest[++i];
        } else if (arg == u"--al" && hasValue) {
            a.request.endDate = rest[++i];
        } else if (arg == u"--testo" && hasValue) {
            a.request.searchText = rest[++i];
        } else if (arg == u"--confronto") {
            a.request.compare = true;
        } else if (arg == u"--mese-precedente") {
            lastMonth = true;
        } else if (!arg.startsWith(u"--") && a.target.isEmpty() && i == rest.size() - 1) {
            // The file is accepted only as the last argument: in "a.pdf --confronto" the file
            // comes too early and is refused as unexpected.
            a.target = arg;
        } else {
            a.problem = QStringLiteral("Attenzione: argomento non previsto: ") + arg;
            return a;
        }
    }
    // Worked out after the loop, so that a date given before or after --mese-precedente is caught
    // alike.
    if (lastMonth) {
        if (!a.request.startDate.isEmpty() || !a.request.endDate.isEmpty()) {
            a.problem = QStringLiteral(
                "Attenzione: indicare le date oppure --mese-precedente, non entrambi.");
            return a;
        }
        const QDate today = QDate::currentDate();
        // Counting from the first of the month keeps the steps exact for months of different
        // length. On 15/01/2025 this gives 01/12/2024, and the end below is 01/01/2025 less one
        // day, 31/12/2024.
        const QDate first = QDate(today.year(), today.month(), 1).addMonths(-1);
        a.request.startDate = first.toString(QStringLiteral("dd/MM/yyyy"));
        a.request.endDate = first.addMonths(1).addDays(-1).toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (a.request.startDate.isEmpty() || a.request.endDate.isEmpty()) {
        a.problem = QStringLiteral("Attenzione: indicare --dal e --al, oppure --mese-precedente.");
    } else if (a.target.isEmpty()) {
        a.problem = QStringLiteral("Attenzione: indicare il file del riepilogo (.pdf o .xlsx).");
    }
    return a;
}

bool validDate(const QString& text) {
    return Summary::parseDayMonthYear(text).has_value();
}

int writePdf(const Arguments& a, const Summary::Result& summary) {
    if (!SummaryPdf::write(summary, a.target, QDate::currentDate())) {
        say(stderr, QStringLiteral("Attenzione: non è stato possibile scrivere il file ") +
                        a.target + u'.');
        return kFailed;
    }
    return 0;
}

int writeXlsx(const QString& archive, const Arguments& a, const Summary::Result& summary) {
    // The workbook takes the listed cards besides the figures, so it needs the archive and the
    // same request that the summary was built from.
    const ArchiveCards listed = SummaryExport::listed(archive, a.kind, a.request);
    const FileExport::Result r = SummaryExport::write(a.target, FileExport::Format::Xlsx, a.kind,
                                                      SummaryExport::figuresOf(summary), listed);
    if (r.outcome != FileExport::Outcome::Written) {
        say(stderr, QStringLiteral("Attenzione: non è stato possibile scrivere il file ") +
                        a.target + u'.');
        return kFailed;
    }
    return 0;
}

}  // namespace

std::unique_ptr<QCoreApplication> application(int& argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "report") == 0) {
        // Set before the application is constructed, since Qt picks its platform plugin there. A
        // platform already named in the environment is kept.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QGuiApplication>(argc, argv);
    }
    return std::make_unique<QCoreApplication>(argc, argv);
}

int run(const QString& archive, const QStringList& rest) {
    const Arguments a = parse(rest);
    if (!a.problem.isEmpty()) return usage(a.problem);
    if (!validDate(a.request.startDate) || !validDate(a.request.endDate))
        return usage(QStringLiteral("Attenzione: le date vanno scritte GG/MM/AAAA."));
    // Both dates are known to parse by now, so the optionals hold values. Equal dates pass and
    // give a summary of a single day.
    if (*Summary::parseDayMonthYear(a.request.endDate) <
        *Summary::parseDayMonthYear(a.request.startDate))
        return usage(QStringLiteral("Attenzione: la data iniziale è successiva a quella finale."));
    // Lower case lets Riepilogo.PDF count as pdf, and only what follows the last dot matters:
    // dati.pdf.xlsx is a workbook.
    const QString suffix = QFileInfo(a.target).suffix().toLower();
    if (suffix != u"pdf" && suffix != u"xlsx")
        return usage(QStringLiteral("Attenzione: il file del riepilogo va chiamato .pdf o .xlsx."));
    const Summary::Result summary = Summary::build(a.kind, archive, a.request);
    // Stopping here keeps figures from a partial reading out of the file, and the target isn't
    // touched.
    if (!summary.complete) {
        say(stderr, Summary::kLetturaInterrotta);
        return kFailed;
    }
    const int status = suffix == u"pdf" ? writePdf(a, summary) : writeXlsx(archive, a, summary);
    if (status == 0)
        say(stdout, QStringLiteral("Riepilogo scritto in %1: %2 schede.")
                        .arg(a.target)
                        .arg(summary.lines.size()));
    return status;
}

}  // namespace ReportCommand
