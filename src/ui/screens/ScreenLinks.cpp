/*
 * Keeps one pointer to the registry, without owning it; setLinks must run before links().
 */
#include "ui/screens/ScreenLinks.h"

#include <QtGlobal>

namespace {
ScreenLinks* gLinks = nullptr;
}  // namespace

ScreenLinks& links() {
    Q_ASSERT(gLinks);
    return *gLinks;
}

void setLinks(ScreenLinks* registry) {
    gLinks = registry;
}
