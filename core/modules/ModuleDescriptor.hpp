#pragma once

#include "core/modules/ModuleID.hpp"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace kelo {

// A permission a module's features may ask for.
struct PermissionKind {
    enum class Kind { automation, folder, accessibility, calendar, pasteboard };

    Kind kind = Kind::accessibility;
    // The receiving application's bundle id for automation, the folder's name for folder; empty otherwise.
    std::string payload;

    static PermissionKind automation(std::string bundleID) { return {Kind::automation, std::move(bundleID)}; }
    static PermissionKind folder(std::string name) { return {Kind::folder, std::move(name)}; }
    static PermissionKind accessibility() { return {Kind::accessibility, {}}; }
    static PermissionKind calendar() { return {Kind::calendar, {}}; }
    static PermissionKind pasteboard() { return {Kind::pasteboard, {}}; }

    std::string portugueseName() const;
    bool operator==(const PermissionKind&) const = default;
};

// JSON: one key, the case name, holding {"bundleID": …}, {"name": …} or {}.
void to_json(nlohmann::ordered_json& j, const PermissionKind& kind);
void from_json(const nlohmann::ordered_json& j, PermissionKind& kind);  // throws on a malformed object

enum class PermissionState { notRequired, unknown, granted, denied };

std::string toString(PermissionState state);
std::optional<PermissionState> permissionStateFromString(std::string_view text);
// denied > unknown > granted > notRequired; an empty list is notRequired.
PermissionState worstPermissionState(const std::vector<PermissionState>& states);

enum class CardSize { small, medium, large };

std::string toString(CardSize size);
std::optional<CardSize> cardSizeFromString(std::string_view text);

// What a tab module is: fixed for the module's life.
struct ModuleDescriptor {
    ModuleID id;
    std::string title;
    std::string systemImage;
    std::vector<PermissionKind> permissions;
    bool enabledByDefault = true;
    CardSize preferredCardSize = CardSize::medium;

    bool operator==(const ModuleDescriptor&) const = default;
};

void to_json(nlohmann::ordered_json& j, const ModuleDescriptor& descriptor);
void from_json(const nlohmann::ordered_json& j, ModuleDescriptor& descriptor);

// The descriptors of the modules this version registers.
namespace ModuleDescriptors {
ModuleDescriptor home();
ModuleDescriptor music();
ModuleDescriptor clipboard();
ModuleDescriptor notes();
ModuleDescriptor calculator();
}  // namespace ModuleDescriptors

}  // namespace kelo
