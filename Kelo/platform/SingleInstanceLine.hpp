#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kelo {

// One line of the single-instance exchange (a later start's request, the
// first start's answer) as its bytes arrive from the other process. A line
// is at most `kLongest` bytes with its '\n'; the outcome is the same however
// the bytes are split.
class SingleInstanceLine {
public:
    static constexpr std::size_t kLongest = 64;

    enum class State {
        waiting,  // no '\n' yet, and room for one
        complete,  // `line()` holds the line; later bytes are ignored
        refused,  // kLongest bytes without a '\n'
    };

    State append(std::string_view bytes);
    State state() const { return state_; }
    // The line with its '\n', once complete; what came so far otherwise.
    std::string_view line() const { return bytes_; }

private:
    std::string bytes_;
    State state_ = State::waiting;
};

}  // namespace kelo
