/*
 * Grabs named system-wide chords for their handlers. The chord for each name comes from the stored
 * settings through HotKeyCatalog, the grab goes through GlobalHotKeys, and every outcome other
 * than success is logged. Handlers are remembered by name, so regrab can release a name and grab
 * its newly stored chord with the same handler. A name is grabbed by regrab only after
 * installHandler has seen it with a handler.
 */
#include "Kelo/app/GlobalShortcut.hpp"

#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/settings/Defaults.hpp"
#include "Kelo/support/QtMainExecutor.hpp"

#include <cassert>

namespace kelo {

GlobalHotKeys::GrabResult GlobalShortcut::installHandler(const std::string& name, std::function<void()> handler) {
    // A chord without a handler would only take the keys from every other program.
    if (!handler) return GlobalHotKeys::GrabResult::grabbed;
    // Stored before the chord check, so a name that has no chord yet still gets its handler back
    // when regrab runs after a recording.
    handlers_[name] = handler;
    const auto combo = HotKeyCatalog::current(defaults_, name);
    if (!combo) return GlobalHotKeys::GrabResult::grabbed;
    // The map above keeps its own copy, so moving the handler into the key-down closure leaves
    // regrab's copy intact.
    auto onKeyDown = [handler = std::move(handler)] {
        assert(QtMainExecutor::shared().isMainThread());
        if (handler) handler();
    };
    const std::string chord = HotKeyCatalog::describe(*combo);
    const auto result = hotKeys_.grab(name, *combo, std::move(onKeyDown));
    switch (result) {
        case GlobalHotKeys::GrabResult::grabbed:
            break;
        case GlobalHotKeys::GrabResult::heldByAnotherClient: {
            std::string line =
                "atalho " + name + " (" + chord + ") já está em uso por outro programa; escolha outro em Ajustes";
            // Only the panel toggle carries the advice texts; every other name gets the plain
            // message.
            if (name == HotKeyCatalog::togglePanel) {
                for (const auto& advice : adviceMessages()) line += " — " + advice;
            }
            log_.error("atalhos", line);
            break;
        }
        case GlobalHotKeys::GrabResult::unknownKey:
            log_.error("atalhos", "atalho " + name + " (" + chord + ") usa uma tecla que este teclado não tem");
            break;
        case GlobalHotKeys::GrabResult::unavailable:
            // Logged as an ordinary entry, not as an error like the two cases above.
            log_.log("atalhos", "atalho " + name + " indisponível: sem sessão X11 (atalhos globais precisam do X11)");
            break;
    }
    return result;
}

GlobalHotKeys::GrabResult GlobalShortcut::regrab(const std::string& name) {
    // Released first, so the old chord is let go even when the name now has no chord or no
    // handler.
    hotKeys_.release(name);
    const auto handler = handlers_.find(name);
    if (handler == handlers_.end()) return GlobalHotKeys::GrabResult::grabbed;
    return installHandler(name, handler->second);
}

void GlobalShortcut::install(std::function<void()> onTrigger) {
    installHandler(HotKeyCatalog::togglePanel, std::move(onTrigger));
}

void GlobalShortcut::installClipboard(std::function<void()> onOpen, std::function<void()> onPastePlain) {
    installHandler(HotKeyCatalog::openClipboard, std::move(onOpen));
    installHandler(HotKeyCatalog::pastePlainText, std::move(onPastePlain));
    // "toggleCaffeine" keeps its name and default for the held-back tool, but no
    // handler exists in this version, so its chord is left to other programs;
    // so is "pastePlainText" while the history's paste-back is missing.
}

std::vector<std::string> GlobalShortcut::adviceMessages() const {
    return HotKeyCatalog::adviceMessages(defaults_);
}

}  // namespace kelo
