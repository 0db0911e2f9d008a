#include "core/report/TextCut.h"

#include <QList>
#include <QTextBoundaryFinder>

namespace TextCut {

qsizetype fittingLength(const QString& text, double width,
                        const std::function<double(QStringView)>& advance) {
    constexpr double kEps = 1e-9;
    if (advance(text) <= width + kEps) return text.size();
    QList<qsizetype> bounds;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
        bounds.append(at);
    }
    // Advances grow with the length, so the longest fitting start is found by halving.
    qsizetype lo = 0;  // bounds[lo - 1] fits (0: only the empty start is known to fit)
    qsizetype hi = bounds.size();
    while (lo < hi) {
        const qsizetype mid = (lo + hi + 1) / 2;
        if (advance(QStringView(text).left(bounds[mid - 1])) <= width + kEps) {
            lo = mid;
        } else {
            hi = mid - 1;
        }
    }
    return lo == 0 ? 0 : bounds[lo - 1];
}

}  // namespace TextCut
