#pragma once

#include <string>
#include <string_view>

namespace kelo {

// Path texts taken apart and shown the way the desktop does, without touching the file system.
namespace PathText {

// The name after the last "/", trailing slashes ignored; "/" stays "/".
std::string lastPathComponent(std::string_view path);
// The text after the last "." of the last component ("" without one).
std::string pathExtension(std::string_view path);
// "~" alone becomes `home`; "~/…" starts at `home`; anything else is unchanged.
std::string expandTilde(std::string_view path, std::string_view home);
// The home folder at the start of the path shown as "~", only at a folder
// boundary: "/home/ana" never turns "/home/anabela" into "~bela".
std::string abbreviatingHome(std::string_view path, std::string_view home);

}  // namespace PathText

}  // namespace kelo
