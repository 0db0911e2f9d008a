#pragma once

#include <QStringList>

// The NPS, the comparison and the themes of a summary as lines of text, for the printed summary
// and the report that makes itself.
namespace Summary {

struct Insight;

// Captions padded to `captionWidth`, as the segment lines above them.
QStringList npsReportLines(const Insight& insight, int captionWidth);

// "NPS: +23 ± 6 punti (7 voti, ogni scheda)"; "NPS: n.d." without whole scores.
QString npsLine(const Insight& insight);

}  // namespace Summary
