#pragma once

#include "core/music/MediaCommand.hpp"
#include "core/nowplaying/SafariScripts.hpp"
#include "Kelo/music/testing/FakePlayerEvents.hpp"
#include "Kelo/platform/testing/FakeScriptBackend.hpp"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace kelo::testing {

// Safari as the Safari source's tests script it: a script backend that answers
// the exact Safari scripts (the tab list, each tab's read, the controls, the
// window count) and a running flag that the backend and the players' events
// report alike. The backend goes to a real AppleEventQueue.
class FakeSafari {
public:
    static constexpr const char* id = "com.apple.Safari";

    struct Tab {
        std::int64_t window = 1;
        std::int64_t index = 1;
        std::string url;
    };

    FakeSafari() : backend(std::make_shared<FakeScriptBackend>()) {}

    // Safari launches or quits, as the workspace would announce it.
    void open() {
        backend->setRunning(id, true);
        players.launch(id);
    }
    void quit() {
        backend->setRunning(id, false);
        players.quit(id);
    }
    // Running without an announcement (already open when the test starts).
    void setRunning(bool running) {
        backend->setRunning(id, running);
        if (running) {
            players.running.insert(id);
        } else {
            players.running.erase(id);
        }
    }
    void setPermission(std::int32_t status) { backend->setPermission(id, status); }

    // The tab list Safari answers.
    void setTabs(const std::vector<Tab>& tabs) {
        std::string reply;
        for (const Tab& t : tabs) {
            reply += std::to_string(t.window) + SafariScripts::fieldSeparator + std::to_string(t.index) +
                     SafariScripts::fieldSeparator + t.url + SafariScripts::recordSeparator;
        }
        setTabListReply(reply);
    }
    void setTabListReply(const std::string& reply) {
        backend->setReply(SafariScripts::listTabsScript(), AppleScriptRunner::Outcome::success(reply));
    }
    void failTabList(int code, const std::string& message) {
        backend->setReply(SafariScripts::listTabsScript(), AppleScriptRunner::Outcome::failure(code, message));
    }

    // What the read JavaScript gives in one tab.
    void setReading(std::int64_t window, std::int64_t index, const std::string& reply) {
        backend->setReply(readScript(window, index), AppleScriptRunner::Outcome::success(reply));
    }
    void failReading(std::int64_t window, std::int64_t index, int code, const std::string& message) {
        backend->setReply(readScript(window, index), AppleScriptRunner::Outcome::failure(code, message));
    }
    static std::string media(bool playing, const std::string& title, const std::string& artist = "") {
        return nlohmann::json{{"m", 1}, {"p", playing}, {"t", title}, {"a", artist}}.dump();
    }
    static std::string readScript(std::int64_t window, std::int64_t index) {
        return SafariScripts::doJavaScriptScript(SafariScripts::readJavaScript, window, index);
    }

    // What a control JavaScript gives in one tab.
    static std::string controlScript(MediaCommand command, const std::string& host, std::int64_t window,
                                     std::int64_t index) {
        return SafariScripts::doJavaScriptScript(SafariScripts::controlJavaScript(command, host), window, index);
    }
    void setControl(MediaCommand command, const std::string& host, std::int64_t window, std::int64_t index,
                    AppleScriptRunner::Outcome outcome) {
        backend->setReply(controlScript(command, host, window, index), std::move(outcome));
    }
    void failWindowCount(int code, const std::string& message) {
        backend->setReply(SafariScripts::countWindowsScript(), AppleScriptRunner::Outcome::failure(code, message));
    }

    // How many times a script was sent.
    int sent(const std::string& script) const {
        int n = 0;
        for (const std::string& s : backend->scripts()) {
            n += s == script || s.find(script) != std::string::npos ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<FakeScriptBackend> backend;
    FakePlayerEvents players;
};

}  // namespace kelo::testing
