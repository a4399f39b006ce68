/*
 * Answers the Home tiles' small questions: whether a release is a click, the press scale and
 * animation curves, a shortcut mini tile's look and link, which resource names to try for its
 * picture, and the player's three controls. Whether a shortcut can open comes only from
 * KeloShortcut::isEnabled, so its look and its link agree.
 */
#include "core/home/HomeTilePresentation.hpp"

#include "core/home/KeloHomeBento.hpp"

namespace kelo::HomeTilePresentation {

// Compares the squared distance, so no square root is needed: 5.6, 5.6 gives 62.72, under 64,
// which is a click; 5.7, 5.7 gives 64.98, which is not.
bool isClick(double dx, double dy) {
    // Not a number is no click.
    return dx * dx + dy * dy < pressSlop * pressSlop;
}

double pressedScale(bool pressed, bool reduceMotion) {
    return pressed && !reduceMotion ? KeloHomeBento::tilePressedScale : 1.0;
}

MotionCurve pressAnimation(bool reduceMotion) {
    return reduceMotion ? MotionCurve::none() : MotionCurve::easeOut(pressAnimationSeconds);
}

MotionCurve controlHoverAnimation() {
    return MotionCurve::easeOut(hoverAnimationSeconds);
}

MotionCurve progressHoverAnimation(bool reduceMotion) {
    return reduceMotion ? MotionCurve::none() : MotionCurve::easeOut(progressHoverAnimationSeconds);
}

HomeShortcutButtonLook shortcutButton(const KeloShortcut& shortcut, bool hovering) {
    const bool canOpen = shortcut.isEnabled();
    // Aggregate order matters here: canOpen, opacity, highlighted, grayPicture, tooltip.
    return {canOpen, canOpen ? 1.0 : KeloHomeBento::disabledOpacity, hovering && canOpen, !canOpen, shortcut.title};
}

std::optional<std::string> linkToOpen(const KeloShortcut& shortcut) {
    if (!shortcut.isEnabled()) return std::nullopt;
    // url is dereferenced only after isEnabled has confirmed that it is present.
    return shortcut.url->string();
}

namespace {

// The stored list can name any picture: only a plain file name (letters,
// digits, "-", "_", inner dots) is looked up, so no name reaches outside the
// resource folders.
bool isPlainName(std::string_view name) {
    // The length is capped at 64 and a leading dot is rejected; because slash and backslash are
    // never allowed, "../felpo-jogo" and "Felpo/felpo-bug" both fail.
    if (name.empty() || name.size() > 64 || name.front() == '.') return false;
    for (const char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace

std::vector<std::string> pictureCandidates(const KeloShortcut& shortcut) {
    if (!shortcut.iconAssetName || !isPlainName(*shortcut.iconAssetName)) return {};
    const std::string& name = *shortcut.iconAssetName;
    const std::string folder = std::string(pictureFolder) + "/";
    // For "felpo-jogo" the first candidate is "felpo-jogo.png" and the last is
    // "Felpo/felpo-jogo.svg".
    return {name + ".png", name + ".svg", folder + name + ".png", folder + name + ".svg"};
}

double addShortcutOpacity(bool hovering) {
    return hovering ? 1.0 : KeloHomeBento::shortcutAddOpacity;
}

std::array<HomeControl, 3> playerControls(bool isPlaying) {
    // The middle slot's symbol and label follow isPlaying, but its command is "playpause" either
    // way.
    return {{
        {"backward.fill", KeloHomeBento::playerSideIconSize, "Anterior", "previous track"},
        {isPlaying ? "pause.fill" : "play.fill", KeloHomeBento::playerPlayIconSize, isPlaying ? "Pausar" : "Tocar",
         "playpause"},
        {"forward.fill", KeloHomeBento::playerSideIconSize, "Próxima", "next track"},
    }};
}

}  // namespace kelo::HomeTilePresentation
