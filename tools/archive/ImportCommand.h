#pragma once

#include <QStringList>

#include "core/safety/SafetyContext.h"

// valutiva-archive import ARCHIVIO FILE [--prova] [--foglio NOME] [--colonna CAMPO=INTESTAZIONE]
// [--anche-presenti]: the cards of a CSV file or a workbook added to the archive of `context`,
// as the maintenance screen adds them; with --prova only the report. Exit status as main's.
int importCommand(const SafetyContext& context, const QStringList& rest);
