#include "core/lyrics/LRCLIBClient.hpp"

#include <cstddef>
#include <cstdint>

// The error message of a failed reply: whatever the body, a message or none.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const kelo::Bytes body(data, data + size);
    (void)kelo::LRCLIBClient::parseMessage(body);
    return 0;
}
