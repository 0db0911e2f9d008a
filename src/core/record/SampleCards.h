#pragma once

#include <QtGlobal>

#include "core/record/SchedaSondaggio.h"

// Plausible survey cards for test archives and benchmarks. The card of an index is always the
// same, on every machine, so a generated archive can be checked card by card.
//
// The cards are written as the register writes them: consistent survey date and time between
// 2019 and 2026, scores 0 to 10, Italian names and products with accented letters and the euro
// sign, optional fields sometimes empty, recontact flag "Sì" or "No".
TSchedaSondaggio sampleCard(quint64 index);
