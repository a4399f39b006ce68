#pragma once

#include <cstdlib>
#include <gtest/gtest.h>

// Skips the current test when the X11 test main could not start an X server.
#define KELO_REQUIRE_X11()                                                                                             \
    do {                                                                                                               \
        if (const char* why = std::getenv("KELO_X11_MISSING")) GTEST_SKIP() << why;                                    \
    } while (0)
