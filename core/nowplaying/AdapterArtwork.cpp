#include "core/nowplaying/AdapterArtwork.hpp"

#include "core/support/URL.hpp"
#include "core/text/Base64.hpp"

#include <algorithm>
#include <array>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelo {

namespace {

class File {
public:
    explicit File(int fd) : fd_(fd) {}
    ~File() {
        if (fd_ >= 0) ::close(fd_);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Reads until `bytes` holds `limit` bytes or the file ends; false on a read error.
bool readUpTo(int fd, std::size_t limit, std::string& bytes) {
    std::array<char, 65536> buffer{};
    while (bytes.size() < limit) {
        const std::size_t want = std::min(buffer.size(), limit - bytes.size());
        const ssize_t n = ::read(fd, buffer.data(), want);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        bytes.append(buffer.data(), static_cast<std::size_t>(n));
    }
    return true;
}

}  // namespace

std::optional<std::string> AdapterArtwork::filePath(std::string_view url) {
    constexpr std::string_view scheme = "file://";
    if (url.size() < scheme.size()) return std::nullopt;
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = url[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != scheme[i]) return std::nullopt;
    }
    std::string_view rest = url.substr(scheme.size());
    constexpr std::string_view localhost = "localhost";
    if (rest.substr(0, localhost.size()) == localhost) rest.remove_prefix(localhost.size());
    // Only this machine's files: an empty host or localhost.
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    rest = rest.substr(0, rest.find_first_of("?#"));
    auto decoded = percentDecoded(rest);
    if (!decoded || decoded->find('\0') != std::string::npos) return std::nullopt;
    return std::move(*decoded);
}

std::optional<std::string_view> AdapterArtwork::imageMimeType(std::string_view head) {
    if (head.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8)) return "image/png";
    if (head.substr(0, 3) == "\xFF\xD8\xFF") return "image/jpeg";
    if (head.substr(0, 6) == "GIF87a" || head.substr(0, 6) == "GIF89a") return "image/gif";
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP") return "image/webp";
    return std::nullopt;
}

std::optional<AdapterArtwork> AdapterArtworkReader::read(std::string_view url) {
    const auto path = AdapterArtwork::filePath(url);
    if (!path) return std::nullopt;
    // Non-blocking, so a pipe by that name cannot hold the open; no terminal
    // becomes ours. Everything else is decided on what was actually opened.
    const File file(::open(path->c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (file.get() < 0) return std::nullopt;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
        static_cast<std::uint64_t>(info.st_size) >= AdapterArtwork::maxBytes) {
        return std::nullopt;
    }
    const Identity identity{*path,
                            static_cast<std::uint64_t>(info.st_dev),
                            static_cast<std::uint64_t>(info.st_ino),
                            static_cast<std::int64_t>(info.st_size),
                            static_cast<std::int64_t>(info.st_mtim.tv_sec),
                            static_cast<std::int64_t>(info.st_mtim.tv_nsec)};
    if (lastIdentity_ == identity) return last_;

    std::optional<AdapterArtwork> artwork;
    // The signature first: a file that does not start like an image is not read on.
    std::string bytes;
    if (!readUpTo(file.get(), AdapterArtwork::signatureBytes, bytes)) return std::nullopt;
    if (const auto type = AdapterArtwork::imageMimeType(bytes)) {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        // A file that grew past the cap while we read is refused all the same.
        if (!readUpTo(file.get(), AdapterArtwork::maxBytes, bytes) || bytes.size() >= AdapterArtwork::maxBytes) {
            return std::nullopt;
        }
        artwork = AdapterArtwork{std::string(*type), text::base64Encode(bytes)};
    }
    lastIdentity_ = identity;
    last_ = artwork;
    return artwork;
}

}  // namespace kelo
