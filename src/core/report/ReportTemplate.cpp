/*
 * Turns a template held as data into pages of placed items. Both forms of prepare() end in
 * layOut(), which measures the bands, has Pagination divide them into pieces, and fills each page
 * with the page objects first and then with whatever part of each band object lies in the page's
 * pieces. The result is kept in m_prepared and replaced by the next run, so a reference returned
 * earlier then shows the new pages.
 */
#include "core/report/ReportTemplate.h"

#include <cmath>
#include <limits>

#include "core/Progress.h"
#include "core/report/Pagination.h"
#include "core/rules/Formats.h"

namespace {

// Slack in millimetres for rounding: a shape no taller than this is dropped, and a line that just
// fits is not lost.
constexpr double kEps = 1e-6;
constexpr double kMmPerPoint = 25.4 / 72.0;
const QString kDateExpression = QStringLiteral("[DATE]");

// The part of [top, bottom] inside [from, to], or an empty range.
bool clip(double top, double bottom, double from, double to, double* clippedTop,
          double* clippedBottom) {
    *clippedTop = std::max(top, from);
    *clippedBottom = std::min(bottom, to);
    return *clippedBottom - *clippedTop > kEps;
}

// Where the lines of a text object stand in its band; one line fills the object.
Pagination::TextRows textRows(const ReportObject& object) {
    // A lone line takes the object's whole height as its pitch, whatever its font size.
    const bool single = object.lines.size() <= 1;
    return {object.rect.top(), single ? object.rect.height() : object.pitch(),
            object.visibleLineCount()};
}

// Adds what of `object` falls within [from, to) of its band to `page`, moved down by `shift`.
void emitObject(PreparedPage& page, const ReportObject& object, double from, double to,
                double shift) {
    const QRectF& r = object.rect;
    double top = 0;
    double bottom = 0;
    PreparedItem shape;
    shape.objectName = object.name;
    shape.fill = object.fill;
    shape.outline = object.outline;
    switch (object.kind) {
        case ReportObject::Kind::Box:
        case ReportObject::Kind::VerticalLine:
            // A box from 10 to 50 mm, asked for from 30 to 100 with shift -30, comes out at 0 and
            // 20 mm tall; the rest belongs to another piece.
            if (!clip(r.top(), r.bottom(), from, to, &top, &bottom)) return;
            shape.kind = object.kind == ReportObject::Kind::Box ? PreparedItem::Kind::Box
                                                                : PreparedItem::Kind::Line;
            shape.rect = QRectF(r.left(), top + shift, r.width(), bottom - top);
            page.items.append(shape);
            return;
        case ReportObject::Kind::Text:
            break;
    }
    // The background is an item of its own, ahead of the text, and may be cut at any height, while
    // the text goes by line numbers.
    if ((!object.fill.isEmpty() || object.outline) &&
        clip(r.top(), r.bottom(), from, to, &top, &bottom)) {
        shape.kind = PreparedItem::Kind::Box;
        shape.rect = QRectF(r.left(), top + shift, r.width(), bottom - top);
        page.items.append(shape);
    }
    const auto [first, last] = Pagination::linesIn(textRows(object), from, to);
    // No line belongs to this piece; leaving here also keeps lines[first] from being read out of
    // range.
    if (first >= last) return;
    if (object.lines.size() <= 1) {
        if (object.lines[first].isEmpty()) return;
        PreparedItem& text = page.items.emplace_back();
        text.kind = PreparedItem::Kind::Text;
        text.objectName = object.name;
        text.rect = r.translated(0, shift);
        text.style = object.style;
        text.text = object.lines[first];
        return;
    }
    // The block takes the whole list, which Qt shares rather than copies, and marks its own part
    // with first and count. The rectangle stays in band coordinates, with the shift beside it.
    PreparedLines& block = page.lineBlocks.emplace_back();
    block.objectName = object.name;
    block.style = object.style;
    block.lines = object.lines;
    block.first = first;
    block.count = last - first;
    block.pitch = object.pitch();
    block.objectRect = r;
    block.shift = shift;
}

// Works on a copy, so the template keeps its "[DATE]" and can be prepared again for another day.
ReportObject evaluated(const ReportObject& object, const QString& date) {
    if (!object.evaluatesDate) return object;
    ReportObject copy = object;
    for (QString& line : copy.lines) line.replace(kDateExpression, date);
    return copy;
}

Pagination::BandExtent extentOf(const ReportBand& band) {
    Pagination::BandExtent extent;
    extent.height = band.heightMm;
    extent.canBreak = band.canBreak;
    for (const ReportObject& object : band.objects) {
        if (object.kind == ReportObject::Kind::Text) extent.rows.append(textRows(object));
    }
    return extent;
}

}  // namespace

