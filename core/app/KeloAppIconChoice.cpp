/*
 * Converts the app icon choice to and from the text stored under its Defaults key. Anything other
 * than the exact coral text falls back to standard.
 */
#include "core/app/KeloAppIconChoice.hpp"

#include "core/settings/Defaults.hpp"

namespace kelo {

std::string AppIconChoice::rawValue(KeloAppIconChoice choice) {
    return choice == KeloAppIconChoice::coral ? "coral" : "standard";
}

std::string AppIconChoice::title(KeloAppIconChoice choice) {
    return choice == KeloAppIconChoice::coral ? "Coral" : "Padrão";
}

bool AppIconChoice::needsRuntimeIcon(KeloAppIconChoice choice) {
    return choice == KeloAppIconChoice::coral;
}

KeloAppIconChoice AppIconChoice::from(const std::optional<std::string>& stored) {
    return stored && *stored == "coral" ? KeloAppIconChoice::coral : KeloAppIconChoice::standard;
}

KeloAppIconChoice AppIconChoice::load(const Defaults& defaults) {
    const auto value = defaults.object(defaultsKey);
    // A stored value that is not text, such as an integer, is read as nothing stored and gives
    // standard.
    const auto* text = value ? value->get<std::string>() : nullptr;
    return from(text ? std::optional<std::string>(*text) : std::nullopt);
}

void AppIconChoice::save(KeloAppIconChoice choice, Defaults& defaults) {
    defaults.set(defaultsKey, rawValue(choice));
}

}  // namespace kelo
