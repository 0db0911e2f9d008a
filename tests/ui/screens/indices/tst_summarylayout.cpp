// The summary screens as a user meets them on a real display: they fill the screen by their own
// geometry, where no window manager maximises them, and on a small screen as on a large one
// every label, tab and chart text stands whole, nothing overlaps, and the trend's values keep
// clear of their markers. The interval screens fit the small display too.
#include <QChart>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTextDocument>
#include <QtTest>
#include <memory>

#include "core/record/SampleCards.h"
#include "support/TestEnvironment.h"
#include "support/TestScreens.h"
#include "ui/screens/indices/InsightPanel.h"
#include "ui/screens/indices/IntervalScreen.h"
#include "ui/screens/indices/SummaryScreen.h"
#include "ui/screens/indices/TrendChart.h"
#include "ui/widgets/Files.h"

Q_DECLARE_METATYPE(IndexKind)

namespace {

const IndexKind kProducts = IndexKind::ProdottiServizi;
const IndexKind kEmployees = IndexKind::Dipendenti;

QRect placeOf(const QWidget* w) {
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// A text drawn on a chart, and the box its letters take in the scene.
struct ChartText {
    QString text;
    QRectF letters;
};

// The box of the letters of a line of text whose baseline lies `ascent` below the item's origin
// plus `offset`, in the scene.
QRectF letterBox(const QGraphicsItem* item, const QFont& font, const QString& text, qreal offset) {
    const QFontMetricsF metrics(font);
    const QRectF local =
        metrics.tightBoundingRect(text).translated(offset, offset + metrics.ascent());
    return item->sceneTransform().mapRect(local);
}

QList<ChartText> chartTexts(const QChartView* view) {
    QList<ChartText> texts;
    for (QGraphicsItem* item : view->scene()->items()) {
        if (!item->isVisible()) continue;
        if (auto* rich = dynamic_cast<QGraphicsTextItem*>(item)) {
            const QString text = rich->toPlainText();
            if (!text.isEmpty())
                texts.append({text, letterBox(rich, rich->font(), text,
                                              rich->document()->documentMargin())});
        } else if (auto* simple = dynamic_cast<QGraphicsSimpleTextItem*>(item)) {
            if (!simple->text().isEmpty())
                texts.append(
                    {simple->text(), letterBox(simple, simple->font(), simple->text(), 0)});
        }
    }
    return texts;
}

}  // namespace

class TestSummaryLayout : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnvironment> m_env;

    // A summary screen of `kind` over its interval screen, built from the interval given.
    std::unique_ptr<TSummaryScreen> summary(IndexKind kind, const QString& start,
                                            const QString& end, const QString& search) {
        TIntervalScreen* interval = intervalScreen(kind);
        std::unique_ptr<TSummaryScreen> s;
        if (kind == kProducts)
            s = std::make_unique<TfrmRiepCosti>(interval);
        else
            s = std::make_unique<TfrmRiepDipendenti>(interval);
        s->setRequest({search, start, end});
        return s;
    }

    static void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }

    // Every label shown on the screen holds its whole text, and none covers another.
    static void checkLabels(const QWidget* s) {
        QList<const QLabel*> shown;
        for (const QLabel* l : s->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->text().isEmpty()) continue;
            const QString name = l->objectName() + QStringLiteral(": ") + l->text();
            if (l->wordWrap())
                QVERIFY2(l->height() >= l->heightForWidth(l->width()), qPrintable(name));
            else
                QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(name));
            for (const QLabel* other : shown) {
                QVERIFY2(!placeOf(l).intersects(placeOf(other)),
                         qPrintable(name + QStringLiteral(" / ") + other->objectName()));
            }
            shown.append(l);
        }
    }

    // The tabs' names whole and on view, none cut or scrolled away.
    static void checkTabs(const QTabWidget* tabs) {
        const QTabBar* bar = tabs->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            QVERIFY2(
                bar->tabRect(i).width() >= bar->fontMetrics().horizontalAdvance(bar->tabText(i)),
                qPrintable(bar->tabText(i)));
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        }
    }

    // No text of the chart cut short or drawn over another.
    static void checkChart(const QChartView* view) {
        const QList<ChartText> texts = chartTexts(view);
        QVERIFY(!texts.isEmpty());
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY2(!texts[i].text.contains(QStringLiteral("...")) &&
                         !texts[i].text.contains(QChar(0x2026)),
                     qPrintable(view->objectName() + QStringLiteral(": ") + texts[i].text));
            for (qsizetype j = 0; j < i; ++j) {
                QVERIFY2(!texts[i].letters.intersects(texts[j].letters),
                         qPrintable(view->objectName() + QStringLiteral(": ") + texts[i].text +
                                    QStringLiteral(" / ") + texts[j].text));
            }
        }
    }

    // Each value shown lies in the plot area, clear of every marker.
    static void checkTrendValues(const TrendChart* trend, bool crowded) {
        const QList<QPointF> points = trend->series->points();
        QCOMPARE(trend->valueLabels.size(), points.size());
        const QRectF plot = trend->chart()->plotArea();
        const qreal half = TrendChart::kMarkerSize / 2.0;
        int shown = 0;
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QGraphicsSimpleTextItem* label = trend->valueLabels[i];
            if (!label->isVisible()) continue;
            ++shown;
            const QRectF area(label->pos(), label->boundingRect().size());
            QVERIFY2(plot.contains(area), qPrintable(label->text()));
            if (!trend->series->pointsVisible()) continue;
            for (const QPointF& point : points) {
                const QPointF c = trend->chart()->mapToPosition(point, trend->series);
                QVERIFY2(!area.intersects(QRectF(c.x() - half, c.y() - half, 2 * half, 2 * half)),
                         qPrintable(label->text()));
            }
        }
        QVERIFY(shown > 0);
        // Many points: fewer values, and the markers give way to the line.
        if (crowded) {
            QVERIFY(shown < points.size());
            QVERIFY(!trend->series->pointsVisible());
        }
    }

