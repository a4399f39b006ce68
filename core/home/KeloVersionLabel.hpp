#pragma once

#include <optional>
#include <string>

namespace kelo {

// The application's short version as the settings footer shows it: "v1.2.3".
namespace KeloVersionLabel {

// Trimmed of blanks and line breaks; one leading "v" or "V" becomes "v", and
// a version without one gets it. No version, or a blank one, gives the empty text.
std::string text(const std::optional<std::string>& shortVersion);

}  // namespace KeloVersionLabel

}  // namespace kelo
