/*
 * Tests folder resolution against a fixed set of folders that the lambda reports as existing.
 * Tests displayPath's home abbreviation and isExistingDirectory against a real temporary folder
 * holding a file and a link. Also tests the preferences' round trips through MemoryDefaults and
 * the sort order's names and labels.
 */
#include "core/notes/NotesLocation.hpp"

#include "core/notes/NotesPreferences.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

namespace kelo {
namespace {

using namespace std::string_literals;

const std::string defaultFolder = "/data/Kelo/Notes";
const std::string home = "/home/ana";

NotesFolder resolve(std::optional<std::string> choice) {
    // Only these three paths exist for resolve, so "/srv/sumiu" is rejected while "/srv/notas" is
    // kept.
    const std::set<std::string> folders = {"/home/ana", "/home/ana/Notas", "/srv/notas"};
    return NotesLocation::resolve(choice, defaultFolder, home,
                                  [&](const std::string& path) { return folders.contains(path); });
}

TEST(NotesLocationTest, Resolve) {
    const NotesFolder fallback{defaultFolder, false, std::nullopt};
    const NotesFolder rejected{defaultFolder, false, "a pasta escolhida não existe mais; usando a padrão"};
    // "~Notas" is rejected because only "~" and "~/" are expanded, which leaves a relative path.
    // The "s" suffix keeps the embedded NUL inside the std::string instead of ending the literal
    // there.
    const std::vector<std::pair<std::optional<std::string>, NotesFolder>> cases = {
        {std::nullopt, fallback},
        {"", fallback},
        {" \n\t", fallback},
        {"~", {"/home/ana", true, std::nullopt}},
        {"~/Notas", {"/home/ana/Notas", true, std::nullopt}},
        {"  /srv/notas\n", {"/srv/notas", true, std::nullopt}},
        {"notas", rejected},
        {"~Notas", rejected},
        {"/srv/sumiu", rejected},
        {"/srv/notas\0/x"s, rejected},
    };
    for (const auto& [choice, expected] : cases) EXPECT_EQ(resolve(choice), expected) << choice.value_or("<none>");
    EXPECT_EQ(NotesLocation::defaultPath("/home/ana/.local/share"), "/home/ana/.local/share/Kelo/Notes");
}

TEST(NotesLocationTest, DisplayPath) {
    EXPECT_EQ(NotesLocation::displayPath("/home/ana/Documents/Notas", "/home/ana"), "~/Documents/Notas");
    EXPECT_EQ(NotesLocation::displayPath("/home/ana", "/home/ana"), "~");
    // A trailing slash on the home path still matches the home at the start of the path.
    EXPECT_EQ(NotesLocation::displayPath("/home/ana/x", "/home/ana/"), "~/x");
    EXPECT_EQ(NotesLocation::displayPath("/srv/notas", "/home/ana"), "/srv/notas");
    // Only a whole folder name is the home folder.
    EXPECT_EQ(NotesLocation::displayPath("/home/anabela/Notas", "/home/ana"), "/home/anabela/Notas");
    // An empty home abbreviates nothing.
    EXPECT_EQ(NotesLocation::displayPath("/x", ""), "/x");
}

TEST(NotesLocationTest, IsExistingDirectory) {
    // The process id in the name keeps concurrent test runs from sharing the folder.
    const auto dir = std::filesystem::temp_directory_path() / ("kelo-notes-location-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "arquivo") << "x";
    // The link points at the folder itself. It is true only because stat follows links.
    std::filesystem::create_directory_symlink(dir, dir / "atalho");
    EXPECT_TRUE(NotesLocation::isExistingDirectory(dir.string()));
    EXPECT_TRUE(NotesLocation::isExistingDirectory((dir / "atalho").string()));
    EXPECT_FALSE(NotesLocation::isExistingDirectory((dir / "arquivo").string()));
    EXPECT_FALSE(NotesLocation::isExistingDirectory((dir / "sumiu").string()));
    // EXPECT failures do not abort the test, so this cleanup still runs when a check fails.
    std::filesystem::remove_all(dir);
}

TEST(NotesPreferencesTest, ReadsAndStoresTheThreeSettings) {
    MemoryDefaults defaults;
    EXPECT_EQ(NotesPreferences::sortOrder(defaults), NoteSortOrder::modifiedNewestFirst);
    EXPECT_FALSE(NotesPreferences::monospaced(defaults));
    EXPECT_EQ(NotesPreferences::folderChoice(defaults), std::nullopt);

    // A value other than the exact enum name is ignored, so the order stays at the default.
    defaults.set("kelo.notes.sort", "title");
    EXPECT_EQ(NotesPreferences::sortOrder(defaults), NoteSortOrder::modifiedNewestFirst);
    NotesPreferences::storeSortOrder(defaults, NoteSortOrder::titleAscending);
    // The order is stored as its enum name, the same text sortOrder compares against.
    EXPECT_EQ(defaults.string("kelo.notes.sort"), "titleAscending");
    EXPECT_EQ(NotesPreferences::sortOrder(defaults), NoteSortOrder::titleAscending);

    NotesPreferences::storeMonospaced(defaults, true);
    // Monospaced is stored as a boolean value, not as text.
    EXPECT_EQ(defaults.object("kelo.notes.monospaced"), DefaultsValue(true));
    EXPECT_TRUE(NotesPreferences::monospaced(defaults));

    NotesPreferences::storeFolderChoice(defaults, "~/Notas");
    EXPECT_EQ(NotesPreferences::folderChoice(defaults), "~/Notas");
    // Storing no choice deletes the key rather than storing an empty string.
    NotesPreferences::storeFolderChoice(defaults, std::nullopt);
    EXPECT_FALSE(defaults.contains("kelo.notes.folder"));
}

TEST(NoteSortOrderTest, NamesAndLabels) {
    // The first entry of allNoteSortOrders is the default order.
    EXPECT_EQ(allNoteSortOrders[0], NoteSortOrder::modifiedNewestFirst);
    EXPECT_EQ(label(NoteSortOrder::modifiedNewestFirst), "Mais recentes");
    EXPECT_EQ(label(NoteSortOrder::titleAscending), "Título (A\u2013Z)");
    EXPECT_EQ(noteSortOrderFromString("titleAscending"), NoteSortOrder::titleAscending);
    EXPECT_EQ(noteSortOrderFromString("modifiedNewestFirst"), NoteSortOrder::modifiedNewestFirst);
    // Names match case-sensitively, so a capitalised name gives no order.
    EXPECT_EQ(noteSortOrderFromString("TitleAscending"), std::nullopt);
}

}  // namespace
}  // namespace kelo
