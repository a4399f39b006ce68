/*
 * Names Accessibility error codes from a table indexed by how far the code lies below the first
 * error code. It also builds the single "AXError" text that describe produces for a code. describe
 * formats the number and appends the name from name.
 */
#include "core/slack/AXErrorNames.hpp"

#include "core/text/NumberText.hpp"

#include <array>

namespace kelo {

namespace {

// -25200 ... -25214, in order.
constexpr std::array<const char*, 15> kNames = {
    "failure",
    "illegalArgument",
    "invalidUIElement",
    "invalidUIElementObserver",
    "cannotComplete",
    "attributeUnsupported",
    "actionUnsupported",
    "notificationUnsupported",
    "notImplemented",
    "notificationAlreadyRegistered",
    "notificationNotRegistered",
    "apiDisabled",
    "noValue",
    "parameterizedAttributeUnsupported",
    "notEnoughPrecision",
};

}  // namespace

std::string AXErrorNames::name(int code) {
    if (code == 0) return "success";
    // The range test keeps the index within the 15 entries: -25204 gives 25204 - 25200 = 4, which
    // is "cannotComplete".
    if (code <= -25200 && code >= -25214) return kNames[static_cast<std::size_t>(-25200 - code)];
    return "desconhecido";
}

std::string AXErrorNames::describe(std::optional<int> code) {
    if (!code) return "sem código";
    // For example, -25204 reads "AXError -25204 (cannotComplete)", and a code outside the table
    // reads "(desconhecido)".
    return "AXError " + text::formatInteger(*code) + " (" + name(*code) + ")";
}

}  // namespace kelo
