#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: printed and turned into a crash that libFuzzer
// records with the input that caused it.
#define FUZZ_REQUIRE(condition)                                                          \
    do {                                                                                 \
        if (!(condition)) {                                                              \
            std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                \
        }                                                                                \
    } while (false)
