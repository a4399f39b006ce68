/*
 * Pins the exact texts of the Safari scripts as golden strings, so any change in indent, quoting
 * or order fails a comparison. It covers the framed scripts and their time-out block, the one-line
 * window count and signed integers in focus scripts. It also covers the quoting of embedded
 * JavaScript and hosts, the shape of the read script, and the host guard plus body of each media
 * command.
 */
#include "core/nowplaying/SafariScripts.hpp"

#include "core/music/AppleScriptTimeoutGuard.hpp"
#include "core/nowplaying/AppleScriptText.hpp"
#include "core/nowplaying/JavaScriptText.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kelo {
namespace {

TEST(SafariScriptsTest, TabListScript) {
    // The indents follow the Line values in listTabsScript: 8, 12, 16, 20 and 24 spaces inside the
    // 4-space time-out line.
    const std::string expected = "tell application id \"com.apple.Safari\"\n"
                                 "    with timeout of 4 seconds\n"
                                 "        set us to (ASCII character 31)\n"
                                 "        set rs to (ASCII character 30)\n"
                                 "        set out to \"\"\n"
                                 "        repeat with w in windows\n"
                                 "            try\n"
                                 "                set wid to (id of w)\n"
                                 "                set n to (count of tabs of w)\n"
                                 "                repeat with i from 1 to n\n"
                                 "                    try\n"
                                 "                        set u to (URL of tab i of w)\n"
                                 "                        if u is not missing value then set out to out & wid & us & i "
                                 "& us & u & rs\n"
                                 "                    end try\n"
                                 "                end repeat\n"
                                 "            end try\n"
                                 "        end repeat\n"
                                 "        return out\n"
                                 "    end timeout\n"
                                 "end tell";
    EXPECT_EQ(SafariScripts::listTabsScript(), expected);
}

TEST(SafariScriptsTest, WindowCountHasNoTimeOutBlock) {
    // Unlike the framed scripts, this one has neither line breaks nor a time-out block.
    EXPECT_EQ(SafariScripts::countWindowsScript(), "tell application id \"com.apple.Safari\" to count windows");
}

TEST(SafariScriptsTest, FocusScriptWritesSignedIntegers) {
    EXPECT_EQ(SafariScripts::focusTabScript(-42, 3), "tell application id \"com.apple.Safari\"\n"
                                                     "    with timeout of 4 seconds\n"
                                                     "        set w to window id -42\n"
                                                     "        set current tab of w to tab 3 of w\n"
                                                     "        set index of w to 1\n"
                                                     "        activate\n"
                                                     "    end timeout\n"
                                                     "end tell");
    // The extreme values must come out in full, sign included, with no overflow in the formatting.
    EXPECT_NE(SafariScripts::focusTabScript(INT64_MIN, INT64_MAX).find("window id -9223372036854775808\n"),
              std::string::npos);
}

TEST(SafariScriptsTest, DoJavaScriptEmbedsTheCodeAsOneLiteral) {
    // A double quote, a line break and a backslash, each of which must be escaped to stay inside
    // one AppleScript string literal.
    const std::string js = "return \"a\"\nb\\";
    EXPECT_EQ(SafariScripts::doJavaScriptScript(js, 7, 2),
              "tell application id \"com.apple.Safari\"\n"
              "    with timeout of 4 seconds\n"
              "        return (do JavaScript \"return \\\"a\\\"\\nb\\\\\" in tab 2 of window id 7)\n"
              "    end timeout\n"
              "end tell");
    // The read script fits on one line of the script, whatever it holds.
    const std::string read = SafariScripts::doJavaScriptScript(SafariScripts::readJavaScript, 1, 1);
    // Matching on the literal with the leading eight spaces and the trailing line break shows the
    // read script lands on a single body line.
    EXPECT_NE(read.find("        return (do JavaScript " + AppleScriptText::literal(SafariScripts::readJavaScript) +
                        " in tab 1 of window id 1)\n"),
              std::string::npos);
}

TEST(SafariScriptsTest, ScriptsCarryTheirOwnTimeOut) {
    // The queue's guard leaves them as they are.
    for (const std::string& script : {SafariScripts::listTabsScript(), SafariScripts::focusTabScript(1, 1),
                                      SafariScripts::doJavaScriptScript("1", 1, 1)}) {
        // Equality means the guard returned each text unchanged, so the 4-second block written by
        // framed stays the only time-out.
        EXPECT_EQ(AppleScriptTimeoutGuard::guarded(script, 6), script);
    }
}

TEST(SafariScriptsTest, ReadJavaScriptIsOneCallAnsweringJSON) {
    const std::string_view js = SafariScripts::readJavaScript;
    // 16 is the length of "(function(){try{"; together with the last four characters, this shows
    // the script is one self-calling function.
    EXPECT_EQ(js.substr(0, 16), "(function(){try{");
    EXPECT_EQ(js.substr(js.size() - 4), "})()");
    EXPECT_NE(js.find("querySelectorAll('video,audio')"), std::string::npos);
    EXPECT_NE(js.find("navigator.mediaSession"), std::string::npos);
    EXPECT_NE(js.find("JSON.stringify({m:l.length,p:"), std::string::npos);
    // Texts are cut inside the page before they cross into AppleScript.
    EXPECT_NE(js.find("slice(0,200)"), std::string::npos);
    EXPECT_NE(js.find("JSON.stringify({e:String(e).slice(0,100)})"), std::string::npos);
    EXPECT_EQ(js.find('\n'), std::string::npos);
}

TEST(SafariScriptsTest, ControlJavaScriptGuardsTheHostThenRunsTheCommand) {
    // The guard and tail are written out by hand, not taken from the code's constants, so a change
    // to either text breaks this test.
    const std::string guard = "(function(){try{var h=location.hostname.toLowerCase(),e='youtube.com';"
                              "if(h!==e&&h.slice(-(e.length+1))!=='.'+e){return 'mismatch';}";
    const std::string tail = "}catch(x){return 'err';}})()";
    const std::string collect = "var l=document.querySelectorAll('video,audio');if(l.length===0){return 'nomedia';}";
    const std::string playTarget =
        "var t=null;for(var i=0;i<l.length;i++){if(l[i].readyState>0){t=l[i];break;}}if(t===null){t=l[0];}"
        "var r=t.play();if(r&&typeof r.catch==='function'){r.catch(function(){});}";
    struct Case {
        MediaCommand command;
        std::string body;
    };
    // Play, pause and toggle start with the element collection and so can answer 'nomedia'; next
    // and previous only look for a button.
    const Case cases[] = {
        {MediaCommand::play, collect + playTarget + "return 'ok';"},
        {MediaCommand::pause, collect + "for(var i=0;i<l.length;i++){if(!l[i].paused){l[i].pause();}}return 'ok';"},
        {MediaCommand::togglePlayPause,
         collect + "var w=false;for(var i=0;i<l.length;i++){if(!l[i].paused){w=true;l[i].pause();}}if(!w){" +
             playTarget + "}return 'ok';"},
        {MediaCommand::next, "var b=document.querySelector('.ytp-next-button')||document.querySelector("
                             "'ytmusic-player-bar .next-button');if(!b){return 'nonext';}b.click();return 'ok';"},
        {MediaCommand::previous, "var b=document.querySelector('.ytp-prev-button')||document.querySelector("
                                 "'ytmusic-player-bar .previous-button');if(!b){return 'nonext';}b.click();"
                                 "return 'ok';"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SafariScripts::controlJavaScript(c.command, "youtube.com"), guard + c.body + tail)
            << toString(c.command);
    }
}

TEST(SafariScriptsTest, ControlJavaScriptQuotesTheHost) {
    const std::string js = SafariScripts::controlJavaScript(MediaCommand::pause, "a'b\\c.com");
    EXPECT_NE(js.find(",e=" + JavaScriptText::literal("a'b\\c.com") + ";"), std::string::npos);
    // The quote and the backslash in the host are escaped inside the single-quoted JavaScript
    // string, so the host cannot end the literal early.
    EXPECT_NE(js.find(R"(,e='a\'b\\c.com';)"), std::string::npos);
}

}  // namespace
}  // namespace kelo
