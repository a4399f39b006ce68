/*
 * Decides when the panel opens or closes from the trigger setting, the phase, the origin of the
 * last opening and whether the panel is key. Also gives the exit delay per style, whether the
 * shell is visible, and the word for each origin. Every function reads only its arguments.
 */
#include "core/shell/PanelBehavior.hpp"

namespace kelo {

bool PanelBehavior::shouldExpandOnMouseEnter(OpenTrigger trigger, PanelPhase phase) {
    return trigger == OpenTrigger::hover && phase == PanelPhase::collapsed;
}

bool PanelBehavior::shouldExpandOnClick(PanelPhase phase) {
    return phase == PanelPhase::collapsed;
}

bool PanelBehavior::shouldCollapseOnMouseExit(OpenTrigger trigger, PanelPhase phase, OpenOrigin origin, bool isKey) {
    // A hover-triggered panel closes on pointer exit only after a hover or click opening, and
    // never while key; shortcut and test openings stay open.
    return trigger == OpenTrigger::hover && phase == PanelPhase::expanded &&
           (origin == OpenOrigin::hover || origin == OpenOrigin::click) && !isKey;
}

bool PanelBehavior::shouldCollapseOnOutsideClick(OpenTrigger trigger, PanelPhase phase, OpenOrigin origin) {
    // Test openings never close on an outside click. Otherwise the panel closes when the trigger
    // is click or the opening came from a click or a shortcut.
    return phase == PanelPhase::expanded && origin != OpenOrigin::test &&
           (trigger == OpenTrigger::click || origin == OpenOrigin::click || origin == OpenOrigin::shortcut);
}

bool PanelBehavior::shouldTakeKeyOnExpand(OpenOrigin origin) {
    return origin == OpenOrigin::shortcut;
}

double PanelBehavior::exitDelay(ShellStyle style) {
    return style == ShellStyle::pill ? 0.25 : 0.4;
}

bool PanelBehavior::forcesVisible(OpenOrigin origin) {
    return origin == OpenOrigin::shortcut || origin == OpenOrigin::test;
}

bool PanelBehavior::isShellVisible(bool hideInFullScreen, bool isFullScreen, bool userHidden, bool forcedOpen) {
    // forcedOpen overrides both the user's hiding and hiding in full screen.
    return forcedOpen || !(userHidden || (hideInFullScreen && isFullScreen));
}

std::string PanelBehavior::originWord(OpenOrigin origin) {
    switch (origin) {
        case OpenOrigin::hover:
            return "hover";
        case OpenOrigin::click:
            return "clique";
        case OpenOrigin::shortcut:
            return "atalho";
        case OpenOrigin::test:
            return "teste de 5 s";
    }
    // Reached only for a value outside the listed enumerators; it falls back to the hover word.
    return "hover";
}

}  // namespace kelo
