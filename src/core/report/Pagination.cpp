#include "core/report/Pagination.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Pagination {

namespace {
// Heights come from sums of converted units; this absorbs their rounding.
constexpr double kEps = 1e-6;

// The first line whose top is at or below `bound`, or rows.count when there is none.
int firstFrom(const TextRows& rows, double bound) {
    int low = 0;
    int high = std::max(rows.count, 0);
    while (low < high) {
        const int middle = low + (high - low) / 2;
        if (rows.top + middle * rows.pitch >= bound)
            high = middle;
        else
            low = middle + 1;
    }
    return low;
}

// Whether a line of the band starts in [from, to).
bool lineStartsIn(const BandExtent& band, double from, double to) {
    for (const TextRows& rows : band.rows) {
        const auto [first, last] = linesIn(rows, from, to);
        if (first < last) return true;
    }
    return false;
}
}  // namespace

std::pair<int, int> linesIn(const TextRows& rows, double from, double to) {
    const int first = firstFrom(rows, from - kEps);
    return {first, std::max(first, firstFrom(rows, to - kEps))};
}

double breakPoint(const BandExtent& band, double limit) {
    double cut = limit;
    for (const TextRows& rows : band.rows) {
        if (rows.count <= 0 || rows.pitch <= 0) continue;
        const double k = std::floor((limit - rows.top) / rows.pitch + kEps);
        if (k < 0 || k >= rows.count) continue;  // the limit misses this text's lines
        cut = std::min(cut, rows.top + k * rows.pitch);
    }
    return cut;
}

QList<QList<Piece>> paginate(const QList<BandExtent>& bands, double pageHeight) {
    QList<QList<Piece>> pages(1);
    double y = 0;
    auto newPage = [&] {
        pages.append(QList<Piece>());
        y = 0;
    };
    for (int b = 0; b < bands.size(); ++b) {
        const BandExtent& band = bands[b];
        double from = 0;
        for (;;) {
            const double left = pageHeight - y;
            const double rest = band.height - from;
            if (rest <= left + kEps) {
                pages.last().append({b, from, band.height, y});
                y += rest;
                break;
            }
            const bool atTop = y <= kEps;
            if (!band.canBreak) {
                if (!atTop) {
                    newPage();
                    continue;
                }
                // Taller than a whole page: it stands alone, cut by the page's edge.
                pages.last().append({b, from, band.height, y});
                y = pageHeight;
                break;
            }
            double cut = breakPoint(band, from + left);
            // A piece holding none of the lines still to come only pushes them down a page.
            const bool empty = !lineStartsIn(band, from, cut) &&
                               lineStartsIn(band, cut, std::numeric_limits<double>::max());
            if (cut <= from + kEps || empty) {
                if (!atTop) {
                    newPage();
                    continue;
                }
                cut = from + left;  // not even one line fits a page: cut through it
            }
            pages.last().append({b, from, cut, y});
            newPage();
            from = cut;
        }
    }
    return pages;
}

}  // namespace Pagination
