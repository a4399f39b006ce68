#pragma once

#include "core/shell/PanelPhase.hpp"
#include "core/shell/ShellPreferences.hpp"
#include "core/shell/ShellStyle.hpp"

#include <string>

namespace kelo {

// The coordinator's open and close rules.
namespace PanelBehavior {

bool shouldExpandOnMouseEnter(OpenTrigger trigger, PanelPhase phase);
bool shouldExpandOnClick(PanelPhase phase);
bool shouldCollapseOnMouseExit(OpenTrigger trigger, PanelPhase phase, OpenOrigin origin, bool isKey);
bool shouldCollapseOnOutsideClick(OpenTrigger trigger, PanelPhase phase, OpenOrigin origin);
bool shouldTakeKeyOnExpand(OpenOrigin origin);
// Seconds between the pointer leaving and the panel closing.
double exitDelay(ShellStyle style);
bool forcesVisible(OpenOrigin origin);
bool isShellVisible(bool hideInFullScreen, bool isFullScreen, bool userHidden, bool forcedOpen);

// The word the "painel aberto (…)" line uses for an origin.
std::string originWord(OpenOrigin origin);

}  // namespace PanelBehavior

}  // namespace kelo
