/*
 * Picks each screen's shell style and explains it: a per-screen override wins, else the general
 * mode, and automatic gives the notch; style and reason test in the same order, so a reason always
 * matches its style.
 */
#include "core/shell/ShellModeResolver.hpp"

namespace kelo {

std::string StyleReason::text() const {
    switch (kind) {
        case Kind::screenOverride:
            return std::string("ajuste DESTA tela = ") + (style == ShellStyle::pill ? "Pílula" : "Notch");
        case Kind::generalMode:
            return std::string("modo geral = ") + (style == ShellStyle::pill ? "Sempre pílula" : "Sempre notch") +
                   " (sem ajuste desta tela)";
        case Kind::automatic:
            return hasNotch ? "automático: notch detectado → notch" : "automático: tela sem notch → notch virtual";
    }
    // Reached only for a kind outside the three enumerators.
    return {};
}

namespace ShellModeResolver {

namespace {

const ShellStyle* overrideFor(std::string_view screenKey, const ShellPreferences& preferences) {
    // The map key is std::string, so the view is copied to search; the returned pointer points
    // into preferences and lives as long as that entry.
    const auto it = preferences.screenOverrides.find(std::string(screenKey));
    return it == preferences.screenOverrides.end() ? nullptr : &it->second;
}

}  // namespace

// The screen is unused: automatic and notch mode both yield the notch, e.g. a screen with no
// housing in automatic mode still gets the notch.
ShellStyle style(const ScreenMetrics&, std::string_view screenKey, const ShellPreferences& preferences) {
    if (const ShellStyle* chosen = overrideFor(screenKey, preferences)) return *chosen;
    return preferences.styleMode == ShellStyleMode::pill ? ShellStyle::pill : ShellStyle::notch;
}

StyleReason reason(const ScreenMetrics& screen, std::string_view screenKey, const ShellPreferences& preferences) {
    if (const ShellStyle* chosen = overrideFor(screenKey, preferences)) return StyleReason::screenOverride(*chosen);
    switch (preferences.styleMode) {
        case ShellStyleMode::notch:
            return StyleReason::generalMode(ShellStyle::notch);
        case ShellStyleMode::pill:
            return StyleReason::generalMode(ShellStyle::pill);
        case ShellStyleMode::automatic:
            break;
    }
    // In automatic mode the housing changes only the wording, not the style.
    return StyleReason::automatic(screen.hasNotch());
}

bool isNotchFallback(ShellStyle style, const ScreenMetrics& screen) {
    return style == ShellStyle::notch && !screen.hasNotch();
}

}  // namespace ShellModeResolver

}  // namespace kelo
