/*
 * Drives resolve with a fixed set of existing folders, then systemFolder and describe. It checks
 * paths, sources and the Portuguese fallback reasons, which are compared as exact strings.
 */
#include "core/clipboard/ScreenCaptureLocation.hpp"

#include <gtest/gtest.h>

#include <set>

namespace kelo {
namespace {

using Source = CaptureFolderSource;

// The desktop is not in the exists set, so a fallback returns it without any existence check.
const std::string home = "/home/ana";
const std::string desktop = "/home/ana/Área de Trabalho";

TEST(ScreenCaptureLocationTest, Resolve) {
    const std::set<std::string> folders = {"/home/ana", "/home/ana/Capturas", "/media/Fotos",
                                           "/home/ana/Imagens/Screenshots"};
    // Stands in for the file system: only the four listed paths exist.
    const auto exists = [&](const std::string& path) { return folders.count(path) > 0; };
    using Opt = std::optional<std::string>;
    // Case by case: "~" expands to the home folder, which exists; padded choices are trimmed; a
    // blank choice defers to the system value. A relative or NUL-holding choice fails with the
    // missing-choice reason, even when its prefix names an existing folder.
    const struct {
        Opt choice;
        Opt system;
        CaptureFolder folder;
    } cases[] = {
        {"~", std::nullopt, {home, Source::userChoice()}},
        {"  /media/Fotos\n", "/home/ana/Capturas", {"/media/Fotos", Source::userChoice()}},
        {" \t", "~/Capturas", {"/home/ana/Capturas", Source::system()}},
        // A choice that fails never falls back to the system's folder.
        {"Pictures", "/home/ana/Capturas", {desktop, Source::fallbackDesktop("a pasta escolhida não existe mais")}},
        {"/sumiu", std::nullopt, {desktop, Source::fallbackDesktop("a pasta escolhida não existe mais")}},
        {std::string("/media/Fotos\0x", 14),
         std::nullopt,
         {desktop, Source::fallbackDesktop("a pasta escolhida não existe mais")}},
        {std::nullopt, "Capturas", {desktop, Source::fallbackDesktop("o sistema informou um caminho relativo")}},
        {std::nullopt, "/home/ana/Imagens", {desktop, Source::fallbackDesktop("a pasta do sistema não existe")}},
        {std::nullopt, "", {desktop, Source::defaultDesktop()}},
        {std::nullopt, std::nullopt, {desktop, Source::defaultDesktop()}},
    };
    // Both inputs are printed on failure so the failing case can be told apart.
    for (const auto& c : cases) {
        EXPECT_EQ(ScreenCaptureLocation::resolve(c.choice, c.system, home, desktop, exists), c.folder)
            << c.choice.value_or("-") << " | " << c.system.value_or("-");
    }
}

// none finds no folder and some finds only the Screenshots subfolder. A trailing slash still
// yields the same Screenshots path, and a blank or absent pictures folder gives nothing.
TEST(ScreenCaptureLocationTest, SystemFolderPrefersScreenshots) {
    const auto none = [](const std::string&) { return false; };
    const auto some = [](const std::string& path) { return path == "/home/ana/Imagens/Screenshots"; };
    EXPECT_EQ(ScreenCaptureLocation::systemFolder("/home/ana/Imagens", some), "/home/ana/Imagens/Screenshots");
    EXPECT_EQ(ScreenCaptureLocation::systemFolder("/home/ana/Imagens/", some), "/home/ana/Imagens/Screenshots");
    EXPECT_EQ(ScreenCaptureLocation::systemFolder("/home/ana/Imagens", none), "/home/ana/Imagens");
    EXPECT_EQ(ScreenCaptureLocation::systemFolder(" ", some), std::nullopt);
    EXPECT_EQ(ScreenCaptureLocation::systemFolder(std::nullopt, some), std::nullopt);
}

// describe replaces the home prefix with "~" only at a folder boundary, leaves other paths whole,
// and appends the source label.
TEST(ScreenCaptureLocationTest, Describe) {
    EXPECT_EQ(ScreenCaptureLocation::describe({"/home/ana/Desktop", Source::defaultDesktop()}, home),
              "~/Desktop (padrão)");
    EXPECT_EQ(ScreenCaptureLocation::describe({"/Volumes/Fotos", Source::userChoice()}, home),
              "/Volumes/Fotos (escolhida por você)");
    EXPECT_EQ(ScreenCaptureLocation::describe({"/home/ana/Imagens/Screenshots", Source::system()}, home),
              "~/Imagens/Screenshots (do sistema)");
    EXPECT_EQ(ScreenCaptureLocation::describe(
                  {"/home/ana/Desktop", Source::fallbackDesktop("a pasta do sistema não existe")}, home),
              "~/Desktop (padrão; a pasta do sistema não existe)");
    // Only a whole folder name is shortened.
    EXPECT_EQ(ScreenCaptureLocation::describe({"/home/anabela/x", Source::userChoice()}, home),
              "/home/anabela/x (escolhida por você)");
}

}  // namespace
}  // namespace kelo
