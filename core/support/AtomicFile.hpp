#pragma once

#include "core/support/Bytes.hpp"
#include "core/support/Expected.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// Whole-file reads and atomic replacement: a reader sees the old file or the
// new one, never half of either, even if the process dies mid-write.
namespace AtomicFile {

// Writes to a temporary file beside the target, flushes it to disk and renames
// it over the target. The folder must exist. The error is a short reason.
Expected<Unit, std::string> write(const std::filesystem::path& path, std::string_view contents,
                                  std::filesystem::perms permissions = std::filesystem::perms::owner_read |
                                                                       std::filesystem::perms::owner_write);
inline Expected<Unit, std::string> write(const std::filesystem::path& path, const Bytes& bytes) {
    return write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The whole file, or nothing when it is missing or unreadable.
std::optional<std::string> read(const std::filesystem::path& path);

}  // namespace AtomicFile

}  // namespace kelo
