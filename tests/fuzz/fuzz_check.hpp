#pragma once
// The one check the fuzz targets use: a broken invariant is reported and
// aborts the run, so libFuzzer keeps the input that broke it.

#include <cstdio>
#include <cstdlib>

#define VORN_FUZZ_CHECK(condition)                                                             \
    do {                                                                                       \
        if (!(condition)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
            std::abort();                                                                      \
        }                                                                                      \
    } while (false)
