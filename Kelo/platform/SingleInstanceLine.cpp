/*
 * Takes bytes up to the first newline or `kLongest` bytes, whichever comes first, so the outcome
 * is the same however the bytes are split.
 */
#include "Kelo/platform/SingleInstanceLine.hpp"

namespace kelo {

SingleInstanceLine::State SingleInstanceLine::append(std::string_view bytes) {
    if (state_ != State::waiting) return state_;
    // For example, with 60 bytes held only 4 more are looked at, which caps the stored line at 64
    // bytes.
    const std::string_view taken = bytes.substr(0, kLongest - bytes_.size());
    if (const std::size_t end = taken.find('\n'); end != std::string_view::npos) {
        bytes_.append(taken.substr(0, end + 1));
        return state_ = State::complete;
    }
    bytes_.append(taken);
    if (bytes_.size() >= kLongest) state_ = State::refused;
    return state_;
}

}  // namespace kelo
