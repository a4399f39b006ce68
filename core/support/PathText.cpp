/*
 * Pure string work on slash-separated paths: the extension is read from the last component alone,
 * and home handling swaps a leading "~" for the home text, or a leading home for "~".
 */
#include "core/support/PathText.hpp"

namespace kelo {

std::string PathText::lastPathComponent(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    // After trimming, "///" has become "/", which has no name after its slash.
    if (path == "/") return "/";
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string PathText::pathExtension(std::string_view path) {
    const std::string name = lastPathComponent(path);
    // Searching only the last component means a dot in a parent folder, as in "/a.d/b", gives no
    // extension.
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string PathText::expandTilde(std::string_view path, std::string_view home) {
    if (path == "~") return std::string(home);
    if (path.starts_with("~/")) return std::string(home) + std::string(path.substr(1));
    return std::string(path);
}

std::string PathText::abbreviatingHome(std::string_view path, std::string_view home) {
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    if (home.empty() || home == "/") return std::string(path);
    if (path == home) return "~";
    // The equal case is handled above, so here path is longer than home and path[home.size()] is
    // in range.
    if (path.starts_with(home) && path[home.size()] == '/') return "~" + std::string(path.substr(home.size()));
    return std::string(path);
}

}  // namespace kelo
