#include "core/clipboard/FileURIList.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Another program's "text/uri-list": every path read is absolute and holds no
// NUL, and writing the paths and reading them back gives the same paths.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto paths = FileURIList::paths(input);
    for (const auto& path : paths) {
        if (path.empty() || path.front() != '/' || path.find('\0') != std::string::npos) std::abort();
    }
    if (FileURIList::paths(FileURIList::uriList(paths)) != paths) std::abort();
    return 0;
}
