#pragma once
// What fuzz targets share: a reader that cuts the fuzzer's bytes into values
// (never past the end: a short input reads as zeros and empty texts) and a
// check that stops the run on a broken promise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kelo::fuzz {

inline void check(bool condition) {
    if (!condition) std::abort();
}

struct ByteReader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;

    bool done() const { return at >= size; }
    std::uint8_t byte() { return at < size ? data[at++] : 0; }
    std::string text(std::size_t n) {
        n = std::min(n, size - std::min(at, size));
        std::string out(reinterpret_cast<const char*>(data + at), n);
        at += n;
        return out;
    }
    // Raw bytes of a number, so NaN, infinities and extremes come up.
    template <typename T>
    T number() {
        T value{};
        if (size - std::min(at, size) < sizeof(T)) {
            at = size;
            return value;
        }
        std::memcpy(&value, data + at, sizeof(T));
        at += sizeof(T);
        return value;
    }
};

}  // namespace kelo::fuzz
