// valutiva-archive COMMAND ARCHIVE ...
// The archive's backups, deletions, erasures, restores, checks and exports for administrators
// and scheduled jobs, through the same code, locks, backups and log as the program; the setting
// up of a server's archive and the copy of an archive to a server and back. ARCHIVE is a file or
// a server's postgresql:// URI. Exit status: 0 done, 1 failed (or, for verify, damaged cards
// found), 2 a command line that is not valid.

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>

#include "ImportCommand.h"
#include "ReportCommand.h"
#include "core/archive/ArchiveAudit.h"
#include "core/archive/ArchiveOperator.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/CardExport.h"
#include "core/export/ExportFile.h"
#include "core/export/SurveyExport.h"
#include "core/record/DateText.h"
#include "core/safety/ArchiveCheck.h"
#include "core/safety/ArchiveCopy.h"
#include "core/safety/Maintenance.h"
#include "core/safety/MaintenanceError.h"
#include "core/safety/SafetyContext.h"
#include "core/safety/SafetySettings.h"
#include "core/safety/SafetyTexts.h"
#include "core/search/CardSearch.h"
#include "core/settings/ArchiveSettings.h"

namespace {

// The status of a command that was understood but not carried out. A card number or a date that
// does not parse ends here too, while missing, extra or unknown arguments give kBadCommandLine.
constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

const char kUsage[] =
    "Uso: valutiva-archive COMANDO ARCHIVIO ...\n"
    "  backup ARCHIVIO\n"
    "  restore ARCHIVIO COPIA\n"
    "  delete ARCHIVIO N\n"
    "  anonymise ARCHIVIO --customer NOME [--with-texts]\n"
    "  retain ARCHIVIO --before GG/MM/AAAA [--with-texts]\n"
    "  verify ARCHIVIO\n"
    "  export ARCHIVIO FILE.xlsx|FILE.csv [--exact] [CAMPO=TESTO ...]\n"
    "  import ARCHIVIO FILE.csv|FILE.xlsx [--prova] [--foglio NOME] [--colonna "
    "CAMPO=INTESTAZIONE]\n"
    "  init URI\n"
    "  copy ORIGINE DESTINAZIONE\n"
    "  report ARCHIVIO prodotti|dipendenti (--dal GG/MM/AAAA --al GG/MM/AAAA | "
    "--mese-precedente) [--testo TESTO] [--confronto] FILE.pdf|FILE.xlsx\n"
    "  log URI [--from GG/MM/AAAA] [--to GG/MM/AAAA]\n"
    "ARCHIVIO, ORIGINE e DESTINAZIONE: un file o l'URI postgresql:// di un server.\n";

// Results go to stdout and problems, through err(), to stderr, so a job can collect them apart.
// qPrintable() points into a temporary that dies at the end of the statement, so its result must
// not be kept in a variable.
void out(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stdout);
}

void err(const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stderr);
}

// Hands back the exit status so that a command can leave with `return usage(...)` before it has
// touched the archive.
int usage(const QString& problem) {
    err(problem);
    std::fputs(kUsage, stderr);
    return kBadCommandLine;
}

SafetyContext context(const QString& archivePath) {
    const bool server = SurveyArchive::isServerLocation(archivePath);
    SafetyContext c = SafetyContext::make(
        server ? archivePath : QFileInfo(archivePath).absoluteFilePath(),
        QDir(QCoreApplication::applicationDirPath()).filePath(SafetySettings::fileName()),
        QDateTime::currentDateTime());
    // A server's backups and log go where the administrator runs the tool.
    if (server)
        c.localFile = QDir::current().absoluteFilePath(QLatin1String(ArchiveSettings::kFileName));
    return c;
}

// The arguments after the archive: `--with-texts`, and the value of the one option `name`.
struct Options {
    // Unset means the option was not given, which is different from an option given with an empty
    // text.
    std::optional<QString> value;
    bool withTexts = false;
    QString problem;
};

