/*
 * Pins the exact text of both query scripts and checks structureProblems against small
 * hand-written scripts. The two golden texts differ only where Spotify asks for the artwork
 * address; Music's has an empty line there instead. Neither golden text has any structural
 * problem. The checker cases show each Portuguese message, its order, and that line numbers count
 * only non-empty lines.
 */
#include "core/music/PlayerQueryScripts.hpp"

#include <gtest/gtest.h>

namespace kelo {
namespace {

using Problems = std::vector<std::string>;

// A raw string compared byte for byte, so any change in query's spacing or wording fails here.
const char* const kSpotifyQuery = R"(tell application id "com.spotify.client"
    if player state is stopped then return "stopped"
    if player state is playing then
        set keloState to "playing"
    else
        set keloState to "paused"
    end if
    set keloSep to (character id 31)
    set keloTitle to ""
    set keloArtist to ""
    set keloAlbum to ""
    set keloDuration to ""
    set keloPosition to ""
    set keloTrackID to ""
    set keloArt to ""
    try
        set keloTitle to ((name of current track) as text)
        set keloArtist to ((artist of current track) as text)
        set keloAlbum to ((album of current track) as text)
        set keloDuration to ((duration of current track) as text)
    end try
    try
        set keloPosition to ((player position) as text)
    end try
    try
        set keloTrackID to ((id of current track) as text)
    end try
    try
        set keloArt to ((artwork url of current track) as text)
    end try
    return keloState & keloSep & keloTitle & keloSep & keloArtist & keloSep & keloAlbum & keloSep & keloDuration & keloSep & keloPosition & keloSep & keloTrackID & keloSep & keloArt
end tell)";

// Same as Spotify's, except an empty line replaces the artwork try, leaving keloArt as "".
const char* const kMusicQuery = R"(tell application id "com.apple.Music"
    if player state is stopped then return "stopped"
    if player state is playing then
        set keloState to "playing"
    else
        set keloState to "paused"
    end if
    set keloSep to (character id 31)
    set keloTitle to ""
    set keloArtist to ""
    set keloAlbum to ""
    set keloDuration to ""
    set keloPosition to ""
    set keloTrackID to ""
    set keloArt to ""
    try
        set keloTitle to ((name of current track) as text)
        set keloArtist to ((artist of current track) as text)
        set keloAlbum to ((album of current track) as text)
        set keloDuration to ((duration of current track) as text)
    end try
    try
        set keloPosition to ((player position) as text)
    end try
    try
        set keloTrackID to ((id of current track) as text)
    end try

    return keloState & keloSep & keloTitle & keloSep & keloArtist & keloSep & keloAlbum & keloSep & keloDuration & keloSep & keloPosition & keloSep & keloTrackID & keloSep & keloArt
end tell)";

TEST(PlayerQueryScriptsTest, GoldenTexts) {
    EXPECT_EQ(PlayerQueryScripts::query(PlayerQueryScripts::spotifyID), kSpotifyQuery);
    EXPECT_EQ(PlayerQueryScripts::query(PlayerQueryScripts::musicID), kMusicQuery);
    // Both generated queries must pass the checker with no problems.
    EXPECT_TRUE(PlayerQueryScripts::structureProblems(kSpotifyQuery).empty());
    EXPECT_TRUE(PlayerQueryScripts::structureProblems(kMusicQuery).empty());
}

TEST(PlayerQueryScriptsTest, StructureChecker) {
    struct Case {
        const char* name;
        std::string script;
        Problems expected;
    };
    const Case cases[] = {
        {"empty", "", {"vazio"}},
        {"blank lines only", "\n  \n\t\n", {"vazio"}},
        {"indentation and blank lines do not count", "\n  tell application id \"x\"\n\n\tplay\n  end tell  \n", {}},
        {"no tell, no end",
         "play\npause",
         {"primeira linha não é o tell", "última linha não é end tell", "tell/end tell: 0/0"}},
        {"unbalanced and curly quotes",
         "tell application id \"x\"\nset a1 to \"b\nset c to \u201Cd\u201D\nend tell",
         {"aspas desbalanceadas na linha 2", "aspas curvas na linha 3"}},
        {"nested tell",
         "tell application id \"x\"\ntell application \"y\"\nend tell\nend tell",
         {"tell aninhado na linha 2", "tell/end tell: 2/2"}},
        {"obsolete ASCII character, once per line",
         "tell application id \"x\"\nset sep2 to ASCII character 31\nset q to ASCII character 9\nend tell",
         {"ASCII character obsoleto", "ASCII character obsoleto"}},
        {"short variable names",
         "tell application id \"x\"\nset t to 1\nset tid to 2\nset title to 3\nreset p to 4\nset art to 5\nend tell",
         {"variável curta na linha 2", "variável curta na linha 3", "variável curta na linha 6"}},
        {"a tell as last line",
         "tell application id \"x\"\nplay\ntell application id \"y\"",
         {"última linha não é end tell", "tell/end tell: 2/0"}},
    };
    // Each message list must match exactly, including its order.
    for (const Case& c : cases) EXPECT_EQ(PlayerQueryScripts::structureProblems(c.script), c.expected) << c.name;
}

}  // namespace
}  // namespace kelo
