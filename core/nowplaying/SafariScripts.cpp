/*
 * Builds the AppleScript texts sent to Safari and the JavaScript they run inside a page. Every
 * script but the window count goes through framed, which wraps indented body lines in a tell block
 * and a time-out block. doJavaScriptScript embeds page code as one AppleScript literal.
 * readJavaScript reports a tab's media as JSON. controlJavaScript chains a host check, one command
 * body from appendCommandBody and a catch-all into one self-calling function whose return value is
 * the answer.
 */
#include "core/nowplaying/SafariScripts.hpp"

#include "core/nowplaying/AppleScriptText.hpp"
#include "core/nowplaying/JavaScriptText.hpp"
#include "core/text/NumberText.hpp"

#include <initializer_list>

namespace kelo {

namespace {

// One statement per line; the indents are part of the golden texts.
struct Line {
    int indent;
    std::string text;
};

// The frame every script but the window count shares: tell, time-out, body.
std::string framed(std::initializer_list<Line> body) {
    std::string out = "tell application id \"" + std::string(SafariScripts::bundleID) + "\"\n";
    out += "    with timeout of " + text::formatInteger(SafariScripts::eventTimeoutSeconds) + " seconds\n";
    for (const Line& line : body) {
        // Indent is a count of spaces, so {8, "activate"} writes eight spaces, the text and a line
        // break.
        out.append(static_cast<std::size_t>(line.indent), ' ');
        out += line.text;
        out.push_back('\n');
    }
    out += "    end timeout\n";
    // No line break follows the closing line, and the tests compare the whole text.
    out += "end tell";
    return out;
}

// The media elements in document order, and the one play() is aimed at: the
// first with data, else the first.
constexpr std::string_view kCollect =
    "var l=document.querySelectorAll('video,audio');if(l.length===0){return 'nomedia';}";
// A readyState above zero means the element has at least its metadata. When play() returns a
// promise, catching it keeps a refused play from surfacing as an unhandled rejection; the typeof
// test lets a play() that returns no promise pass.
constexpr std::string_view kPlayTarget =
    "var t=null;for(var i=0;i<l.length;i++){if(l[i].readyState>0){t=l[i];break;}}if(t===null){t=l[0];}"
    "var r=t.play();if(r&&typeof r.catch==='function'){r.catch(function(){});}";

// Appended to the caller's string: GCC 12 warns falsely (-Warray-bounds) on
// moving a long temporary string once it inlines the step.
void appendCommandBody(std::string& out, MediaCommand command) {
    switch (command) {
        case MediaCommand::play:
            out += kCollect;
            out += kPlayTarget;
            out += "return 'ok';";
            return;
        case MediaCommand::pause:
            out += kCollect;
            out += "for(var i=0;i<l.length;i++){if(!l[i].paused){l[i].pause();}}return 'ok';";
            return;
        case MediaCommand::togglePlayPause:
            out += kCollect;
            // w records whether anything was playing: if so, every playing element is paused and
            // nothing starts, else the play target starts.
            out += "var w=false;for(var i=0;i<l.length;i++){if(!l[i].paused){w=true;l[i].pause();}}"
                   "if(!w){";
            out += kPlayTarget;
            out += "}return 'ok';";
            return;
        case MediaCommand::next:
            // The first selector that matches wins; with neither present the answer is 'nonext',
            // which the previous command below also uses.
            out += "var b=document.querySelector('.ytp-next-button')||"
                   "document.querySelector('ytmusic-player-bar .next-button');"
                   "if(!b){return 'nonext';}b.click();return 'ok';";
            return;
        case MediaCommand::previous:
            out += "var b=document.querySelector('.ytp-prev-button')||"
                   "document.querySelector('ytmusic-player-bar .previous-button');"
                   "if(!b){return 'nonext';}b.click();return 'ok';";
            return;
    }
    // Reached only for a value outside the listed commands, since every case returns.
    out += "return 'err';";
}

}  // namespace

// The first element neither paused nor ended counts as playing, and p is null when there are no
// elements. Title and artist come from media-session metadata when it is set, with the document
// title as the fallback, and are cut to 200 units in the page. The inner try keeps a throwing
// media session from failing the whole read; any other throw becomes {e}.
const std::string_view SafariScripts::readJavaScript =
    "(function(){try{"
    "var l=Array.prototype.slice.call(document.querySelectorAll('video,audio'));"
    "var c=null;for(var i=0;i<l.length;i++){if(!l[i].paused&&!l[i].ended){c=l[i];break;}}"
    "var md=null;try{var s=navigator.mediaSession;if(s&&s.metadata){md=s.metadata;}}catch(x){md=null;}"
    "var t=(md&&md.title)?md.title:document.title;"
    "var a=(md&&md.artist)?md.artist:'';"
    "return JSON.stringify({m:l.length,p:(l.length===0?null:c!==null),"
    "t:String(t).slice(0,200),a:String(a).slice(0,200)});"
    "}catch(e){return JSON.stringify({e:String(e).slice(0,100)});}})()";

// Each record is window id, tab index and address joined by ASCII 31 and ended by ASCII 30, the
// separators SafariTabListParser splits on. The inner try drops a tab whose address cannot be read
// and the outer one a window that fails, so one bad tab does not lose the rest.
std::string SafariScripts::listTabsScript() {
    return framed({
        {8, "set us to (ASCII character 31)"},
        {8, "set rs to (ASCII character 30)"},
        {8, "set out to \"\""},
        {8, "repeat with w in windows"},
        {12, "try"},
        {16, "set wid to (id of w)"},
        {16, "set n to (count of tabs of w)"},
        {16, "repeat with i from 1 to n"},
        {20, "try"},
        {24, "set u to (URL of tab i of w)"},
        {24, "if u is not missing value then set out to out & wid & us & i & us & u & rs"},
        {20, "end try"},
        {16, "end repeat"},
        {12, "end try"},
        {8, "end repeat"},
        {8, "return out"},
    });
}

std::string SafariScripts::countWindowsScript() {
    return "tell application id \"" + std::string(bundleID) + "\" to count windows";
}

// Tab indexes count from 1; setting the window's index to 1 brings it to the front before Safari
// is activated.
std::string SafariScripts::focusTabScript(std::int64_t windowID, std::int64_t tabIndex) {
    return framed({
        {8, "set w to window id " + text::formatInteger(windowID)},
        {8, "set current tab of w to tab " + text::formatInteger(tabIndex) + " of w"},
        {8, "set index of w to 1"},
        {8, "activate"},
    });
}

std::string SafariScripts::doJavaScriptScript(std::string_view javascript, std::int64_t windowID,
                                              std::int64_t tabIndex) {
    return framed({
        {8, "return (do JavaScript " + AppleScriptText::literal(javascript) + " in tab " +
                text::formatInteger(tabIndex) + " of window id " + text::formatInteger(windowID) + ")"},
    });
}

// The guard admits the expected host itself or any name ending in a dot plus it. With e='a.com',
// h='m.a.com' ends in '.a.com' and passes, while h='ba.com' slices to 'ba.com' and answers
// 'mismatch'. The hostname is lowered first, so an expectedHost with capitals never matches.
std::string SafariScripts::controlJavaScript(MediaCommand command, std::string_view expectedHost) {
    std::string out = "(function(){try{";
    out += "var h=location.hostname.toLowerCase(),e=" + JavaScriptText::literal(expectedHost) +
           ";if(h!==e&&h.slice(-(e.length+1))!=='.'+e){return 'mismatch';}";
    appendCommandBody(out, command);
    out += "}catch(x){return 'err';}})()";
    return out;
}

}  // namespace kelo