private slots:
    void init() {
        m_env = std::make_unique<TestEnvironment>();
        createScreens();
        // Surveys of every month from 2019 to 2026, written in one go.
        QFile archive(Files::archive());
        QVERIFY(archive.open(QIODevice::WriteOnly));
        for (quint64 i = 0; i < 1500; ++i) {
            const TSchedaSondaggio card = sampleCard(i);
            QVERIFY(archive.write(reinterpret_cast<const char*>(&card), sizeof card) ==
                    sizeof card);
        }
    }

    void cleanup() {
        destroyScreens();
        m_env.reset();
    }

    void fillsTheScreenByItsOwnGeometry_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::newRow("products") << kProducts;
        QTest::newRow("employees") << kEmployees;
    }
    void fillsTheScreenByItsOwnGeometry() {
        QFETCH(IndexKind, kind);
        const auto s =
            summary(kind, QStringLiteral("01/01/2025"), QStringLiteral("31/12/2025"), QString());
        s->show();
        // Before anything else could act on the maximised state, as on a display without a
        // window manager: the screen has taken the free area itself.
        const QRect available = s->screen()->availableGeometry();
        QCOMPARE(s->size(), available.size());
        QVERIFY(available.contains(s->geometry().topLeft()));
        QVERIFY(s->windowState() & Qt::WindowMaximized);
    }

    void everyTextStandsWhole_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("crowded");  // more periods than the trend can mark
        const QSize small(1024, 768);
        const QSize large(1920, 1080);
        QTest::newRow("products, eight years, small") << kProducts << small << "01/01/2019"
                                                      << "31/12/2026"
                                                      << "" << true;
        QTest::newRow("products, eight years, large") << kProducts << large << "01/01/2019"
                                                      << "31/12/2026"
                                                      << "" << true;
        QTest::newRow("employees, one year, small") << kEmployees << small << "01/01/2025"
                                                    << "31/12/2025"
                                                    << "" << false;
        QTest::newRow("employees, one month, large") << kEmployees << large << "01/03/2025"
                                                     << "31/03/2025"
                                                     << "" << false;
        QTest::newRow("one product, small sample, small") << kProducts << small << "01/01/2024"
                                                          << "31/12/2024"
                                                          << "caldaia" << false;
    }
    void everyTextStandsWhole() {
        QFETCH(IndexKind, kind);
        QFETCH(QSize, size);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, search);
        QFETCH(bool, crowded);
        const auto s = summary(kind, start, end, search);
        s->setWindowState(Qt::WindowNoState);
        s->resize(size);
        s->show();
        settle();
        QCOMPARE(s->size(), size);
        InsightPanel* p = s->panAnalisi;
        for (int tab = 0; tab < p->tabAnalisi->count(); ++tab) {
            p->tabAnalisi->setCurrentIndex(tab);
            settle();
            checkLabels(s.get());
            checkTabs(p->tabAnalisi);
        }
        p->tabAnalisi->setCurrentWidget(p->chvDistribuzione);
        settle();
        checkChart(p->chvDistribuzione);
        QStringList scores;
        for (const ChartText& t : chartTexts(p->chvDistribuzione)) scores << t.text;
        for (int score = 0; score <= 10; ++score) QVERIFY(scores.contains(QString::number(score)));
        p->tabAnalisi->setCurrentWidget(p->chvAndamento);
        settle();
        checkChart(p->chvAndamento);
        checkTrendValues(p->chvAndamento, crowded);
    }

    // The interval screens at the smallest display size: the window keeps the size it is
    // given, and every control shown lies whole inside it.
    void intervalScreenFitsTheSmallDisplay_data() {
        QTest::addColumn<IndexKind>("kind");
        QTest::newRow("products") << kProducts;
        QTest::newRow("employees") << kEmployees;
    }
    void intervalScreenFitsTheSmallDisplay() {
        QFETCH(IndexKind, kind);
        const QSize small(1024, 768);
        TIntervalScreen* s = intervalScreen(kind);
        s->setWindowState(Qt::WindowNoState);
        s->resize(small);
        s->show();
        settle();
        QCOMPARE(s->size(), small);
        const QRect window(QPoint(0, 0), small);
        int shown = 0;
        for (const QWidget* w : s->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            ++shown;
            QVERIFY2(window.contains(placeOf(w)), qPrintable(w->objectName()));
        }
        QVERIFY(shown > 10);
        checkLabels(s);
        s->hide();
    }
};

QTEST_MAIN(TestSummaryLayout)
#include "tst_summarylayout.moc"
