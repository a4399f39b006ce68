/*
 * Checks the location classifier against a table of install paths and home folders, then the
 * label, warning and path-standardisation helpers that go with it. Each table row pairs a path and
 * a home with the location classify() must return, and the path is streamed into the failure
 * message so a broken row names itself.
 */
#include "core/app/AppLocationClassifier.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using L = AppLocation;

TEST(AppLocationClassifierTest, Table) {
    struct Case {
        const char* path;
        const char* home;
        L location;
    };
    // The later rows pin the edge cases: an empty home matches no home-based place, "/home/anabel"
    // does not count as under "/home/ana", "/applications" fails because tests are case-sensitive,
    // and "/usr/bin/../../tmp/kelo" standardises to "/tmp/kelo" before the temporary test sees it.
    const Case cases[] = {
        {"/Applications/Kelo.app", "/Users/ana", L::stable},
        {"/Users/ana/Applications/Kelo.app", "/Users/ana", L::stable},
        {"/Users/ana/Desktop/Kelo.app", "/Users/ana", L::other},
        {"/private/var/folders/x/AppTranslocation/ABC/d/Kelo.app", "/Users/ana", L::temporary},
        {"/var/folders/x/T/Kelo.app", "/Users/ana", L::temporary},
        {"/Users/ana/Library/Developer/Xcode/DerivedData/Kelo-abc/Build/Products/Debug/Kelo.app", "/Users/ana",
         L::derivedData},
        {"/Users/ana/src/kelo/build/Build/Products/Release/Kelo.app", "/Users/ana", L::buildFolder},
        // This desktop's places.
        {"/usr/bin/kelo", "/home/ana", L::stable},
        {"/usr/local/bin/kelo", "/home/ana", L::stable},
        {"/opt/kelo/kelo", "/home/ana", L::stable},
        {"/home/ana/.local/bin/kelo", "/home/ana", L::stable},
        {"/home/ana/src/kelo/build/bin/kelo", "/home/ana", L::buildFolder},
        {"/tmp/.mount_KeloXYZ/usr/bin/kelo", "/home/ana", L::temporary},
        {"/var/tmp/kelo", "/home/ana", L::temporary},
        {"/home/ana/Downloads/kelo", "/home/ana", L::other},
        // Standardised before testing; the tests are case-sensitive and textual.
        {"/home/ana//.local/./bin/../bin/kelo", "/home/ana/", L::stable},
        {"/home/ana/.local/bin/kelo", "", L::other},
        {"/home/anabel/.local/bin/kelo", "/home/ana", L::other},
        {"/applications/Kelo.app", "/Users/ana", L::other},
        {"/usr/bin/../../tmp/kelo", "/home/ana", L::temporary},
    };
    for (const auto& c : cases) { EXPECT_EQ(AppLocationClassifier::classify(c.path, c.home), c.location) << c.path; }
}

TEST(AppLocationClassifierTest, LabelsAndWarnings) {
    EXPECT_EQ(label(L::buildFolder), "pasta de build do projeto");
    EXPECT_EQ(warning(L::stable), std::nullopt);
    // The derived-data and build-folder locations share one warning text, so changing one changes
    // both.
    EXPECT_EQ(warning(L::derivedData), warning(L::buildFolder));
    EXPECT_EQ(*warning(L::buildFolder),
              "Atenção: este Kelo roda de uma pasta de build, que muda a cada compilação; o \"Abrir no login\" "
              "apontaria para ela. Use a cópia em ~/.local/bin/kelo.");
    EXPECT_EQ(*warning(L::temporary),
              "Atenção: este Kelo roda de um local temporário (/tmp ou /var/tmp). Mova o app para "
              "~/.local/bin/kelo e abra de lá.");
    EXPECT_EQ(*warning(L::other),
              "Este Kelo não está em ~/.local/bin nem em /usr/bin. Para o \"Abrir no login\" ficar estável, use "
              "~/.local/bin/kelo.");
    // ".." above the root stays at "/": "/a/b" goes to "/a", then "/", then stays "/", so the
    // result is "/c" with the trailing "/" dropped.
    EXPECT_EQ(AppLocationClassifier::standardizedPath("/a/b/../../../c/"), "/c");
    // In a relative path, ".." is left as written even when a component before it could cancel it.
    EXPECT_EQ(AppLocationClassifier::standardizedPath("a/../b"), "a/../b");  // relative ".." stays
}

}  // namespace
}  // namespace kelo
