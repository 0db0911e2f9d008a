#pragma once

#include "Operations.h"

// The import of the archive export into an empty archive, as the maintenance screen's import
// and `valutiva-archive import` run it; the reference is the writing of that export, measured in
// the same run.
namespace Operations {

Result importCsv(const Context& context);
Result importXlsx(const Context& context);

}  // namespace Operations
