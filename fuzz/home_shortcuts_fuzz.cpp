#include "core/diagnostics/DiagnosticsLog.hpp"
#include "core/home/KeloShortcut.hpp"
#include "core/home/KeloUserShortcuts.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

// The stored user shortcuts come from the defaults file, which anything may
// have written. What is kept is always openable, never a built-in, never a
// repeated id, and writes back to the same list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace kelo;
    static DiagnosticsLog log(50, 10, [] { return Date{}; });
    const auto list = KeloUserShortcuts::decode(Bytes(data, data + size), &log);
    std::set<std::string> ids;
    for (const KeloShortcut& shortcut : list) {
        if (!shortcut.isEnabled()) std::abort();
        if (KeloShortcuts::isBuiltInID(shortcut.id)) std::abort();
        if (!ids.insert(shortcut.id).second) std::abort();
    }
    const auto stored = KeloUserShortcuts::encode(list);
    if (!stored) std::abort();  // every text came out of a JSON parser, so it is UTF-8
    if (KeloUserShortcuts::decode(stored) != list) std::abort();
    if (KeloUserShortcuts::all(list).size() != list.size() + KeloShortcuts::defaults().size()) std::abort();
    return 0;
}
