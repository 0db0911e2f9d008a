#pragma once

#include "Operations.h"

namespace Operations {

// Saves from one desk while another deletes cards of an archive on a server: the longest
// save (and the deletions' median as the reference).
Result savesDuringDeletions(const Context& c);
// The same while another erases the customer of the first card.
Result savesDuringErasure(const Context& c);

}  // namespace Operations
