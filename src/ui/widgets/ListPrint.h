#pragma once

#include <QString>
#include <QStringList>

#include "core/report/ListReport.h"

class QWidget;

// The print button of the find and recontact screens: prints `lines` under `title` at once,
// also when there are none (ListReport::kTitoloTrovaChiamate, ListReport::kTitoloRicontatta).
// True when the pages went to the printer.
bool printList(QWidget* parent, const QString& title, const QStringList& lines);

// The print button of the two summary screens: warns and stops on an empty summary, asks for
// confirmation, then prints the lines and the closing interval, count and average under
// "Indice di Gradimento " and the subject. With an `insight`, its segment figures follow the
// closing lines and its charts take a page after the list. When the building stopped
// (`complete` false) only the list and its closing lines print, followed by the notice that the
// archive could not be read to the end. True when the pages went to the printer.
bool printSummary(QWidget* parent, const QString& subjectLabel, const QStringList& lines,
                  const QString& interval, const QString& average,
                  const Summary::Insight* insight = nullptr, bool complete = true);