// Empty parts are kept: an empty text gives one empty line, not none. Dropping the "\r" lets
// Windows line ends through.
void ReportObject::setText(const QString& text) {
    lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    }
}

double ReportObject::pitch() const {
    if (linePitch > 0) return linePitch;
    // At 10 points: 10 × 0.3528 × 1.2, about 4.23 mm.
    return style.pointSize * kMmPerPoint * 1.2;
}

int ReportObject::visibleLineCount() const {
    if (lines.size() <= 1) return int(lines.size());
    // Without the slack, a height of exactly three pitches could divide to just under 3 and lose
    // its last line.
    const int fitting = int(std::floor(rect.height() / pitch() + kEps));
    return std::clamp(fitting, 0, int(lines.size()));
}

// Page objects come before bands, and the first match wins. The pointer reaches into the
// template's own lists, so it must not be kept while they grow or shrink.
ReportObject* ReportTemplate::findObject(const QString& objectName) {
    for (ReportObject& object : pageObjects) {
        if (object.name == objectName) return &object;
    }
    for (ReportBand& band : bands) {
        for (ReportObject& object : band.objects) {
            if (object.name == objectName) return &object;
        }
    }
    return nullptr;
}

ReportBand* ReportTemplate::findBand(const QString& bandName) {
    for (ReportBand& band : bands) {
        if (band.name == bandName) return &band;
    }
    return nullptr;
}

const PreparedReport& ReportTemplate::prepare(const QDate& today) {
    // Without a progress nothing can cancel, so the result needs no look.
    layOut(today, nullptr);
    return m_prepared;
}

bool ReportTemplate::prepare(const QDate& today, Progress& progress) {
    return layOut(today, &progress);
}

bool ReportTemplate::layOut(const QDate& today, Progress* progress) {
    const QString date = Formats::date(today);
    m_prepared = PreparedReport{name, page, {}};
    constexpr double kAll = std::numeric_limits<double>::max();

    // Limits this wide clip nothing, and a shift of 0 leaves the objects where the template puts
    // them.
    auto pageItems = [&] {
        PreparedPage prepared;
        for (const ReportObject& object : pageObjects) {
            emitObject(prepared, evaluated(object, date), -kAll, kAll, 0);
        }
        return prepared;
    };

    // A template without bands still gives one page.
    if (bands.isEmpty()) {
        m_prepared.pages.append(pageItems());
        return true;
    }
    QList<Pagination::BandExtent> extents;
    for (const ReportBand& band : bands) extents.append(extentOf(band));
    const auto layout = Pagination::paginate(extents, page.printable().height());
    QList<ReportObject> bandObjects;  // evaluated once, not once a page
    // Band b owns the objects from firstObject[b] up to firstObject[b + 1]: bands of 2, 0 and 3
    // objects give 0, 2, 2, 5. The last entry, added after the loop, closes the last band.
    QList<qsizetype> firstObject;
    for (const ReportBand& band : bands) {
        firstObject.append(bandObjects.size());
        for (const ReportObject& object : band.objects) bandObjects.append(evaluated(object, date));
    }
    firstObject.append(bandObjects.size());
    m_prepared.pages.reserve(layout.size());
    for (qsizetype p = 0; p < layout.size(); ++p) {
        PreparedPage prepared = pageItems();
        for (const Pagination::Piece& piece : layout[p]) {
            for (qsizetype o = firstObject[piece.band]; o < firstObject[piece.band + 1]; ++o) {
                emitObject(prepared, bandObjects[o], piece.from, piece.to,
                           piece.pageY - piece.from);
            }
        }
        m_prepared.pages.append(std::move(prepared));
        // Asked once the page is in the list, so p + 1 counts finished pages. A cancel drops them
        // all, leaving no partial report.
        if (progress && !progress->advance(p + 1, layout.size())) {
            m_prepared.pages.clear();
            return false;
        }
    }
    return true;
}
