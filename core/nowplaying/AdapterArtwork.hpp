#pragma once

#include "core/support/Bytes.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelo {

// The cover the now-playing adapter sends with a track. A player names it with
// its mpris:artUrl, and any session peer can pose as a player, so the address
// is trusted only this far: a `file://` URL naming a regular file under 6 MiB
// that starts like a PNG, JPEG, GIF or WebP image. Anything else (another
// scheme, a device, a pipe, a folder, a larger or foreign file) gives no cover,
// and the path never reaches anything but one read-only open. Only a file
// whose first bytes are an image's is read past them.
struct AdapterArtwork {
    static constexpr std::size_t maxBytes = 6 * 1024 * 1024;  // files must be smaller
    // Enough of the file's start to tell every type below.
    static constexpr std::size_t signatureBytes = 12;

    std::string mimeType;
    std::string base64;

    // The absolute path a `file://` URL names ("file:///a%20b", "file://localhost/a b"),
    // percent-decoded, without query or fragment; nothing for any other address
    // or a path holding a NUL byte.
    static std::optional<std::string> filePath(std::string_view url);
    // The image type the bytes start with: "image/png", "image/jpeg", "image/gif", "image/webp".
    static std::optional<std::string_view> imageMimeType(std::string_view head);

    bool operator==(const AdapterArtwork&) const = default;
};

// Reads covers, keeping the last one: a stream line carries its cover every
// time, and the file is read again only when it changed.
class AdapterArtworkReader {
public:
    std::optional<AdapterArtwork> read(std::string_view url);

private:
    struct Identity {
        std::string path;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedSeconds = 0;
        std::int64_t modifiedNanoseconds = 0;
        bool operator==(const Identity&) const = default;
    };
    std::optional<Identity> lastIdentity_;
    std::optional<AdapterArtwork> last_;
};

}  // namespace kelo