// Reads the words in any order. For `--customer Rossi --with-texts` the first step takes `Rossi`
// as the value and skips over it, and the second sets withTexts. A second `--customer`, or one
// that is the last word, falls through to the unexpected argument message. Callers must test
// `problem` first: when it is empty, `value` is set.
Options options(const QStringList& rest, const QString& name) {
    Options o;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest[i] == QStringLiteral("--with-texts")) {
            o.withTexts = true;
        } else if (rest[i] == name && i + 1 < rest.size() && !o.value) {
            // The increment here consumes the value, so that the loop does not go on to read it as
            // an argument of its own.
            o.value = rest[++i];
        } else {
            o.problem = QStringLiteral("Attenzione: argomento non previsto: ") + rest[i];
            return o;
        }
    }
    if (!o.value) o.problem = QStringLiteral("Attenzione: manca l'opzione ") + name + u'.';
    return o;
}

int backup(const QString& archive, const QStringList& rest) {
    if (!rest.isEmpty()) return usage(QStringLiteral("Attenzione: troppi argomenti."));
    out(QDir::toNativeSeparators(Maintenance::backupNow(context(archive))));
    return 0;
}

int restore(const QString& archive, const QStringList& rest) {
    if (rest.size() != 1)
        return usage(QStringLiteral("Attenzione: indicare la copia da ripristinare."));
    const Maintenance::Outcome o = Maintenance::restore(context(archive), rest[0]);
    out(QStringLiteral("Archivio ripristinato: ora ") + SafetyTexts::holds(o.count) + u'.');
    if (o.erasedAgain > 0) out(SafetyTexts::madeAnonymousAgain(o.erasedAgain));
    if (o.partialBytes > 0) out(SafetyTexts::partialCardRestored(o.partialBytes));
    // A server keeps no copy of the archive it replaced: its own backups are the administrator's.
    if (!o.backupPath.isEmpty())
        out(QStringLiteral("Copia dell'archivio precedente: ") +
            QDir::toNativeSeparators(o.backupPath));
    return 0;
}

int remove(const QString& archive, const QStringList& rest) {
    if (rest.size() != 1)
        return usage(QStringLiteral("Attenzione: indicare il numero della scheda."));
    bool ok = false;
    const qint32 number = rest[0].toInt(&ok);
    // toInt() clears `ok` for text such as `12a` and for numbers beyond 32 bits such as
    // 3000000000; the second test turns away 0 and negatives, since cards are numbered from 1.
    if (!ok || number < 1) {
        err(QStringLiteral("Attenzione: %1 non è un numero di scheda.").arg(rest[0]));
        return kFailed;
    }
    const Maintenance::Outcome o = Maintenance::deleteCard(context(archive), number);
    out(QStringLiteral("Scheda %1 eliminata: ora l'archivio ").arg(number) +
        SafetyTexts::holds(o.count) + u'.');
    return 0;
}

int anonymise(const QString& archive, const QStringList& rest) {
    const Options o = options(rest, QStringLiteral("--customer"));
    if (!o.problem.isEmpty()) return usage(o.problem);
    // Prints just the number of cards in the outcome, with no words around it, so that a script
    // can read it; retain() does the same.
    out(QString::number(
        Maintenance::anonymiseCustomer(context(archive), *o.value, o.withTexts).cards.size()));
    return 0;
}

int retain(const QString& archive, const QStringList& rest) {
    const Options o = options(rest, QStringLiteral("--before"));
    if (!o.problem.isEmpty()) return usage(o.problem);
    // The date is parsed before the context is built, so a wrong one ends the command with nothing
    // changed.
    const std::optional<QDate> day = DateText::parse(*o.value);
    if (!day) {
        err(SafetyTexts::noSuchDate(*o.value));
        return kFailed;
    }
    out(QString::number(
        Maintenance::anonymiseBefore(context(archive), *day, o.withTexts).cards.size()));
    return 0;
}

