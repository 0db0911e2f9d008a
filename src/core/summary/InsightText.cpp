/*
 * Writes a summary's NPS insight as plain text, either as one line or as a block of report lines.
 * The block begins with the score, the segments and the votes counted; the comparisons and the
 * themes follow only if they were gathered. Columns are aligned by padding with blanks, which
 * assumes a fixed-width font.
 */
#include "core/summary/InsightText.h"

#include "core/summary/SummaryInsight.h"

namespace Summary {

namespace {

void comparedLines(QStringList& lines, const Insight& insight, const QString& title,
                   const ComparedInterval& earlier) {
    lines << title + (earlier.present ? QStringLiteral(" (") + earlier.intervalText + u')'
                                      : QStringLiteral(": FUORI DAL CALENDARIO"));
    // An interval that was not gathered has a tally of no meaning, so the title saying that it
    // lies outside the calendar is its only line.
    if (!earlier.present) return;
    for (const ComparedFigure& f : compare(insight.current, earlier.tally)) {
        // A line reads "  Media       ora 7,50    prima 7,15    ▲ +0,35". leftJustified() pads but
        // does not cut, so a longer text pushes the columns after it to the right.
        QString line = QStringLiteral("  ") + f.caption.leftJustified(12, u' ') +
                       QStringLiteral("ora ") + f.now.leftJustified(8, u' ') +
                       QStringLiteral("prima ") + f.before.leftJustified(8, u' ') + f.change;
        if (!f.verdict.isEmpty()) line += QStringLiteral(" (") + f.verdict + u')';
        lines << line;
    }
}

void themeLines(QStringList& lines, const QString& title, const QList<Theme>& themes) {
    lines << title;
    // An empty list is stated along with the least number of cards a theme needs, so that the
    // title does not stand over nothing.
    if (themes.isEmpty())
        lines << QStringLiteral("  nessun tema in almeno %1 schede").arg(kThemeLeastCards);
    for (const Theme& t : themes)
        lines
            << QStringLiteral("  ") + t.text.leftJustified(28, u' ') +
                   QStringLiteral("%1 schede, %2 volte più spesso").arg(t.cards).arg(t.ratioText());
}

}  // namespace

QString npsLine(const Insight& insight) {
    if (insight.nps.empty()) return QStringLiteral("NPS: n.d.");
    // The call with two strings fills %1 and %2 together; the later calls then take the lowest
    // marker left, so their order must stay count, then mode.
    return QStringLiteral("NPS: %1 %2 (%3 voti, %4)")
        .arg(insight.nps.scoreText(), insight.nps.marginText())
        .arg(insight.nps.counted())
        .arg(countModeText(insight.countMode));
}

QStringList npsReportLines(const Insight& insight, int captionWidth) {
    auto caption = [&](const QString& text) { return text.leftJustified(captionWidth, u' '); };
    const NpsCounts& nps = insight.nps;
    // The same n is the base of the three shares and the number given as votes counted.
    const int n = nps.counted();
    QStringList lines;
    // Without counted votes there is no margin to give, and the score text stands alone.
    lines << caption(QStringLiteral("NPS (DA -100 A +100):")) + nps.scoreText() +
                 (nps.empty() ? QString() : QStringLiteral("  ") + nps.marginText());
    lines << caption(QStringLiteral("PROMOTORI (9-10):")) +
                 QStringLiteral("%1 (%2)").arg(shareText(nps.promoters, n)).arg(nps.promoters);
    lines << caption(QStringLiteral("PASSIVI (7-8):")) +
                 QStringLiteral("%1 (%2)").arg(shareText(nps.passives, n)).arg(nps.passives);
    lines << caption(QStringLiteral("DETRATTORI (0-6):")) +
                 QStringLiteral("%1 (%2)").arg(shareText(nps.detractors, n)).arg(nps.detractors);
    QString counted = caption(QStringLiteral("VOTI CONTATI PER L'NPS:")) +
                      QStringLiteral("%1 (%2)").arg(n).arg(countModeText(insight.countMode));
    // Votes left out are mentioned only when there are some, on the line of the counted votes.
    if (nps.leftOut > 0)
        counted += QStringLiteral("; esclusi %1 non interi o fuori scala").arg(nps.leftOut);
    lines << counted;
    // The flag tells "not asked for" from "nothing there": a comparison that was not gathered
    // leaves no title, while a gathered one without an interval still gets its line.
    if (insight.comparison.gathered) {
        comparedLines(lines, insight, QStringLiteral("CONFRONTO CON IL PERIODO PRECEDENTE"),
                      insight.comparison.previous);
        comparedLines(lines, insight,
                      QStringLiteral("CONFRONTO CON LO STESSO PERIODO DELL'ANNO PRIMA"),
                      insight.comparison.yearBefore);
    }
    if (insight.themes.gathered) {
        themeLines(lines, QStringLiteral("COSA NON VA (TEMI DEI DETRATTORI):"),
                   insight.themes.detractors);
        themeLines(lines, QStringLiteral("COSA APPREZZANO (TEMI DEI PROMOTORI):"),
                   insight.themes.promoters);
    }
    return lines;
}

}  // namespace Summary
