/*
 * Builds the printed list of a summary: the page template, its titles and its closing lines.
 * makeTemplate sets up a title bar, a body with one text object and a closing bar; fill then finds
 * the objects by name, puts in the title and the lines and stretches the body to fit. The names in
 * both functions must therefore stay the same. summaryLines adds the totals under the list, in the
 * form of lines that fill accepts.
 */
#include "core/report/ListReport.h"

#include "core/record/TextRules.h"
#include "core/summary/InsightText.h"
#include "core/summary/SummaryBuilder.h"

namespace ListReport {

namespace {

// The captions of the closing lines share one width so that their values line up.
constexpr int kCaptionWidth = 27;

ReportObject bar(const QString& name, QRectF rect, double pointSize, const QString& content) {
    ReportObject object;
    object.kind = ReportObject::Kind::Text;
    object.name = name;
    object.rect = rect;
    object.fill = QStringLiteral("slategray");
    object.style.family = QStringLiteral("Verdana");
    object.style.pointSize = pointSize;
    object.style.bold = true;
    object.style.color = QStringLiteral("white");
    object.style.hAlign = HAlign::Center;
    object.style.vAlign = VAlign::Center;
    object.setText(content);
    return object;
}

}  // namespace

ReportTemplate makeTemplate() {
    ReportTemplate t;
    t.name = QStringLiteral("Riepilogo");
    t.page.paper = QSizeF(210, 297);
    t.page.orientation = PageOrientation::Landscape;
    t.page.margin = 10;

    ReportBand title;
    title.name = QStringLiteral("ReportTitle");
    title.heightMm = 8;
    title.objects << bar(QStringLiteral("txtTitolo"), QRectF(2, 1, 273, 5), 9,
                         QStringLiteral("Riepilogo"));

    ReportBand body;
    body.name = QStringLiteral("MasterData");
    // This height and that of the text object below are starting values, which fill replaces
    // according to the number of lines.
    body.heightMm = 28;
    body.canBreak = true;
    ReportObject riepilogo;
    riepilogo.kind = ReportObject::Kind::Text;
    riepilogo.name = QStringLiteral("txtRiepilogo");
    riepilogo.rect = QRectF(3, 0, 273, 27);
    riepilogo.style.family = QStringLiteral("Courier New");
    riepilogo.style.pointSize = 8;
    // Captions are padded with blanks, so their values line up only if every character has the
    // same width.
    riepilogo.style.fixedPitch = true;
    // The same kLineHeight gives the pitch here and the total height in fill; if they differed,
    // the body would not match its text.
    riepilogo.linePitch = ReportUnits::toMm(kLineHeight);
    body.objects << riepilogo;

    ReportBand footer;
    footer.name = QStringLiteral("ReportSummary");
    footer.heightMm = 8;
    ReportObject pagina = bar(QStringLiteral("txtPagina"), QRectF(3, 2, 272, 5), 8,
                              QStringLiteral("Stampa eseguita in data [DATE]"));
    pagina.evaluatesDate = true;
    footer.objects << pagina;

    t.bands << title << body << footer;
    return t;
}

void fill(ReportTemplate& frxReport, const QString& title, const QStringList& lines) {
    ReportObject* titolo = frxReport.findObject(QStringLiteral("txtTitolo"));
    ReportObject* riepilogo = frxReport.findObject(QStringLiteral("txtRiepilogo"));
    ReportBand* masterData = frxReport.findBand(QStringLiteral("MasterData"));
    // Checked before the first change, so a template that lacks one of the three is left as it
    // was.
    if (!titolo || !riepilogo || !masterData) return;
    titolo->setText(title);
    riepilogo->setLines(lines);
    // Taken from the object after setLines and before the band's height, which is computed from
    // the object's.
    riepilogo->setHeight(static_cast<double>(riepilogo->lines.size()) * kLineHeight);
    masterData->setHeight(riepilogo->height() + kBodyMargin);
}

QString summaryTitle(const QString& subjectLabel) {
    return QStringLiteral("Indice di Gradimento ") + TextRules::trim(subjectLabel);
}

// With `everySubject` the label is ignored.
QString chartTitle(const QString& subjectLabel, bool everySubject) {
    const QString subject =
        everySubject ? QStringLiteral("complessivo") : TextRules::trim(subjectLabel);
    return QStringLiteral("Indice di Gradimento ") + subject +
           QStringLiteral(": distribuzione e andamento dei voti");
}

QStringList summaryLines(const QStringList& lines, const QString& interval, const QString& average,
                         const Summary::Insight* insight, bool complete) {
    auto caption = [](const char* text) {
        // Pads on the right: "MEDIA GRADIMENTO:" has 17 characters and gets 10 blanks. A caption
        // longer than kCaptionWidth would not be cut but would push its value out of line.
        return QString::fromLatin1(text).leftJustified(kCaptionWidth, QLatin1Char(' '));
    };
    QStringList all = lines;
    all << QStringLiteral("- - - - - - - - - - - - - - - -");
    all << caption("INTERVALLO SELEZIONATO:") + TextRules::trim(interval);
    // Counts the lines passed in, not `all`, which already holds the separator and the interval.
    all << caption("TOTALE VOCI IN ELENCO") + QString::number(lines.size());
    all << caption("MEDIA GRADIMENTO:") + TextRules::trim(average);
    // An incomplete list ends with the notice in place of the insight figures, even when `insight`
    // is given; the count and the average above stay. A complete list with a null `insight` ends
    // at the average.
    if (!complete)
        all << Summary::kLetturaInterrotta;
    else if (insight)
        all << insight->reportLines(kCaptionWidth)
            << Summary::npsReportLines(*insight, kCaptionWidth);
    return all;
}

}  // namespace ListReport
