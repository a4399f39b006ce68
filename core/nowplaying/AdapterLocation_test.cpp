/*
 * Checks the adapter search order with a fake probe, that relative folders are skipped, how
 * fromEnvironment reads the executable path and variables, the real file-system probe on temporary
 * files, and the adapter's command lines. The environment test sets process variables and puts
 * HOME back afterwards.
 */
#include "core/nowplaying/AdapterLocation.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

namespace kelo {
namespace {

using Entry = AdapterLocation::Entry;

// Any path not in the map answers missing; the map is moved into the lambda so the probe owns it.
AdapterLocation::Probe fakeFiles(std::map<std::string, Entry> files) {
    return [files = std::move(files)](const std::string& path) {
        const auto found = files.find(path);
        return found == files.end() ? Entry::missing : found->second;
    };
}

TEST(AdapterLocationTest, LooksBesideTheExecutableThenInTheInstallThenAtTheOverride) {
    // Aggregate order fills executableDirectory, overrideDirectory and home; installedDirectory is
    // the last field and is set separately.
    AdapterSearch search{"/home/ana/kelo/build/bin", "/opt/dev", "/home/ana"};
    search.installedDirectory = "/home/ana/kelo/build/libexec/kelo";
    using Place = AdapterLocation::Place;
    // Each case lists the paths that exist and the expected result: files and place when found, or
    // the reason and the folders searched.
    const struct {
        const char* name;
        std::map<std::string, Entry> files;
        AdapterLocation expected;
    } cases[] = {
        {"beside the executable",
         {{"/home/ana/kelo/build/bin/kelo-nowplaying-adapter", Entry::executable},
          {"/home/ana/kelo/build/libexec/kelo/kelo-nowplaying-adapter", Entry::executable},
          {"/opt/dev/kelo-nowplaying-adapter", Entry::executable}},
         AdapterLocation::found({"/home/ana/kelo/build/bin", "/home/ana/kelo/build/bin/kelo-nowplaying-adapter", ""},
                                Place::besideExecutable)},
        {"in the install",
         {{"/home/ana/kelo/build/libexec/kelo/kelo-nowplaying-adapter", Entry::executable},
          {"/opt/dev/kelo-nowplaying-adapter", Entry::executable}},
         AdapterLocation::found(
             {"/home/ana/kelo/build/libexec/kelo", "/home/ana/kelo/build/libexec/kelo/kelo-nowplaying-adapter", ""},
             Place::installed)},
        {"at the override",
         {{"/opt/dev/kelo-nowplaying-adapter", Entry::executable}},
         AdapterLocation::found({"/opt/dev", "/opt/dev/kelo-nowplaying-adapter", ""}, Place::overrideDirectory)},
        {"unusable beside, found at the override",
         {{"/home/ana/kelo/build/bin/kelo-nowplaying-adapter", Entry::notExecutable},
          {"/opt/dev/kelo-nowplaying-adapter", Entry::executable}},
         AdapterLocation::found({"/opt/dev", "/opt/dev/kelo-nowplaying-adapter", ""}, Place::overrideDirectory)},
        {"nowhere",
         {},
         AdapterLocation::missing("programa kelo-nowplaying-adapter ausente",
                                  {"~/kelo/build/bin", "~/kelo/build/libexec/kelo", "/opt/dev"})},
        {"only an unusable one",
         {{"/opt/dev/kelo-nowplaying-adapter", Entry::notExecutable}},
         AdapterLocation::missing("kelo-nowplaying-adapter sem permissão de execução (rode make build de novo)",
                                  {"~/kelo/build/bin", "~/kelo/build/libexec/kelo", "/opt/dev"})},
    };
    // The defaulted == compares every field, so kind, files, reason, searched and place must all
    // match.
    for (const auto& c : cases) EXPECT_EQ(AdapterLocation::locate(search, fakeFiles(c.files)), c.expected) << c.name;

    // The override place is named by the variable itself.
    EXPECT_EQ(AdapterLocation::placeText(Place::besideExecutable), "ao lado do executável");
    EXPECT_EQ(AdapterLocation::placeText(Place::installed), "libexec/kelo da instalação");
    EXPECT_EQ(AdapterLocation::placeText(Place::overrideDirectory), "KELO_NOWPLAYING_ADAPTER_DIR");
}

TEST(AdapterLocationTest, OnlyAbsoluteFoldersAreSearched) {
    // The probe would answer executable for both a relative and an absolute path, so only the
    // search rules decide.
    const auto probe = fakeFiles({{"build/bin/kelo-nowplaying-adapter", Entry::executable},
                                  {"/usr/bin/kelo-nowplaying-adapter", Entry::executable}});
    // The relative override is skipped before probing, so searched is empty.
    EXPECT_EQ(AdapterLocation::locate(AdapterSearch{std::nullopt, "build/bin", "/home/ana"}, probe),
              AdapterLocation::missing("programa kelo-nowplaying-adapter ausente", {}));
    // A folder with a trailing slash is kept as given, the program path gets no double slash, and
    // place takes its default.
    EXPECT_EQ(AdapterLocation::locate(AdapterSearch{"/usr/bin/", std::nullopt, ""}, probe),
              AdapterLocation::found({"/usr/bin/", "/usr/bin/kelo-nowplaying-adapter", ""}));
    // The fourth field sets a relative installed folder, which is skipped like any relative one.
    EXPECT_EQ(AdapterLocation::locate(AdapterSearch{std::nullopt, std::nullopt, "", "libexec/kelo"},
                                      fakeFiles({{"libexec/kelo/kelo-nowplaying-adapter", Entry::executable}})),
              AdapterLocation::missing("programa kelo-nowplaying-adapter ausente", {}));
}

TEST(AdapterLocationTest, SearchFromTheEnvironment) {
    // HOME is saved so it can be restored after the test overwrites it.
    const char* savedHome = std::getenv("HOME");
    const std::string home = savedHome ? savedHome : "";
    ::setenv("KELO_NOWPLAYING_ADAPTER_DIR", "/opt/dev", 1);
    ::setenv("HOME", "/home/ana", 1);
    // With no helper argument, installedDirectory stays unset, matching the three-field
    // expectation.
    auto search = AdapterSearch::fromEnvironment("/home/ana/kelo/build/bin/kelo");
    EXPECT_EQ(search, (AdapterSearch{"/home/ana/kelo/build/bin", "/opt/dev", "/home/ana"}));
    ::setenv("KELO_NOWPLAYING_ADAPTER_DIR", "", 1);
    // An executable at the root gives "/" as its folder.
    search = AdapterSearch::fromEnvironment("/kelo");
    EXPECT_EQ(search, (AdapterSearch{"/", std::nullopt, "/home/ana"}));
    ::unsetenv("KELO_NOWPLAYING_ADAPTER_DIR");
    // An empty path has no slash, so no executable folder.
    EXPECT_EQ(AdapterSearch::fromEnvironment("").executableDirectory, std::nullopt);

    // The install's helper folder follows the executable, wherever the tree was put.
    const struct {
        const char* executable;
        const char* helpers;
        std::optional<std::string> expected;
    } installs[] = {
        {"/usr/bin/kelo", "../libexec/kelo", "/usr/libexec/kelo"},
        {"/home/ana/Área de trabalho/pré fixo/bin/kelo", "../libexec/kelo",
         "/home/ana/Área de trabalho/pré fixo/libexec/kelo"},
        {"/kelo", "../libexec/kelo", "/libexec/kelo"},
        {"/usr/bin/kelo", "/usr/lib/kelo/", "/usr/lib/kelo"},  // an absolute libexec folder stays put
        {"/usr/bin/kelo", "", std::nullopt},
        {"kelo", "../libexec/kelo", std::nullopt},
    };
    // "/kelo" with "../libexec/kelo" gives "/libexec/kelo", since ".." at the root stays at the
    // root.
    for (const auto& i : installs) {
        EXPECT_EQ(AdapterSearch::fromEnvironment(i.executable, i.helpers).installedDirectory, i.expected)
            << i.executable << " " << i.helpers;
    }
    // Restores HOME only when it was set at the start.
    if (savedHome) ::setenv("HOME", home.c_str(), 1);
}

TEST(AdapterLocationTest, ProbesTheFileSystem) {
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent runs from sharing a folder.
    const fs::path folder = fs::temp_directory_path() / ("kelo-adapter-" + std::to_string(::getpid()));
    fs::create_directories(folder / "dir");
    // The temporary stream closes at the end of the statement, so the file is complete before its
    // permissions change.
    std::ofstream(folder / "program") << "#!/bin/sh\n";
    std::ofstream(folder / "plain") << "text";
    // program gets owner execute; plain gets only read and write.
    fs::permissions(folder / "program", fs::perms::owner_all);
    fs::permissions(folder / "plain", fs::perms::owner_read | fs::perms::owner_write);
    // The link checks that the probe follows links to the target.
    fs::create_symlink(folder / "program", folder / "link");
    EXPECT_EQ(AdapterLocation::probeFileSystem((folder / "program").string()), Entry::executable);
    EXPECT_EQ(AdapterLocation::probeFileSystem((folder / "link").string()), Entry::executable);
    EXPECT_EQ(AdapterLocation::probeFileSystem((folder / "plain").string()), Entry::notExecutable);
    // A directory is not a regular file, so it counts as not executable whatever its permission
    // bits.
    EXPECT_EQ(AdapterLocation::probeFileSystem((folder / "dir").string()), Entry::notExecutable);
    EXPECT_EQ(AdapterLocation::probeFileSystem((folder / "none").string()), Entry::missing);

    // Renamed to the program name so locate finds it in the folder given as the executable's.
    fs::rename(folder / "program", folder / "kelo-nowplaying-adapter");
    // This locate overload uses the real file-system probe.
    const auto location = AdapterLocation::locate(AdapterSearch{folder.string(), std::nullopt, ""});
    EXPECT_TRUE(location.isFound());
    EXPECT_EQ(location.files.script, (folder / "kelo-nowplaying-adapter").string());

    // An installed tree: kelo in bin, the adapter in libexec/kelo.
    const fs::path prefix = folder / "pré fixo";
    // The prefix holds a space and non-ASCII letters to check that paths pass through unchanged.
    fs::create_directories(prefix / "bin");
    fs::create_directories(prefix / "libexec" / "kelo");
    // After the move the bin folder holds no adapter, so only the installed folder can match.
    fs::rename(folder / "kelo-nowplaying-adapter", prefix / "libexec" / "kelo" / "kelo-nowplaying-adapter");
    // The kelo executable need not exist; fromEnvironment uses only the path text.
    const auto installed =
        AdapterLocation::locate(AdapterSearch::fromEnvironment((prefix / "bin" / "kelo").string(), "../libexec/kelo"));
    EXPECT_EQ(installed.place, AdapterLocation::Place::installed);
    EXPECT_EQ(installed.files.script, (prefix / "libexec" / "kelo" / "kelo-nowplaying-adapter").string());
    // Removes the whole temporary tree, the installed layout included.
    fs::remove_all(folder);
}

TEST(AdapterCommandTest, CommandLines) {
    // An empty framework means arguments equal the given words.
    const AdapterFiles files{"/home/ana/kelo/build/bin", "/home/ana/kelo/build/bin/kelo-nowplaying-adapter", ""};
    EXPECT_EQ(AdapterCommand::executable(files), files.script);
    EXPECT_EQ(AdapterCommand::arguments(files, AdapterCommand::stream()),
              (std::vector<std::string>{"stream", "--micros", "--debounce=150"}));
    EXPECT_EQ(AdapterCommand::arguments(files, AdapterCommand::get()),
              (std::vector<std::string>{"get", "--micros", "--no-artwork"}));
    EXPECT_EQ(AdapterCommand::send(4), (std::vector<std::string>{"send", "4"}));
    // With a home given, the script path is shown starting with "~".
    EXPECT_EQ(AdapterCommand::commandText(files, AdapterCommand::stream(), "/home/ana"),
              "~/kelo/build/bin/kelo-nowplaying-adapter stream --micros --debounce=150");
    // With an empty home the path is shown in full.
    EXPECT_EQ(AdapterCommand::commandText(files, AdapterCommand::send(1), ""),
              "/home/ana/kelo/build/bin/kelo-nowplaying-adapter send 1");
}

}  // namespace
}  // namespace kelo
