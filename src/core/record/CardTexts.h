#pragma once

#include <QString>
#include <array>

#include "core/record/SchedaSondaggio.h"

// The texts of a card's fields as an entry screen holds them, indexed by Campo.
using CardTexts = std::array<QString, kCampoCount>;

// Every text through PutField into its field of an empty record.
TSchedaSondaggio recordFromTexts(const CardTexts& texts);
