#pragma once

#include "core/home/KeloShortcut.hpp"
#include "core/shell/MotionCurve.hpp"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// How a shortcut mini tile looks.
struct HomeShortcutButtonLook {
    bool canOpen = false;  // an http(s) link; otherwise a disabled button
    double opacity = 1;  // 0.4 when it cannot open
    bool highlighted = false;  // hover shows only on a tile that can open
    bool grayPicture = false;  // the picture fully desaturated when it cannot open
    std::string tooltip;  // the shortcut's title, also its accessibility label
    bool operator==(const HomeShortcutButtonLook&) const = default;
};

// One of the player tile's controls.
struct HomeControl {
    std::string symbol;
    double size = 0;  // points
    std::string label;  // tooltip and accessibility label
    std::string command;  // what the music model is asked to do
    bool operator==(const HomeControl&) const = default;
};

// The decisions of the Home tiles and controls, as their views ask for them.
namespace HomeTilePresentation {

inline constexpr double pressSlop = 8;  // a press that moves this far is no click
inline constexpr double pressAnimationSeconds = 0.12;
inline constexpr double hoverAnimationSeconds = 0.12;
inline constexpr double progressHoverAnimationSeconds = 0.15;
inline constexpr double controlSide = 28;
inline constexpr double controlSpacing = 16;
inline constexpr double controlHoverFillOpacity = 0.16;
inline constexpr std::string_view addShortcutTitle = "Adicionar atalho";
inline constexpr std::string_view addShortcutSymbol = "plus";
inline constexpr std::string_view pictureFolder = "Felpo";

// A release counts as a click only when the pointer moved less than 8 points.
bool isClick(double dx, double dy);
// 0.98 while pressed; never shrinks under Reduce Motion.
double pressedScale(bool pressed, bool reduceMotion);
// Press changes of tiles and mini tiles: ease-out 0.12 s, none under Reduce Motion.
MotionCurve pressAnimation(bool reduceMotion);
// The player controls' hover circle animates even under Reduce Motion.
MotionCurve controlHoverAnimation();
// Hover changes of the progress row: ease-out 0.15 s, none under Reduce Motion.
MotionCurve progressHoverAnimation(bool reduceMotion);

HomeShortcutButtonLook shortcutButton(const KeloShortcut& shortcut, bool hovering);
// The link a click hands to the default browser; nothing for a shortcut that cannot open.
std::optional<std::string> linkToOpen(const KeloShortcut& shortcut);
// Resource names to try for a shortcut's picture, in order: at the root, then
// in the "Felpo" folder, PNG before SVG at each place. None without a picture
// name, or for a name that is not a plain file name.
std::vector<std::string> pictureCandidates(const KeloShortcut& shortcut);

// Fully opaque while hovered, 0.6 otherwise.
double addShortcutOpacity(bool hovering);

// Previous, play or pause, next.
std::array<HomeControl, 3> playerControls(bool isPlaying);

}  // namespace HomeTilePresentation

}  // namespace kelo
