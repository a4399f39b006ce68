#pragma once

#include <optional>
#include <string>

namespace kelo {

class Defaults;

// The application's icon: the standard one or the coral variant, applied at run time.
enum class KeloAppIconChoice { standard, coral };

namespace AppIconChoice {

inline constexpr const char* defaultsKey = "kelo.appIcon";
inline constexpr const char* coralAssetName = "AppIcon-Coral";
inline constexpr const char* coralFallbackResource = "AppIconCoral";

std::string rawValue(KeloAppIconChoice choice);
std::string title(KeloAppIconChoice choice);
bool needsRuntimeIcon(KeloAppIconChoice choice);
// Only the exact text "coral" gives coral.
KeloAppIconChoice from(const std::optional<std::string>& stored);
KeloAppIconChoice load(const Defaults& defaults);
void save(KeloAppIconChoice choice, Defaults& defaults);

}  // namespace AppIconChoice

}  // namespace kelo
