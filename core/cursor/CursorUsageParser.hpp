#pragma once

#include "core/cursor/CursorUsage.hpp"

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string_view>

namespace kelo {

// Reads the usage summary reply of the Cursor service. The format is not
// published: a few known keys are looked for, each field is optional, and what
// cannot be read stays absent instead of becoming a number.
namespace CursorUsageParser {

inline constexpr std::size_t maxBytes = 262144;

// Larger than maxBytes: tooLarge, before any JSON work; not JSON (the empty
// body too): notJSON; JSON but not an object: notObject; an object without a
// known field: noKnownFields. Never throws.
CursorReadOutcome parse(std::string_view body);
CursorReadOutcome parse(std::span<const std::uint8_t> body);

// The record the known keys of a top-level object give; a missing or
// unreadable key leaves its field absent.
CursorUsage extract(const nlohmann::json& object);

}  // namespace CursorUsageParser

// A reply by its HTTP status: 200 is parsed, 401 and 403 ask for a new login,
// anything else is an HTTP failure.
namespace CursorResponseClassifier {

CursorReadOutcome classify(int status, std::string_view body);
CursorReadOutcome classify(int status, std::span<const std::uint8_t> body);

}  // namespace CursorResponseClassifier

}  // namespace kelo
