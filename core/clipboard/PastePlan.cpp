/*
 * Maps whether plain text exists and whether accessibility is granted to a PasteAction. forUse
 * gates that on the row's paste request, and message picks the banner each action raises. Action
 * names round-trip through toString and enumFromString over allPasteActions.
 */
#include "core/clipboard/PastePlan.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string_view toString(PasteAction action) {
    switch (action) {
        case PasteAction::writeThenSimulatePaste:
            return "writeThenSimulatePaste";
        case PasteAction::writeThenAskUserToPaste:
            return "writeThenAskUserToPaste";
        case PasteAction::nothingToPaste:
            return "nothingToPaste";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::optional<PasteAction> pasteActionFromString(std::string_view text) {
    return enumFromString<PasteAction>(text, allPasteActions);
}

PasteAction PastePlan::plan(bool hasPlainText, bool accessibilityGranted) {
    if (!hasPlainText) return PasteAction::nothingToPaste;
    return accessibilityGranted ? PasteAction::writeThenSimulatePaste : PasteAction::writeThenAskUserToPaste;
}

std::optional<PasteAction> PastePlan::forUse(bool forcePaste, bool pasteOnClick, bool accessibilityGranted) {
    if (!forcePaste && !pasteOnClick) return std::nullopt;
    // Content is assumed to have a plain-text form here, so forUse never yields nothingToPaste.
    return plan(true, accessibilityGranted);
}

std::optional<ClipboardBanner> PastePlan::message(PasteAction action, ClipboardContent::Kind kind) {
    switch (action) {
        case PasteAction::writeThenSimulatePaste:
            // Posted keys do the paste, so no banner is needed.
            return std::nullopt;
        case PasteAction::writeThenAskUserToPaste:
            return ClipboardBanners::askToPaste(kind);
        case PasteAction::nothingToPaste:
            return ClipboardBanners::noPlainText();
    }
    return std::nullopt;
}

}  // namespace kelo
