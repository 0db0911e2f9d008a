/*
 * Times a find, a summary and two kinds of save on a server archive reached through a delaying
 * relay, then how soon a found list fills its first screen. runSlowLink starts the relay, rewrites
 * the server's URI to lead to it, and hands that one location to each operation, so that their
 * traffic is delayed and counted. The first connection is timed before the rest. Each operation
 * then yields a Row of seconds, round trips and its last answer. The table is printed after the
 * last measurement, so an exception in one of them leaves no partial table.
 */
#include "SlowLink.h"

#include <QApplication>
#include <QTextStream>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "DelayRelay.h"
#include "Figures.h"
#include "Operations.h"
#include "Process.h"
#include "core/archive/CardStore.h"
#include "core/archive/ShownCards.h"
#include "core/archive/SurveyArchive.h"
#include "core/record/SampleCards.h"
#include "core/search/CardSearch.h"
#include "ui/widgets/CardLineView.h"

namespace {

using namespace Bench;

constexpr auto kDelay = std::chrono::milliseconds(50);

// The same database and user as `uri`, through the relay on the loopback address.
QString throughRelay(const QString& uri, int port) {
    // Only the user and the database are carried over; host, port, password and other parameters
    // are dropped. The URI's usual places win over its parameters. mid(1) takes the slash off the
    // path: /cards gives cards. With sslmode=disable the client does not ask for TLS, which would
    // add an exchange to the handshake.
    const QUrl url(uri);
    const QUrlQuery query(url);
    QString user = url.userName();
    if (user.isEmpty()) user = query.queryItemValue(QStringLiteral("user"));
    QString database = url.path().mid(1);
    if (database.isEmpty()) database = query.queryItemValue(QStringLiteral("dbname"));
    return QStringLiteral("postgresql://%1@127.0.0.1:%2/%3?sslmode=disable")
        .arg(user)
        .arg(port)
        .arg(database);
}

struct Row {
    QString title;
    double limit;
    std::vector<double> seconds;
    long long roundTrips = 0;  // of the last run, every connection
    QString answer;
};

// Sorts its own copy. An even count gives the mean of the two middle values: 4, 1, 9, 2 sorts to
// 1, 2, 4, 9 and gives 3.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

CardSearch::FilterTexts twoFilters() {
    CardSearch::FilterTexts texts;
    // A filter's text sits at the position of its field in kFilterFields. The field must be in
    // that list: otherwise find returns the end, and the index would be the list's length.
    const auto at = [](Campo field) {
        return std::size_t(
            std::find(CardSearch::kFilterFields.begin(), CardSearch::kFilterFields.end(), field) -
            CardSearch::kFilterFields.begin());
    };
    texts[at(Campo::Prodotto)] = QLatin1String(Operations::kTwoFilterProdotto);
    texts[at(Campo::Cliente)] = QLatin1String(Operations::kTwoFilterCliente);
    return texts;
}

}  // namespace

