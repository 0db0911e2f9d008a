#pragma once

#include <QString>
#include <QStringList>

#include "core/report/ReportTemplate.h"
#include "core/summary/SummaryInsight.h"

// The list template shared by the find, recontact and summary screens, and what they put in.
namespace ListReport {

inline const QString kTitoloTrovaChiamate = QStringLiteral("Riepilogo sondaggi");
inline const QString kTitoloRicontatta = QStringLiteral("Riepilogo clienti da ricontattare");

inline const QString kRiepilogoVuoto =
    QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce.");
inline const QString kConfermaStampa = QStringLiteral("Si vuole stampare il presente riepilogo?");

// Height of one body line and the space under the body, in engine units.
inline constexpr double kLineHeight = 12.822;
inline constexpr double kBodyMargin = 10;

// The template "frxReport": A4 landscape; a title band, the body band `MasterData` holding
// `txtRiepilogo`, and a footer band whose "[DATE]" is the date of printing.
ReportTemplate makeTemplate();

// Title into `txtTitolo`, one body line per list line, and the heights that fit them.
void fill(ReportTemplate& frxReport, const QString& title, const QStringList& lines);

// "Indice di Gradimento " and the trimmed subject of a summary.
QString summaryTitle(const QString& subjectLabel);

// The title of a summary's page of charts: "Indice di Gradimento Caldaia: distribuzione e
// andamento dei voti", or "Indice di Gradimento complessivo: ..." for a summary of every subject
// (whose subject label only holds the dashes that stand for none).
QString chartTitle(const QString& subjectLabel, bool everySubject);

// The summary's lines followed by the separator, the interval, the count and the average,
// then the segment figures of `insight` when there is one. When the building stopped
// (`complete` false) the figures, which cover only the cards read, give way to the notice that
// says so.
QStringList summaryLines(const QStringList& lines, const QString& interval, const QString& average,
                         const Summary::Insight* insight = nullptr, bool complete = true);

}  // namespace ListReport
