/*
 * Converts permissions and module descriptors to and from JSON and text, ranks permission states,
 * and supplies the five built-in descriptors. A permission's JSON is an object with a single key
 * naming its kind, which holds a payload object; to_json and from_json invert each other for every
 * kind. Decoding throws std::invalid_argument on shape errors and lets library exceptions through
 * on missing or mistyped fields. State and card-size text go through enumFromString with each
 * enum's full list. A descriptor's JSON nests its permissions through the permission converters.
 */
#include "core/modules/ModuleDescriptor.hpp"

#include "core/support/EnumText.hpp"

#include <stdexcept>

namespace kelo {

namespace {

// The JSON key for each kind. These strings must match the names from_json compares against, or
// round trips break. The return after the switch only covers a value outside the enum.
constexpr const char* kindName(PermissionKind::Kind kind) {
    switch (kind) {
        case PermissionKind::Kind::automation:
            return "automation";
        case PermissionKind::Kind::folder:
            return "folder";
        case PermissionKind::Kind::accessibility:
            return "accessibility";
        case PermissionKind::Kind::calendar:
            return "calendar";
        case PermissionKind::Kind::pasteboard:
            return "pasteboard";
    }
    return "accessibility";
}

}  // namespace

// The label shown to the user. Automation and folder include their payload, as in "Automação
// (com.spotify.client)".
std::string PermissionKind::portugueseName() const {
    switch (kind) {
        case Kind::automation:
            return "Automação (" + payload + ")";
        case Kind::folder:
            return "Pasta " + payload;
        case Kind::accessibility:
            return "Acessibilidade";
        case Kind::calendar:
            return "Calendários";
        case Kind::pasteboard:
            return "Área de transferência";
    }
    return {};
}

void to_json(nlohmann::ordered_json& j, const PermissionKind& permission) {
    // Starts as an empty object, so kinds without a payload encode as {"calendar":{}}, which
    // from_json requires to be an object.
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    if (permission.kind == PermissionKind::Kind::automation) payload["bundleID"] = permission.payload;
    if (permission.kind == PermissionKind::Kind::folder) payload["name"] = permission.payload;
    j = nlohmann::ordered_json::object();
    j[kindName(permission.kind)] = std::move(payload);
}

void from_json(const nlohmann::ordered_json& j, PermissionKind& permission) {
    // Rejects a bare string such as "calendar", an empty object and an object with two keys.
    if (!j.is_object() || j.size() != 1) throw std::invalid_argument("permission kind needs exactly one key");
    const auto entry = j.begin();
    const std::string& name = entry.key();
    const auto& payload = entry.value();
    if (!payload.is_object()) throw std::invalid_argument("permission payload must be an object");
    if (name == "automation") {
        // at throws if "bundleID" is missing, and get throws on a wrong type such as {"name":3}.
        // These are library exceptions, not invalid_argument.
        permission = PermissionKind::automation(payload.at("bundleID").get<std::string>());
    } else if (name == "folder") {
        permission = PermissionKind::folder(payload.at("name").get<std::string>());
    } else if (name == "accessibility") {
        permission = PermissionKind::accessibility();
    } else if (name == "calendar") {
        permission = PermissionKind::calendar();
    } else if (name == "pasteboard") {
        permission = PermissionKind::pasteboard();
    } else {
        throw std::invalid_argument("unknown permission kind");
    }
}

// The return after the switch only covers a value outside the enum.
std::string toString(PermissionState state) {
    switch (state) {
        case PermissionState::notRequired:
            return "notRequired";
        case PermissionState::unknown:
            return "unknown";
        case PermissionState::granted:
            return "granted";
        case PermissionState::denied:
            return "denied";
    }
    return "unknown";
}

std::optional<PermissionState> permissionStateFromString(std::string_view text) {
    static constexpr PermissionState all[] = {PermissionState::notRequired, PermissionState::unknown,
                                              PermissionState::granted, PermissionState::denied};
    // The full list lets enumFromString match any case. Per the tests, the match is exact:
    // "Granted" yields nothing.
    return enumFromString<PermissionState>(text, all);
}

// Checks from the worst state to the best, and each check scans the whole list, so the order of
// the list does not matter. Example: {granted, unknown} gives unknown. An empty list falls through
// to notRequired.
PermissionState worstPermissionState(const std::vector<PermissionState>& states) {
    auto any = [&](PermissionState wanted) {
        for (auto s : states) {
            if (s == wanted) return true;
        }
        return false;
    };
    if (any(PermissionState::denied)) return PermissionState::denied;
    if (any(PermissionState::unknown)) return PermissionState::unknown;
    if (any(PermissionState::granted)) return PermissionState::granted;
    return PermissionState::notRequired;
}

std::string toString(CardSize size) {
    switch (size) {
        case CardSize::small:
            return "small";
        case CardSize::medium:
            return "medium";
        case CardSize::large:
            return "large";
    }
    // The return after the switch only covers a value outside the enum.
    return "medium";
}

std::optional<CardSize> cardSizeFromString(std::string_view text) {
    static constexpr CardSize all[] = {CardSize::small, CardSize::medium, CardSize::large};
    return enumFromString<CardSize>(text, all);
}

void to_json(nlohmann::ordered_json& j, const ModuleDescriptor& d) {
    j = nlohmann::ordered_json::object();
    j["id"] = d.id.rawValue;
    j["title"] = d.title;
    j["systemImage"] = d.systemImage;
    j["permissions"] = d.permissions;
    j["enabledByDefault"] = d.enabledByDefault;
    // Written as text and read back through cardSizeFromString in from_json.
    j["preferredCardSize"] = toString(d.preferredCardSize);
}

void from_json(const nlohmann::ordered_json& j, ModuleDescriptor& d) {
    // Every key is required: at throws when one is missing.
    d.id = ModuleID(j.at("id").get<std::string>());
    d.title = j.at("title").get<std::string>();
    d.systemImage = j.at("systemImage").get<std::string>();
    d.permissions = j.at("permissions").get<std::vector<PermissionKind>>();
    d.enabledByDefault = j.at("enabledByDefault").get<bool>();
    auto size = cardSizeFromString(j.at("preferredCardSize").get<std::string>());
    // An unknown size string throws instead of leaving the default medium in place.
    if (!size) throw std::invalid_argument("unknown card size");
    d.preferredCardSize = *size;
}

ModuleDescriptor ModuleDescriptors::home() {
    // Field order: id, title, systemImage, permissions, enabledByDefault, preferredCardSize. The
    // id is built from the string literal through the ModuleID constructor.
    return {"home", "Início", "house.fill", {}, true, CardSize::small};
}

ModuleDescriptor ModuleDescriptors::music() {
    // Asks for automation of two bundle ids in this order. The order shows in the pinned JSON.
    return {
        "musica",     "Música",
        "music.note", {PermissionKind::automation("com.spotify.client"), PermissionKind::automation("com.apple.Music")},
        true,         CardSize::medium};
}

ModuleDescriptor ModuleDescriptors::clipboard() {
    return {"clipboard", "Clipboard", "doc.on.clipboard", {PermissionKind::pasteboard()}, true, CardSize::medium};
}

ModuleDescriptor ModuleDescriptors::notes() {
    return {"notas", "Notas", "note.text", {}, true, CardSize::medium};
}

ModuleDescriptor ModuleDescriptors::calculator() {
    return {"calculadora", "Calculadora", "plus.forwardslash.minus", {}, true, CardSize::small};
}

}  // namespace kelo