// Works on the archive as named, without a context(). The counts are printed even when they are 0,
// the incomplete bytes at the end just when there are some, and the exit status follows the
// report's own verdict.
int verify(const QString& archive, const QStringList& rest) {
    if (!rest.isEmpty()) return usage(QStringLiteral("Attenzione: troppi argomenti."));
    const ArchiveCheck::Report report = ArchiveCheck::check(archive);
    out(QStringLiteral("Schede: %1").arg(report.cards));
    out(QStringLiteral("Schede danneggiate: %1").arg(report.damaged.size()));
    for (qint32 number : report.damaged) out(QStringLiteral("Scheda danneggiata: %1").arg(number));
    if (report.trailingBytes > 0)
        out(QStringLiteral("Byte di una scheda incompleta alla fine: %1")
                .arg(report.trailingBytes));
    return report.whole() ? 0 : kFailed;
}

// The cards of the archive export (every card with a survey date) or, with filters, the cards
// the find screen lists for them, written to a workbook or a CSV file. A CSV file guards the
// values that look like formulas as the screens' do, or with --exact writes them as stored.
int exportCards(const QString& archive, QStringList rest) {
    const bool exact = rest.removeAll(QStringLiteral("--exact")) > 0;
    if (rest.isEmpty())
        return usage(QStringLiteral("Attenzione: indicare il file da scrivere (.xlsx o .csv)."));
    const QString target = rest[0];
    const std::optional<FileExport::Format> format = FileExport::formatOf(target);
    if (!format) {
        return usage(
            QStringLiteral("Attenzione: il file %1 non termina con .xlsx o .csv.").arg(target));
    }
    const CardSearch::FilterArguments filters = CardSearch::filterArguments(rest.mid(1));
    if (!filters.ok()) return usage(filters.error());
    if (!SurveyArchive::isServerLocation(archive) && !QFileInfo(archive).isFile()) {
        // Reading would create it.
        err(SafetyTexts::archiveMissing(archive));
        return kFailed;
    }

    ArchiveCards cards =
        rest.size() > 1
            ? ArchiveCards(archive, CardSearch::CardFilters(filters.texts).conditions())
            : ArchiveCards(archive,
                           chooseWhere(SurveyExport::cards(SurveyExport::Kind::Archive,
                                                           [] { return QDate::currentDate(); })));
    // An export only reads: an auditor's copy that may not be written is exported too.
    cards.setOpening(ArchiveOpening::ReadOnly);
    const FileExport::Result result = FileExport::writeCards(
        target, *format, SurveyExport::sheetName(SurveyExport::Kind::Archive), cards, nullptr,
        exact ? FileExport::CsvValues::Exact : FileExport::CsvValues::Guarded);
    switch (result.outcome) {
        case FileExport::Outcome::Written:
            ArchiveAudit::recordExport(archive, result.cards);
            out(QString::number(result.cards));
            return 0;
        case FileExport::Outcome::TooManyCards:
            err(
                QStringLiteral("Attenzione: le schede sono troppe per un foglio di Excel: "
                               "esportarle in CSV."));
            return kFailed;
        case FileExport::Outcome::Cancelled:
        case FileExport::Outcome::Failed:
            break;
    }
    if (result.error != 0) {
        err(QStringLiteral("Attenzione: non è stato possibile scrivere il file %1: %2. Un file "
                           "che c'era già con questo nome è rimasto com'era.")
                .arg(target, ExportFile::reason(result.error)));
        return kFailed;
    }
    err(QStringLiteral("Attenzione: non è stato possibile leggere l'archivio %1 o scrivere il "
                       "file %2.")
            .arg(archive, target));
    return kFailed;
}

// The audit trail of the archive on a server, newest first, one row a line (tab-separated: the
// server's time, the operator, the desk, the operation, the cards, the details), for the days
// from --from to --to.
int log(const QString& uri, const QStringList& rest) {
    if (!SurveyArchive::isServerLocation(uri))
        return usage(QStringLiteral("Attenzione: indicare l'URI postgresql:// del server."));
    AuditFilter filter;
    filter.limit = std::numeric_limits<qint32>::max();
    for (qsizetype i = 0; i < rest.size(); i += 2) {
        const bool from = rest[i] == QStringLiteral("--from");
        if ((!from && rest[i] != QStringLiteral("--to")) || i + 1 >= rest.size())
            return usage(QStringLiteral("Attenzione: argomento non previsto: ") + rest[i]);
        const std::optional<QDate> day = DateText::parse(rest[i + 1]);
        if (!day) {
            err(SafetyTexts::noSuchDate(rest[i + 1]));
            return kFailed;
        }
        (from ? filter.from : filter.to) = *day;
    }
    for (const AuditEntry& entry : ArchiveAudit::read(uri, filter)) {
        out(QStringList{entry.when.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")), entry.role,
                        entry.desk, entry.operation, ArchiveAudit::cardsText(entry), entry.details}
                .join(u'\t'));
    }
    return 0;
}

