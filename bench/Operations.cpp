#include "Operations.h"

#include <fcntl.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "BenchEnvironment.h"
#include "DeletionWait.h"
#include "ImportRows.h"
#include "Process.h"
#include "core/archive/CardStore.h"
#include "core/archive/SurveyArchive.h"
#include "core/export/CardExport.h"
#include "core/export/SurveyExport.h"
#include "core/export/SurveyRows.h"
#include "core/record/CardTexts.h"
#include "core/record/SampleCards.h"
#include "core/safety/ArchiveCopy.h"
#include "core/search/CardLineModel.h"
#include "core/search/QuickFind.h"
#include "ui/screens/lists/frmExpChiamate.h"
#include "ui/screens/lists/frmTrovaChiamate.h"
#include "ui/widgets/CardLineView.h"
#include "ui/widgets/Files.h"
#include "ui/widgets/ListPrint.h"
#include "ui/widgets/ResultsPanel.h"

namespace Operations {

qsizetype findCards(const QString& archivePath, const CardSearch::FilterTexts& texts) {
    CardLines found;
    CardSearch::listMatchingCards(archivePath, CardSearch::CardFilters(texts), found);
    return found.size();
}

std::optional<qsizetype> exportArchive(const QString& archivePath, const QString& outFile) {
    // The archive export asks no clock: today's date only picks today's surveys.
    return SurveyExport::run(SurveyExport::Kind::Archive, archivePath, outFile,
                             [] { return now().date(); });
}

namespace {

using CardSearch::FilterTexts;

FilterTexts filters(std::initializer_list<std::pair<Campo, const char*>> texts) {
    FilterTexts out;
    for (const auto& [field, text] : texts) {
        const auto at =
            std::find(CardSearch::kFilterFields.begin(), CardSearch::kFilterFields.end(), field);
        out[std::size_t(at - CardSearch::kFilterFields.begin())] = QString::fromUtf8(text);
    }
    return out;
}

// Timed from the first line to the last; only `body` counts.
template <typename Body>
Result timed(Body&& body) {
    Result result;
    const auto start = BenchClock::now();
    result.answer = body();
    result.seconds = secondsBetween(start, BenchClock::now());
    return result;
}

Result scan(const Context& c) {
    return timed([&] {
        const auto archive = SurveyArchive::forLocation(c.archive);
        archive->OpenOrCreate();
        const qint32 count = archive->Count();
        qint64 visited = 0;
        qint64 scores = 0;
        archive->ScanAll([&](const TSchedaSondaggio& card, qint32) {
            ++visited;
            scores += card.GradPro.len;
            return true;
        });
        archive->Close();
        return QStringLiteral("%1/%2 (%3)").arg(visited).arg(count).arg(scores);
    });
}

Result findWith(const Context& c, const FilterTexts& texts) {
    return timed([&] { return QString::number(findCards(c.archive, texts)); });
}

Result findOne(const Context& c) {
    return findWith(c, filters({{Campo::Cliente, kTwoFilterCliente}}));
}

Result findTwo(const Context& c) {
    return findWith(
        c, filters({{Campo::Prodotto, kTwoFilterProdotto}, {Campo::Cliente, kTwoFilterCliente}}));
}

// Every filter filled, so that every filter is tested against every card.
Result findTen(const Context& c) {
    return findWith(c, filters({{Campo::DataRit, "/20"},
                                {Campo::MeseRit, "o"},
                                {Campo::Prodotto, "a"},
                                {Campo::DataPro, "/20"},
                                {Campo::Dipendente, "o"},
                                {Campo::Operatore, "a"},
                                {Campo::Cliente, "i"},
                                {Campo::TelCel, "3"},
                                {Campo::Feedback, "e"},
                                {Campo::Note, "."}}));
}

Result findAll(const Context& c) {
    return findWith(c, FilterTexts{});
}

Result recontact(const Context& c) {
    return timed([&] {
        CardLines found;
        CardSearch::listCardsToRecontact(c.archive, found);
        return QString::number(found.size());
    });
}

Result todaysSurveys(const Context& c) {
    // With the clock of the environment.
    return timed([&] {
        const SurveyRows rows =
            SurveyExport::rows(SurveyExport::Kind::Today, c.archive, [] { return now().date(); });
        return QString::number(rows.count());
    });
}

// Seconds for `dd` to write `bytes` bytes to a file of the folder and put them on the disk, as
// an export puts its file: the floor for writing an export of that size.
double ddSeconds(const Context& c, qint64 bytes) {
    const QString ddOut = c.folder + QStringLiteral("/dd.bin");
    ProcessSpec dd;
    dd.arguments = {QStringLiteral("dd"),
                    QStringLiteral("if=/dev/zero"),
                    QStringLiteral("of=") + ddOut,
                    QStringLiteral("bs=4M"),
                    QStringLiteral("count=%1").arg(bytes),
                    QStringLiteral("iflag=count_bytes"),
                    QStringLiteral("conv=fdatasync"),
                    QStringLiteral("status=none")};
    const auto start = BenchClock::now();
    const ProcessRun run = runProcess(dd);
    const double seconds = secondsBetween(start, BenchClock::now());
    QFile::remove(ddOut);
    if (!run.started || run.exitCode != 0) throw std::runtime_error("dd failed");
    return seconds;
}

// With the reference: `dd` writing as many bytes as the file.
Result exportAll(const Context& c) {
    const QString out = c.folder + u'/' + SurveyExport::fileName(SurveyExport::Kind::Archive);
    Result result = timed([&] {
        const std::optional<qsizetype> rows = exportArchive(c.archive, out);
        return rows ? QString::number(*rows) : QStringLiteral("failed");
    });
    const qint64 bytes = QFile(out).size();
    result.answer +=
        QStringLiteral(" rows, %1 MB").arg(static_cast<double>(bytes) / 1e6, 0, 'f', 1);
    QFile::remove(out);
    result.reference = ddSeconds(c, bytes);
    return result;
}

// The archive export to a file for other programs (every card with a survey date), as the
// export screen and the command-line tool write it.
Result exportFor(const Context& c, FileExport::Format format, const QString& out) {
    Result result = timed([&] {
        const FileExport::Result r = FileExport::writeCards(
            out, format, SurveyExport::sheetName(SurveyExport::Kind::Archive),
            ArchiveCards(c.archive, chooseWhere(hasSurveyDate)));
        // A file that was not written is no figure: the run fails and the tables say so.
        if (r.outcome == FileExport::Outcome::TooManyCards)
            throw std::runtime_error("more cards than a sheet holds");
        if (r.outcome != FileExport::Outcome::Written) throw std::runtime_error("not written");
        return QString::number(r.cards);
    });
    result.answer += QStringLiteral(" cards, %1 MB")
                         .arg(static_cast<double>(QFile(out).size()) / 1e6, 0, 'f', 1);
    return result;
}

Result exportXlsx(const Context& c) {
    const QString out = c.folder + QStringLiteral("/Registro_Sondaggi.xlsx");
    const Result result = exportFor(c, FileExport::Format::Xlsx, out);
    QFile::remove(out);
    return result;
}

// With the reference: `dd` writing as many bytes as the file.
Result exportCsv(const Context& c) {
    const QString out = c.folder + QStringLiteral("/Registro_Sondaggi.csv");
    Result result = exportFor(c, FileExport::Format::Csv, out);
    const qint64 bytes = QFile(out).size();
    QFile::remove(out);
    result.reference = ddSeconds(c, bytes);
    return result;
}

Result summary(const Context& c, const char* name) {
    const SummaryHook::Request request = summaryRequest(QString::fromLatin1(name));
    return timed([&] {
        const SummaryHook::Result r = SummaryHook::build(c.archive, request);
        return QStringLiteral("%1 %2").arg(r.lines).arg(r.average);
    });
}

Result summaryProdotti(const Context& c) {
    return summary(c, "summary-prodotti");
}
Result summaryProdottiText(const Context& c) {
    return summary(c, "summary-prodotti-text");
}
Result summaryDipendenti(const Context& c) {
    return summary(c, "summary-dipendenti");
}
Result summaryDipendentiText(const Context& c) {
    return summary(c, "summary-dipendenti-text");
}
Result summaryYear(const Context& c) {
    return summary(c, "summary-year");
}
Result summaryYearInsight(const Context& c) {
    return summary(c, "summary-year-insight");
}
// A month's report with its comparison, as a scheduled `valutiva-archive report` writes it.
Result reportPdf(const Context& c) {
    const QString out = c.folder + QStringLiteral("/Riepilogo.pdf");
    QFile::remove(out);
    Result result = timed(
        [&] { return SummaryHook::reportToPdf(c.archive, summaryRequest(u"report-pdf"), out); });
    QFile::remove(out);
    return result;
}

// Notes the paint events a widget receives.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* widget) : m_widget(widget) { widget->installEventFilter(this); }
    ~PaintWatch() override {
        if (m_widget) m_widget->removeEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) m_painted = true;
        return false;
    }

private:
    QPointer<QWidget> m_widget;
    bool m_painted = false;
};

