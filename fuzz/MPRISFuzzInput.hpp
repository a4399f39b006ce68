#pragma once
// MPRIS property changes cut from fuzzer bytes. An entry is a target byte
// (even: a player property, odd: a metadata key; the byte / 2 picks one of the
// names given, past them a name of (byte & 15) bytes of text follows), a type
// byte (one per MPRISValue alternative; 0xff invalidates the property instead)
// and the value: texts and lists carry a length byte, numbers their raw bytes.
#include "core/music/MPRISPlayerState.hpp"
#include "fuzz/FuzzInput.hpp"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelo::fuzz {

inline constexpr std::string_view kMPRISMetadataKeys[] = {"mpris:trackid", "mpris:length", "xesam:title",
                                                          "xesam:artist",  "xesam:album",  "mpris:artUrl"};

inline MPRISValue readMPRISValue(ByteReader& in, std::uint8_t type) {
    switch (type % 8) {
        case 0:
            return std::monostate{};
        case 1:
            return (in.byte() & 1) != 0;
        case 2:
            return in.number<std::int64_t>();
        case 3:
            return in.number<std::uint64_t>();
        case 4:
            return in.number<double>();
        case 5:
            return in.text(in.byte());
        case 6:
            return MPRISObjectPath{in.text(in.byte())};
        default: {
            std::vector<std::string> list(in.byte() % 16);
            for (std::string& item : list) item = in.text(in.byte());
            return list;
        }
    }
}

// Reads the entry whose target byte was `target` into `change`.
inline void readMPRISEntry(ByteReader& in, std::uint8_t target, std::span<const std::string_view> properties,
                           MPRISPropertyChange& change) {
    const bool isMetadata = target % 2 == 1;
    const std::size_t pick = target / 2;
    const auto names = isMetadata ? std::span<const std::string_view>(kMPRISMetadataKeys) : properties;
    const std::string name = pick < names.size() ? std::string(names[pick]) : in.text(target & 15);
    const std::uint8_t type = in.byte();
    if (type == 0xff) {
        change.invalidated.push_back(name);
    } else if (isMetadata) {
        if (!change.metadata) change.metadata.emplace();
        (*change.metadata)[name] = readMPRISValue(in, type);
    } else if (name == "Metadata") {
        change.metadata.emplace();  // a Metadata of another type counts as an empty map
    } else {
        change.values[name] = readMPRISValue(in, type);
    }
}

}  // namespace kelo::fuzz
