#pragma once

#include <QList>
#include <utility>

// Places report bands one under the other on pages, splitting a band that does not fit
// between the lines of its texts. Pure arithmetic over heights in millimetres.
namespace Pagination {

// The lines of one text object inside its band: `count` lines of height `pitch` from `top`.
struct TextRows {
    double top = 0;
    double pitch = 0;
    int count = 0;
};

struct BandExtent {
    double height = 0;
    bool canBreak = false;  // may continue on the next page; else it moves there whole
    QList<TextRows> rows;
};

// The part [from, to) of band `band`, in the band's own coordinates, placed at `pageY`.
struct Piece {
    int band = 0;
    double from = 0;
    double to = 0;
    double pageY = 0;
};

// The pages, each with the pieces it holds, top to bottom. Every band is placed once, in
// order; there is always at least one page.
QList<QList<Piece>> paginate(const QList<BandExtent>& bands, double pageHeight);

// The lowest place at or above `limit` where the band can be cut without cutting a line.
double breakPoint(const BandExtent& band, double limit);

// The lines of `rows` whose tops lie in [from, to), as the range [first, last) of their
// numbers. Line i stands at rows.top + i * rows.pitch, so the tops never fall from one line to
// the next (a text of several lines has a positive pitch) and the range is found by bisection,
// whatever the number of lines.
std::pair<int, int> linesIn(const TextRows& rows, double from, double to);

}  // namespace Pagination
