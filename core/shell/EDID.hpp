#pragma once

#include "core/support/Bytes.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace kelo {

// The identity a monitor reports in its EDID block.
struct EDIDIdentity {
    // The three-letter manufacturer code as its packed 16-bit number (big-endian in the block).
    std::uint32_t vendorNumber = 0;
    std::uint32_t productCode = 0;
    std::uint32_t serialNumber = 0;
    // The monitor-name descriptor, printable ASCII only; empty when absent.
    std::string name;
    bool operator==(const EDIDIdentity&) const = default;
};

namespace EDID {
// Nothing unless the block is at least 128 bytes and starts with the EDID header.
std::optional<EDIDIdentity> parse(const Bytes& block);
}  // namespace EDID

}  // namespace kelo