int init(const QString& uri, const QStringList& rest) {
    if (!rest.isEmpty()) return usage(QStringLiteral("Attenzione: troppi argomenti."));
    // A plain file is refused as a command line error, since this command has work to do on a
    // server alone.
    if (!SurveyArchive::isServerLocation(uri))
        return usage(QStringLiteral("Attenzione: indicare l'URI postgresql:// del server."));
    ArchiveCopy::initServer(uri);
    out(QStringLiteral("Archivio pronto sul server."));
    return 0;
}

int copy(const QString& from, const QStringList& rest) {
    if (rest.size() != 1)
        return usage(QStringLiteral("Attenzione: indicare l'archivio di destinazione."));
    out(QStringLiteral("Schede copiate: %1").arg(ArchiveCopy::copy(from, rest[0])));
    return 0;
}

// The cards of a CSV file or a workbook added to the archive.
int importCards(const QString& archive, const QStringList& rest) {
    return importCommand(context(archive), rest);
}

// The common shape of the commands: the word after the command name, then the words that follow
// it. Each function checks the number and meaning of the latter itself.
struct Command {
    const char* name;
    // None for a command that is reserved but not available yet.
    std::function<int(const QString& archive, const QStringList& rest)> run;
};

// One line a command, so that commands are added without moving the others.
// clang-format off
const Command kCommands[] = {
    {"backup", backup},       {"restore", restore}, {"delete", remove},
    {"anonymise", anonymise}, {"retain", retain},   {"verify", verify},
    {"export", exportCards},  {"init", init},       {"copy", copy},
    {"import", importCards},  {"report", ReportCommand::run},
    {"log", log},
};
// clang-format on

}  // namespace

int main(int argc, char** argv) {
    const auto app = ReportCommand::application(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    // The settings beside the tool, as for its backups, say whether a server may be used
    // without its certificate verified.
    const QString settings =
        QDir(QCoreApplication::applicationDirPath()).filePath(SafetySettings::fileName());
    SurveyArchive::setUnverifiedServerConsent(
        [settings] { return ArchiveSettings::allowsUnverified(settings); });
    if (args.size() < 2)
        return usage(QStringLiteral("Attenzione: indicare il comando e l'archivio."));
    for (const Command& command : kCommands) {
        if (args[0] != QLatin1String(command.name)) continue;
        if (!command.run) {
            err(QStringLiteral("Attenzione: il comando %1 non è ancora disponibile.").arg(args[0]));
            return kBadCommandLine;
        }
        try {
            return command.run(args[1], args.mid(2));
        } catch (const MaintenanceError& e) {
            err(e.message());
            using Kind = MaintenanceError::Kind;
            // What the system said, for the administrator.
            if (e.kind() == Kind::Access || e.kind() == Kind::BackupFailed ||
                e.kind() == Kind::LogFailed || e.kind() == Kind::Unlogged ||
                e.kind() == Kind::Unfinished)
                err(QString::fromLocal8Bit(e.what()));
            return kFailed;
        } catch (const ArchiveNotAllowed& e) {
            err(SafetyTexts::kNotAllowed);
            err(QString::fromLocal8Bit(e.what()));
            return kFailed;
        } catch (const ArchiveError& e) {
            const auto* unreachable = dynamic_cast<const ArchiveServerUnreachable*>(&e);
            err(unreachable ? SafetyTexts::serverFailure(*unreachable) : SafetyTexts::kAccess);
            err(QString::fromLocal8Bit(e.what()));
            return kFailed;
        }
    }
    return usage(QStringLiteral("Attenzione: comando sconosciuto: ") + args[0]);
}
