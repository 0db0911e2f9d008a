#pragma once

#include <QString>

#include "core/report/PreparedReport.h"
#include "core/summary/SummaryInsight.h"

// The page of a printed summary that follows its list: the segment figures, the bars of the
// score distribution and the line of the average per period, drawn as boxes, lines and texts
// so that every value printed is also text on the page.
namespace InsightReport {

// Names of the page's texts, for whoever reads the page back.
inline const QString kTitolo = QStringLiteral("txtTitoloGrafici");
inline const QString kSegmenti = QStringLiteral("txtSegmenti");
inline const QString kNps = QStringLiteral("txtNps");  // the NPS, its margin, whom it counts
inline const QString kValoreBarra = QStringLiteral("txtValoreBarra");  // the count over a bar
inline const QString kVoto = QStringLiteral("txtVoto");                // the score under a bar
inline const QString kValorePunto = QStringLiteral("txtValorePunto");  // the average over a point
inline const QString kPeriodo = QStringLiteral("txtPeriodo");          // a period under the axis
inline const QString kBarra = QStringLiteral("shpBarra");
inline const QString kAndamento = QStringLiteral("linAndamento");

// The page for `page` (its printable area), under the title bar `title`.
PreparedPage chartPage(const Summary::Insight& insight, const QString& title,
                       const PageSetup& page);

}  // namespace InsightReport