int runSlowLink(int argc, char** argv, const QStringList& arguments) {
    QString uri;
    QString socket;
    int runs = 3;
    QString folder;
    for (int i = 0; i < arguments.size(); ++i) {
        // The URI and the socket may come in either order. A refused option clears uri and ends
        // the loop, so that the one check below answers both a missing and a bad argument with the
        // usage.
        if (uri.isEmpty() && SurveyArchive::isServerLocation(arguments[i]))
            uri = arguments[i];
        else if (socket.isEmpty() && !arguments[i].startsWith(u'-'))
            socket = arguments[i];
        else if (!readSuiteOption(arguments, i, runs, folder))
            uri.clear(), i = int(arguments.size());
    }
    if (uri.isEmpty() || socket.isEmpty()) {
        std::fprintf(stderr,
                     "usage: valutiva-bench slow-link postgresql://... SOCKET [--runs N]\n");
        return 2;
    }
    const QApplication app(argc, argv);
    const DelayRelay relay(socket.toStdString(), kDelay);
    if (relay.port() == 0) {
        std::fprintf(stderr, "valutiva-bench: %s\n", relay.problem().c_str());
        return 1;
    }
    const QString slow = throughRelay(uri, relay.port());
    QTextStream out(stdout);

    // The first connection of the session: the handshake and the session's settings.
    const auto connectStart = BenchClock::now();
    long long connectTrips = 0;
    qint32 cards = 0;
    {
        const auto archive = SurveyArchive::forLocation(slow);
        archive->OpenOrCreate();
        // Read before Count, so the count's own round trip is not in it; the time taken below does
        // include the count and the close.
        connectTrips = relay.roundTrips();
        cards = archive->Count();
        archive->Close();
    }
    const double connectSeconds = secondsBetween(connectStart, BenchClock::now());

    CardLineView view(QStringLiteral("lstRecords"), nullptr);
    view.resize(900, 500);
    view.show();
    const CardStore store(slow);
    const TSchedaSondaggio card = sampleCard(7);
    std::optional<StoredCard> middle;
    std::vector<Row> rows;
    const auto measure = [&](const QString& title, double limit,
                             const std::function<QString()>& operation) {
        Row row{title, limit, {}, 0, {}};
        // Once unmeasured: the connections it needs are then open, as in a session.
        operation();
        for (int run = 0; run < runs; ++run) {
            const long long tripsBefore = relay.roundTrips();
            const auto start = BenchClock::now();
            row.answer = operation();
            row.seconds.push_back(secondsBetween(start, BenchClock::now()));
            row.roundTrips = relay.roundTrips() - tripsBefore;
        }
        rows.push_back(std::move(row));
    };
    try {
        measure(Operations::titleOf("find-2"), 1.5,
                [&] { return QString::number(Operations::findCards(slow, twoFilters())); });
        measure(Operations::titleOf("summary-prodotti-text"), 1.5, [&] {
            const SummaryHook::Result r =
                SummaryHook::build(slow, Operations::summaryRequest(u"summary-prodotti-text"));
            return QStringLiteral("%1 %2").arg(r.lines).arg(r.average);
        });
        // Every call adds a card, the unmeasured one too: the default of 3 runs leaves the archive
        // four cards longer.
        measure(QStringLiteral("save, append"), 0.15, [&] {
            return QStringLiteral("card %1").arg(store.save(card, std::nullopt).number);
        });
        measure(QStringLiteral("save, overwrite"), 0.15, [&] {
            // The card in the middle saved over with its own bytes, as a correction that
            // changes nothing: the runs measure the same archive.
            if (!middle) middle = store.read(store.count() / 2 + 1);
            return QStringLiteral("card %1").arg(
                store.saveIfUnchanged(middle->record, middle).number);
        });
        // The find itself is not timed: only its lines reaching the screen.
        Row screen{QStringLiteral("find's list, first screen shown"), 0.3, {}, 0, {}};
        for (int run = 0; run <= runs; ++run) {
            CardLines lines;
            CardSearch::listMatchingCards(slow, CardSearch::CardFilters(twoFilters()), lines);
            const qsizetype count = lines.size();
            view.lines()->clear();
            QApplication::processEvents();
            const long long tripsBefore = relay.roundTrips();
            const auto start = BenchClock::now();
            view.lines()->setLines(std::move(lines));
            const auto deadline = start + std::chrono::minutes(1);
            // Events are handled in short turns until no row in sight still shows the waiting
            // text. When the list ends above the bottom of the viewport, indexAt finds nothing
            // there and the last row is count - 1; an empty list gives -1, and the wait ends at
            // once. After a minute the loop gives up, and the run counts with the time it took.
            for (;;) {
                QApplication::processEvents(QEventLoop::AllEvents, 5);
                const QModelIndex bottom = view.indexAt(view.viewport()->rect().bottomLeft());
                const int last = bottom.isValid() ? bottom.row() : int(count) - 1;
                bool all = true;
                for (int row = 0; row <= last && all; ++row)
                    all =
                        view.lines()->index(row, 0).data().toString() != ShownCards::waitingText();
                if (all || BenchClock::now() > deadline) break;
            }
            // Paints at once, so that the time includes the drawing of the lines.
            view.viewport()->repaint();
            if (run == 0) continue;  // the list's reader opened its connection
            screen.seconds.push_back(secondsBetween(start, BenchClock::now()));
            screen.roundTrips = relay.roundTrips() - tripsBefore;
            screen.answer = QStringLiteral("%1 lines").arg(count);
        }
        rows.push_back(std::move(screen));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "valutiva-bench: %s\n", failure.what());
        return 1;
    }

    out << "Through a relay that holds every packet " << kDelay.count()
        << " ms each way (a round trip of " << 2 * kDelay.count() << " ms), " << cards
        << " cards, on connections kept open as the program keeps them; median of " << runs
        << " runs after one unmeasured. The first connection of a session: "
        << seconds(connectSeconds) << " (" << connectTrips
        << " round trips, then one for the count).\n\n";
    out << "| operation | through the relay | round trips | answer | limit | |\n"
        << "|---|---:|---:|---|---:|---|\n";
    for (const Row& row : rows) {
        const double m = median(row.seconds);
        out << "| " << row.title << " | " << seconds(m) << " | " << row.roundTrips << " | "
            << row.answer << " | " << seconds(row.limit) << " | " << verdict(m, row.limit)
            << " |\n";
    }
    out << "\n";
    return 0;
}