// Runs the event loop until the widget has painted: a widget paints within the update that
// also puts the window's picture on the screen, so when the events that carried the paint are
// done, the screen shows it. False after a minute without a paint.
bool untilPainted(const PaintWatch& watch) {
    const auto deadline = BenchClock::now() + std::chrono::minutes(1);
    while (!watch.painted()) {
        if (BenchClock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return true;
}

Result findScreen(const Context&) {
    auto screen = std::make_unique<TfrmTrovaChiamate>();
    screen->setCallerTag(QStringLiteral("sondaggi"));
    {
        PaintWatch shown(screen.get());
        screen->show();
        if (!untilPainted(shown)) return Result{0, QStringLiteral("not painted")};
    }
    // From the press of "Cerca", every filter empty, to the results page on the screen.
    CardLineView* lstRecords = screen->panContainer->lstRecords;
    PaintWatch list(lstRecords->viewport());
    return timed([&] {
        screen->btnCercaMouseDown();
        screen->btnCerca->click();
        if (!untilPainted(list)) return QStringLiteral("not painted");
        return QString::number(lstRecords->lines()->lineCount());
    });
}

Result exportScreen(const Context&) {
    // From the register's export command to the grid on the screen: the screen is created,
    // fills its grid when shown, and paints.
    std::unique_ptr<TfrmExpChiamate> screen;
    Result result = timed([&] {
        screen = std::make_unique<TfrmExpChiamate>();
        PaintWatch grid(screen->grdRecords->viewport());
        screen->show();
        if (!untilPainted(grid)) return QStringLiteral("not painted");
        return QString::number(screen->gridModel()->rowCount());
    });
    return result;
}

Result summaryScreen(const Context&) {
    const SummaryHook::Request request = summaryRequest(u"screen-summary");
    std::unique_ptr<QWidget> screen;
    return timed([&] {
        screen.reset(SummaryHook::openScreen(request));
        PaintWatch watch(screen.get());
        if (!screen->isVisible()) screen->show();
        if (!untilPainted(watch)) return QStringLiteral("not painted");
        return QStringLiteral("shown");
    });
}

// The list of a find with every filter empty: every card.
void listEveryCard(const Context& c, CardLineModel& list) {
    CardLines found;
    CardSearch::listMatchingCards(c.archive, CardSearch::CardFilters(FilterTexts{}), found);
    list.setLines(std::move(found));
}

Result printEveryCard(const Context& c) {
    CardLineModel list;
    listEveryCard(c, list);
    // Its "Stampa", up to the print dialog: the lines as text, the template filled and its pages
    // prepared.
    return timed([&] {
        printList(nullptr, ListReport::kTitoloTrovaChiamate, list.texts());
        const auto* environment = dynamic_cast<const BenchEnvironment*>(env().printer);
        return QStringLiteral("%1 lines, %2 pages")
            .arg(list.lineCount())
            .arg(environment ? environment->printedPages() : 0);
    });
}

Result quickFindEveryLine(const Context& c) {
    CardLineModel list;
    listEveryCard(c, list);
    // A press of "Trova" with a text no line holds: it goes over every line and back to the
    // selected one.
    return timed([&] {
        QString lastText;
        const QuickFind::Result result =
            QuickFind(lastText).find(list, 0, u"nessuna riga contiene questo testo");
        return QStringLiteral("%1 lines, %2")
            .arg(list.lineCount())
            .arg(result.found ? QStringLiteral("found") : QStringLiteral("no match"));
    });
}

constexpr int kSaves = 25;

// The texts of a card as an entry screen holds them.
CardTexts textsOf(const TSchedaSondaggio& card) {
    CardTexts texts;
    for (Campo c : kCampi) texts[std::size_t(c)] = GetField(card, c);
    return texts;
}

// One save of a card whose checks have passed: its texts into a record, then one archive access
// that appends it (no card number) or overwrites card `number`. Returns the card number saved.
qint64 save(const CardStore& store, const CardTexts& texts, std::optional<qint64> number) {
    const CardStore::Saved saved = store.save(recordFromTexts(texts), number);
    if (saved.outcome == CardStore::Saved::Outcome::Unconfirmed)
        throw std::runtime_error("the save was not confirmed");
    return saved.number;
}

// The reference of a save: `pwrite` of 881 bytes and `fdatasync` on a file of the same
// folder, after the end of the file for an append, over its first record for an overwrite.
class BareWrite {
public:
    BareWrite(const QString& folder, bool append)
        : m_path(QFile::encodeName(folder + QStringLiteral("/pwrite.bin"))),
          m_fd(::open(m_path.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)),
          m_append(append) {
        std::memset(m_record, 'x', sizeof m_record);
        write();
    }
    ~BareWrite() {
        if (m_fd >= 0) ::close(m_fd);
        ::unlink(m_path.constData());
    }
    BareWrite(const BareWrite&) = delete;
    BareWrite& operator=(const BareWrite&) = delete;

    bool write() {
        const off_t at = m_append ? off_t(m_records) * off_t(sizeof m_record) : 0;
        if (m_fd < 0 || ::pwrite(m_fd, m_record, sizeof m_record, at) != ssize_t(sizeof m_record) ||
            ::fdatasync(m_fd) != 0)
            return false;
        ++m_records;
        return true;
    }

private:
    QByteArray m_path;
    int m_fd;
    bool m_append;
    qint64 m_records = 0;
    char m_record[881];
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The median of kSaves saves, each timed on its own, and of as many bare writes of the same
// kind, each right after a save.
Result saves(const Context& c, bool append) {
    const CardStore store(c.archive);
    CardTexts texts = textsOf(sampleCard(7));
    std::optional<qint64> overwritten;
    if (!append) {
        // A correction saved over a card in the middle, with its own texts: the archive keeps
        // the same bytes, so the runs that follow measure the same archive.
        const StoredCard middle = store.read(store.count() / 2 + 1);
        overwritten = middle.number;
        texts = textsOf(middle.record);
    }
    BareWrite bare(c.folder, append);
    std::vector<double> times;
    std::vector<double> bareTimes;
    qint64 number = 0;
    for (int i = 0; i < kSaves; ++i) {
        auto start = BenchClock::now();
        number = save(store, texts, overwritten);
        times.push_back(secondsBetween(start, BenchClock::now()));
        start = BenchClock::now();
        if (!bare.write()) throw std::runtime_error("the bare write failed");
        bareTimes.push_back(secondsBetween(start, BenchClock::now()));
    }
    return Result{median(times), QStringLiteral("card %1").arg(number), median(bareTimes)};
}

Result saveAppend(const Context& c) {
    return saves(c, true);
}

Result saveOverwrite(const Context& c) {
    return saves(c, false);
}

// The copy of the folder's archive file into the server's archive, emptied first (not timed),
// as an office moves its archive to a server.
Result copyToServer(const Context& c) {
    if (!SurveyArchive::isServerLocation(c.archive))
        throw std::runtime_error("copy-to-server needs the URI of a server's archive");
    {
        const auto target = SurveyArchive::forLocation(c.archive);
        target->OpenOrCreate();
        target->ChangeMany([](CardsChange& change) { change.replaceWith([](const ByteSink&) {}); });
        target->Close();
    }
    return timed([&] { return QString::number(ArchiveCopy::copy(c.file, c.archive)); });
}

constexpr Operation kOperations[] = {
    {"scan", "Count + ScanAll", Needs::Core, false, scan},
    {"find-1", "find, 1 filter (Cliente)", Needs::Core, false, findOne},
    {"find-2", "find, 2 filters (Prodotto, Cliente)", Needs::Core, false, findTwo},
    {"find-10", "find, all 10 filters", Needs::Core, false, findTen},
    {"find-all", "find, filters empty (every card)", Needs::Core, false, findAll},
    {"recontact", "recontact list", Needs::Core, false, recontact},
    {"summary-prodotti", "summary, products, no text", Needs::Core, false, summaryProdotti},
    {"summary-prodotti-text", "summary, products, text", Needs::Core, false, summaryProdottiText},
    {"summary-dipendenti", "summary, employees, no text", Needs::Core, false, summaryDipendenti},
    {"summary-dipendenti-text", "summary, employees, text", Needs::Core, false,
     summaryDipendentiText},
    {"summary-year", "summary, products, a year, alone", Needs::Core, false, summaryYear},
    {"summary-year-insight", "summary, products, a year, NPS + comparison + themes", Needs::Core,
     false, summaryYearInsight},
    {"report-pdf", "report of a month to PDF, with comparison", Needs::Screen, true, reportPdf},
    {"export", "export of every card (file written)", Needs::Core, false, exportAll},
    {"export-xlsx", "export of every card to .xlsx", Needs::Core, false, exportXlsx},
    {"export-csv", "export of every card to CSV", Needs::Core, false, exportCsv},
    {"import-csv", "import of the CSV export into an empty archive", Needs::Core, false, importCsv},
    {"import-xlsx", "import of the .xlsx export into an empty archive", Needs::Core, false,
     importXlsx},
    {"today", "today's surveys grid fill", Needs::Core, false, todaysSurveys},
    {"screen-find", "find results page shown, every card", Needs::Screen, true, findScreen},
    {"screen-export", "export grid shown", Needs::Screen, true, exportScreen},
    {"screen-summary", "summary screen shown", Needs::Screen, true, summaryScreen},
    {"print-list", "print of every card, pages prepared", Needs::Core, true, printEveryCard},
    {"quick-find", "quick find over every line, no match", Needs::Core, true, quickFindEveryLine},
    {"save-append", "save, append (flushed)", Needs::Core, false, saveAppend},
    {"save-overwrite", "save, overwrite (flushed)", Needs::Core, false, saveOverwrite},
    {"copy-to-server", "copy of the archive file to a server", Needs::Server, true, copyToServer},
    {"saves-during-deletions", "save during deletions of the first card (longest)", Needs::Server,
     false, savesDuringDeletions},
    {"saves-during-erasure", "save during a customer's erasure (longest)", Needs::Server, false,
     savesDuringErasure},
};

}  // namespace

std::span<const Operation> all() {
    return kOperations;
}

QString titleOf(const char* name) {
    return QLatin1String(byName(QString::fromLatin1(name))->title);
}

const Operation* byName(QStringView name) {
    for (const Operation& op : kOperations) {
        if (name == QLatin1String(op.name)) return &op;
    }
    return nullptr;
}

SummaryHook::Request summaryRequest(QStringView name) {
    using SummaryHook::Kind;
    // Every survey date of the sample cards lies in this interval.
    SummaryHook::Request request{Kind::Prodotti, QStringLiteral("01/01/2019"),
                                 QStringLiteral("31/12/2026"), QString()};
    if (name.startsWith(u"summary-dipendenti")) request.kind = Kind::Dipendenti;
    if (name == u"summary-prodotti-text") request.text = QStringLiteral("revisione");
    if (name == u"summary-dipendenti-text") request.text = QStringLiteral("romano");
    if (name.startsWith(u"summary-year")) {
        // A year against the year before: both hold cards.
        request.start = QStringLiteral("01/01/2025");
        request.end = QStringLiteral("31/12/2025");
        request.insight = name == u"summary-year-insight";
    }
    if (name == u"report-pdf") {
        request.start = QStringLiteral("01/03/2025");
        request.end = QStringLiteral("31/03/2025");
        request.insight = true;
    }
    if (name == u"screen-summary") {
        request.insight = true;
        // The largest list a summary screen can show: every card.
        request.start = QStringLiteral("01/01/1900");
        request.end = QStringLiteral("31/12/2999");
    }
    return request;
}

}  // namespace Operations
