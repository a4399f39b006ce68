#pragma once

#include "Kelo/platform/GlobalHotKeys.hpp"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kelo {

class Defaults;
class DiagnosticsLog;

// Installs the named system-wide shortcuts with their handlers. A chord that
// another program already holds is logged with the advice texts, and Kelo goes
// on without it.
class GlobalShortcut {
public:
    GlobalShortcut(GlobalHotKeys& hotKeys, Defaults& defaults, DiagnosticsLog& log)
        : hotKeys_(hotKeys),
          defaults_(defaults),
          log_(log) {}

    void install(std::function<void()> onTrigger);
    void installClipboard(std::function<void()> onOpen, std::function<void()> onPastePlain);
    std::vector<std::string> adviceMessages() const;

    // Grabs `name` with its current shortcut; nothing when it has none or when
    // there is no handler to run. The grab's outcome, `grabbed` when nothing
    // was grabbed.
    GlobalHotKeys::GrabResult installHandler(const std::string& name, std::function<void()> handler);
    // After the recording of `name` changed (a settings import, the recorder):
    // releases its grab and grabs the new chord with the handler it was
    // installed with.
    GlobalHotKeys::GrabResult regrab(const std::string& name);

private:
    GlobalHotKeys& hotKeys_;
    Defaults& defaults_;
    DiagnosticsLog& log_;
    // Every installed handler by name, also of a name without a chord yet.
    std::map<std::string, std::function<void()>> handlers_;
};

}  // namespace kelo
