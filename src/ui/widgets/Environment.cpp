/*
 * Keeps the one global set of service pointers, null until setEnv copies others in.
 */
#include "ui/widgets/Environment.h"

namespace {
Environment gEnvironment;
}  // namespace

Environment& env() {
    return gEnvironment;
}
void setEnv(const Environment& environment) {
    gEnvironment = environment;
}
