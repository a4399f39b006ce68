#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// Copied files on the Linux clipboard: a "text/uri-list" of file URIs, and
// GNOME's "x-special/gnome-copied-files" ("copy" and the URIs, one a line).
namespace FileURIList {

inline constexpr std::string_view uriListType = "text/uri-list";
inline constexpr std::string_view gnomeCopiedFilesType = "x-special/gnome-copied-files";

// The local paths a list names, in order, as raw bytes (percent escapes
// decoded): "file:///…", "file://localhost/…" and "file:/…" lines. Comments,
// blank lines, other schemes, other hosts and malformed escapes are left out.
// The paths are not checked for UTF-8 (PasteboardReadRules does that).
std::vector<std::string> paths(std::string_view list);

// "file:///…" with every byte outside the unreserved characters and "/"
// percent-encoded. The path should be absolute.
std::string uri(std::string_view path);
// The URIs, each ended by CR LF, as the uri-list format asks.
std::string uriList(const std::vector<std::string>& paths);
// "copy" and the URIs, separated by line feeds.
std::string gnomeCopiedFiles(const std::vector<std::string>& paths);

}  // namespace FileURIList

}  // namespace kelo
