#include "SummaryHook.h"

// Empty until the indices code is merged: then `build` gets a function that runs the summary
// building for a request, and `openScreen` one that sets the interval screen of the kind up
// with the request and opens its summary screen.
SummaryHook::BuildFn SummaryHook::build = nullptr;
SummaryHook::OpenScreenFn SummaryHook::openScreen = nullptr;
