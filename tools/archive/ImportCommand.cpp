/*
 * Turns the arguments of the import command into a card import source, then either previews the
 * import or carries it out. Column choices are set aside while the arguments are read, because
 * they can be checked only against the headers of the file. They then replace the proposed
 * columns, and the finished source goes to the preview or the import. A bad command line gives
 * status 2, a read error status 1.
 */
#include "ImportCommand.h"

#include <cstdio>

#include "core/import/ImportRun.h"

namespace {

constexpr int kFailed = 1;
constexpr int kBadCommandLine = 2;

void say(std::FILE* stream, const QString& text) {
    std::fputs(qPrintable(text + u'\n'), stream);
}

int refuse(const QString& problem) {
    say(stderr, problem);
    say(stderr, QStringLiteral("Uso: valutiva-archive import ARCHIVIO FILE.csv|FILE.xlsx "
                               "[--prova] [--foglio NOME] [--colonna CAMPO=INTESTAZIONE ...] "
                               "[--anche-presenti]"));
    return kBadCommandLine;
}

// The column of `header` among `headers`: the same text, else the same once letter case,
// accents, blanks and punctuation are left out.
int columnOf(const QStringList& headers, const QString& header) {
    // An exact match anywhere in the list wins over an earlier loose one: with the headers "note"
    // and "Note", asking for "Note" gives 1, not 0.
    if (const qsizetype exact = headers.indexOf(header); exact >= 0) return int(exact);
    const QString key = CardImport::matchKey(header);
    for (qsizetype i = 0; i < headers.size(); ++i) {
        // An empty key, as from a header of punctuation alone, must match nothing, or it would
        // pick the first column whose own key is empty too.
        if (!key.isEmpty() && CardImport::matchKey(headers[i]) == key) return int(i);
    }
    return -1;
}

void printReport(const CardImport::Report& report) {
    for (const CardImport::RowProblem& problem : report.problems)
        say(stdout, CardImport::problemLine(problem));
    // The listed problems can be fewer than the refused rows: with 250 refused and 100 listed,
    // this line speaks of 150 more.
    if (report.refused > qint64(report.problems.size()))
        say(stdout, QStringLiteral("… e altre %1 righe rifiutate.")
                        .arg(report.refused - qint64(report.problems.size())));
    say(stdout, QStringLiteral("Righe lette: %1; da importare: %2; rifiutate: %3; già presenti: %4")
                    .arg(report.rows)
                    .arg(report.accepted)
                    .arg(report.refused)
                    .arg(report.present));
}

}  // namespace

int importCommand(const SafetyContext& context, const QStringList& rest) {
    CardImport::Source source;
    bool trial = false;
    QStringList choices;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QString& a = rest[i];
        if (a == u"--prova") {
            trial = true;
        } else if (a == u"--anche-presenti") {
            source.importPresent = true;
        } else if ((a == u"--foglio" || a == u"--colonna") && i + 1 < rest.size()) {
            // An option in last place has no value to take, so it doesn't get here and, starting
            // with --, is refused below.
            if (a == u"--foglio")
                source.sheet = rest[++i];
            else
                choices << rest[++i];
        } else if (!a.startsWith(u"--") && source.path.isEmpty()) {
            source.path = a;
        } else {
            return refuse(QStringLiteral("Attenzione: argomento non previsto: ") + a);
        }
    }
    if (source.path.isEmpty())
        return refuse(QStringLiteral("Attenzione: indicare il file da importare (.csv o .xlsx)."));

    try {
        const QStringList headers = CardImport::readHeaders(source.path, source.sheet);
        source.columns = CardImport::proposeColumns(headers);
        for (const QString& choice : choices) {
            const qsizetype equals = choice.indexOf(u'=');
            // Without an equals sign the index is -1, which first() doesn't accept, so it is
            // raised to 0; the test below then refuses the choice.
            const std::optional<int> field =
                CardImport::fieldOfKey(QStringView(choice).first(std::max<qsizetype>(equals, 0)));
            if (equals < 0 || !field)
                return refuse(QStringLiteral("Attenzione: --colonna vuole CAMPO=INTESTAZIONE, con "
                                             "CAMPO uno fra DataRit, OraRit, Prodotto, DataPro, "
                                             "GradPro, Dipendente, CelDip, GradDip, Cliente, "
                                             "TelCel, Email, Feedback, Ricontatta, Note, "
                                             "Operatore: ") +
                              choice);
            // The split is at the first equals sign, so Note=a=b asks for the header a=b. Nothing
            // after the sign, as in Note=, stores -1 over the proposed column instead of being
            // refused.
            const QString header = choice.mid(equals + 1);
            const int column = header.isEmpty() ? -1 : columnOf(headers, header);
            if (!header.isEmpty() && column < 0)
                return refuse(QStringLiteral("Attenzione: il file non ha la colonna «") + header +
                              QStringLiteral("»."));
            source.columns.column[std::size_t(*field)] = column;
        }
        if (trial) {
            printReport(CardImport::preview(source, context.archivePath));
            return 0;
        }
        const CardImport::Imported imported = CardImport::importCards(context, source);
        printReport(imported.report);
        say(stdout, QStringLiteral("Schede importate: %1; ora l'archivio contiene %2 schede.")
                        .arg(imported.added)
                        .arg(imported.count));
        return 0;
    } catch (const CardImport::ReadError& e) {
        // Other kinds of exception go on to the handlers in main.
        say(stderr, e.message());
        return kFailed;
    }
}
