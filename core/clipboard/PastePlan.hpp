#pragma once

#include "core/clipboard/ClipboardBanner.hpp"
#include "core/clipboard/ClipboardItem.hpp"

#include <array>
#include <optional>
#include <string_view>

namespace kelo {

// What happens once the content is on the clipboard.
enum class PasteAction {
    writeThenSimulatePaste,  // post the paste keys
    writeThenAskUserToPaste,  // Kelo may not post keys: ask the user to paste
    nothingToPaste,  // there is no plain-text form
};
inline constexpr std::array<PasteAction, 3> allPasteActions = {
    PasteAction::writeThenSimulatePaste, PasteAction::writeThenAskUserToPaste, PasteAction::nothingToPaste};
std::string_view toString(PasteAction action);
std::optional<PasteAction> pasteActionFromString(std::string_view text);

namespace PastePlan {

// Lets the panel close and the previous application take the focus first.
inline constexpr double simulatePasteDelay = 0.25;
// A plain-text paste waits this long at most for the user's modifier keys to come up,
inline constexpr double modifierReleaseMaxWait = 1.5;
// looking again this often.
inline constexpr double modifierPollInterval = 0.05;

// Reasons handed to requestCollapse.
inline constexpr std::string_view collapseReasonPaste = "colar";
inline constexpr std::string_view collapseReasonPlainText = "colar texto simples";

PasteAction plan(bool hasPlainText, bool accessibilityGranted);

// After a row's entry was copied back: nothing more unless a paste was asked
// for (the row's "Colar") or paste-on-click is on.
std::optional<PasteAction> forUse(bool forcePaste, bool pasteOnClick, bool accessibilityGranted);

// The banner an action raises, for content of that kind (a plain-text paste is text).
std::optional<ClipboardBanner> message(PasteAction action, ClipboardContent::Kind kind);

}  // namespace PastePlan

}  // namespace kelo
