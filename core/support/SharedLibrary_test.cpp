/*
 * Checks the on-demand loader against libc: found functions are callable, a library that did not
 * open reports its name and finds nothing, the first missing symbol stays in the error after later
 * lookups succeed, and KELO_OPEN_LIBRARY fills every function or sets an error that starts with
 * the label.
 */
#include "core/support/SharedLibrary.hpp"

#include <cstring>
#include <gtest/gtest.h>

// Declared for its type only: no library has it.
extern "C" int kelo_nao_existe(int);

namespace kelo {
namespace {

// The list expands to one member per name in CLibrary and one lookup per name below.
#define KELO_TEST_C_FUNCTIONS(F) F(strlen) F(strncmp)

struct CLibrary {
    KELO_LIBRARY_FUNCTIONS(KELO_TEST_C_FUNCTIONS)
    std::string error;
};

TEST(SharedLibraryTest, FunctionsOfAnOpenedLibraryWork) {
    SharedLibrary library("libc.so.6");
    ASSERT_TRUE(library.isOpen()) << library.error();
    CLibrary api;
    bool found = true;
    // find is the left operand of &&, so every function is looked up even after one has failed.
    KELO_TEST_C_FUNCTIONS(KELO_FIND_LIBRARY_FUNCTION)
    ASSERT_TRUE(found) << library.error();
    EXPECT_EQ(api.strlen("Kelo"), 4u);
    EXPECT_EQ(api.strncmp("ilha", "ilhota", 3), 0);
    EXPECT_EQ(library.error(), "");
}

TEST(SharedLibraryTest, WhatIsMissingIsToldAndNothingIsCalled) {
    SharedLibrary absent("libkelo-nao-existe.so.0");
    EXPECT_FALSE(absent.isOpen());
    EXPECT_NE(absent.error().find("libkelo-nao-existe.so.0"), std::string::npos) << absent.error();
    decltype(&std::strlen) length = nullptr;
    // A library that never opened gives null without calling dlsym, and find still overwrites the
    // pointer.
    EXPECT_FALSE(absent.find(length, "strlen"));
    EXPECT_EQ(length, nullptr);

    // The first function not found is the one the error names; later ones still resolve.
    SharedLibrary c("libc.so.6");
    decltype(&std::strlen) missing = nullptr;
    EXPECT_FALSE(c.find(missing, "kelo_nao_existe"));
    EXPECT_EQ(missing, nullptr);
    EXPECT_NE(c.error().find("kelo_nao_existe"), std::string::npos) << c.error();
    EXPECT_TRUE(c.find(length, "strlen"));
    // The later success leaves the error naming the first miss.
    EXPECT_NE(c.error().find("kelo_nao_existe"), std::string::npos) << c.error();
}

TEST(SharedLibraryTest, AnOpenedLibraryHasAllItsFunctionsOrSaysWhichIsMissing) {
    const CLibrary c = KELO_OPEN_LIBRARY(CLibrary, KELO_TEST_C_FUNCTIONS, "libc.so.6", "libc");
    EXPECT_EQ(c.error, "");
    ASSERT_NE(c.strlen, nullptr);
    EXPECT_EQ(c.strlen("ilha"), 4u);

    const CLibrary absent = KELO_OPEN_LIBRARY(CLibrary, KELO_TEST_C_FUNCTIONS, "libkelo-nao-existe.so.0", "libkelo");
    // rfind from position 0 tests whether the error begins with the label text.
    EXPECT_EQ(absent.error.rfind("libkelo indisponível: ", 0), 0u) << absent.error;
    EXPECT_NE(absent.error.find("libkelo-nao-existe.so.0"), std::string::npos) << absent.error;
    // find assigned null to each member when the library did not open.
    EXPECT_EQ(absent.strlen, nullptr);

    // A library without one of the functions is as good as none.
#define KELO_TEST_MISSING_FUNCTIONS(F) F(strlen) F(kelo_nao_existe)
    struct Partial {
        KELO_LIBRARY_FUNCTIONS(KELO_TEST_MISSING_FUNCTIONS)
        std::string error;
    };
    const Partial partial = KELO_OPEN_LIBRARY(Partial, KELO_TEST_MISSING_FUNCTIONS, "libc.so.6", "libc");
    // The error is set even though strlen itself was found.
    EXPECT_NE(partial.error.find("kelo_nao_existe"), std::string::npos) << partial.error;
#undef KELO_TEST_MISSING_FUNCTIONS
}

}  // namespace
}  // namespace kelo
