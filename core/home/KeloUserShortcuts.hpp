#pragma once

#include "core/home/KeloShortcut.hpp"
#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"
#include "core/support/URL.hpp"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

class DataStoring;
class DiagnosticsLog;

// Why a typed name and link were refused.
enum class KeloShortcutInputError { emptyName, emptyLink, invalidLink };
inline constexpr std::array<KeloShortcutInputError, 3> allKeloShortcutInputErrors = {
    KeloShortcutInputError::emptyName, KeloShortcutInputError::emptyLink, KeloShortcutInputError::invalidLink};
std::string_view toString(KeloShortcutInputError error);
std::optional<KeloShortcutInputError> keloShortcutInputErrorFromString(std::string_view text);
// The sentence shown under the editor's fields.
std::string_view message(KeloShortcutInputError error);

// The user's own link shortcuts: how a typed name and link become one, and
// how the list is kept in the user defaults (a compact JSON array, stored as
// data, holding only the user's shortcuts).
namespace KeloUserShortcuts {

inline constexpr std::string_view storageKey = "kelo.shortcuts.user.v1";
inline constexpr std::string_view idPrefix = "user-";
inline constexpr std::size_t maxNameLength = 40;  // user-perceived characters
inline constexpr std::string_view userIconSystemName = "link";
// A list of shortcuts is a few kilobytes; past this the stored value is not read.
inline constexpr std::size_t maxStoredBytes = std::size_t{1} << 20;
inline constexpr std::string_view logCategory = "home";

// The http(s) address typed text denotes: trimmed, without inner blanks or user info,
// "https://" put in front when no scheme is written, and a host that has a
// dot or is "localhost". Nothing otherwise.
std::optional<URL> normalizedURL(std::string_view typed);

// The name is trimmed and cut to 40 characters, then the link normalised; the
// name is checked first.
Expected<KeloShortcut, KeloShortcutInputError> make(std::string_view name, std::string_view link, std::string id);

// "user-" followed by a fresh UUID's text.
std::string newID();

// Built-ins cannot be removed.
bool isRemovable(const KeloShortcut& shortcut);

// The built-ins in their order, then the user's, without any that reuses a built-in's id.
std::vector<KeloShortcut> all(const std::vector<KeloShortcut>& user);

// The stored list, read element by element: an element that cannot be read
// (not an object, a required key missing, a wrong type, a url that does not
// parse) is dropped alone, and so is one with a built-in's id, without an
// http(s) url, or with an id already kept. Each drop is logged by position.
// No data, or data that is not a JSON array, gives an empty list.
std::vector<KeloShortcut> decode(const std::optional<Bytes>& data, DiagnosticsLog* log = nullptr);

std::vector<KeloShortcut> removing(std::string_view id, const std::vector<KeloShortcut>& list);

// The stored form; nothing when a text is not UTF-8.
std::optional<Bytes> encode(const std::vector<KeloShortcut>& list);

// The list stored under `storageKey`, decoded; nothing stored (or a value that
// is not data) gives an empty list.
std::vector<KeloShortcut> load(const DataStoring& store, DiagnosticsLog* log = nullptr);
// Stores the whole list under `storageKey`; when it cannot be encoded nothing
// is written and the answer is false.
bool save(const std::vector<KeloShortcut>& list, DataStoring& store);

}  // namespace KeloUserShortcuts

}  // namespace kelo
