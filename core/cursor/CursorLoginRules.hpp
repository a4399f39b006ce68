#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelo {

// What the login window lets its page do. Pure: the login program asks these
// for every navigation and every pop-up.
namespace CursorLoginRules {

// The scheme of an address, lower-cased: the text before the first ":" when
// it is a valid scheme (a letter, then letters, digits, "+", "-" or ".").
// None: no scheme.
std::optional<std::string> scheme(std::string_view address);

// A navigation goes ahead only over https, or to an "about:" page (about:blank
// while a page builds itself). Plain http, every other scheme and an address
// without one are cancelled.
bool allowsNavigation(std::string_view address);

// A page asks for a new window: no second view is ever made. An https address
// loads in the same view instead (the address comes back); anything else,
// and no address, does nothing.
std::optional<std::string> popupTarget(std::optional<std::string_view> address);

}  // namespace CursorLoginRules

// Reads the login program's standard output: the session value, once, as one
// line. Each line is judged on its own; a line longer than the session cap is
// dropped whole, without keeping its bytes. Nothing of a dropped line is kept
// or reported but its size.
class CursorLoginOutput {
public:
    struct Event {
        enum class Kind {
            value,  // the session value (a valid cookie value), the first one
            invalid,  // a line that is not a valid value
            overlong,  // a line past the cap; `size` counts what was seen of it
            extra,  // a line after the value was taken
        };
        Kind kind;
        std::string value;  // with `value` only
        std::size_t size = 0;  // the line's bytes, without the line end
        bool operator==(const Event&) const = default;
    };

    // The bytes as they arrive, in any chunks; the events of the lines they end.
    std::vector<Event> feed(std::string_view chunk);
    // The output ended: a last line without its line end is judged like any other.
    std::vector<Event> finish();

    bool delivered() const { return delivered_; }

private:
    void endLine(std::vector<Event>& events);

    std::string line_;
    std::size_t seen_ = 0;  // bytes of the current line, kept or not
    bool delivered_ = false;
};

}  // namespace kelo
