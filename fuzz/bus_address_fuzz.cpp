// A D-Bus address from the environment: the socket it names is never empty,
// and only a first entry of the unix transport names one.
#include "Kelo/platform/BusAddress.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view address(reinterpret_cast<const char*>(data), size);
    const auto socket = kelo::firstBusSocket(address);
    if (!socket) return 0;
    if (socket->name.empty() || address.substr(0, 5) != "unix:") std::abort();
    // Unescaping only shortens: a name is never longer than its entry.
    if (socket->name.size() > address.substr(0, address.find(';')).size()) std::abort();
    return 0;
}
