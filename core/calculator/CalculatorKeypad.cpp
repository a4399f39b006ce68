/*
 * Turns keypad presses into edits of the field's text and selection, with every position counted
 * in UTF-16 code units. apply clamps the incoming state once, then sends the press to the decimal
 * or backspace rule, empties the field, flags a confirmation, or hands the key's insertion text to
 * insert. insert splices text in place of the selection. Each edit converts the text to UTF-16 and
 * back, so positions match the field's units while the stored text stays UTF-8.
 */
#include "core/calculator/CalculatorKeypad.hpp"

#include "core/settings/Defaults.hpp"
#include "core/text/Utf8.hpp"

#include <algorithm>
#include <climits>

namespace kelo {

namespace {

int utf16Count(std::string_view text) {
    // Capped at INT_MAX because positions are ints; a longer text would otherwise wrap when cast.
    return static_cast<int>(std::min<std::size_t>(text::utf16Length(text), INT_MAX));
}

// Only '0' to '9' count, so a non-ASCII digit such as U+0663 ends a number and the comma key
// inserts "0," after it.
bool isASCIIDigit(char16_t unit) {
    return unit >= u'0' && unit <= u'9';
}
bool isSeparator(char16_t unit) {
    return unit == u',' || unit == u'.';
}
bool isHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool isLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// What "," does at the caret: start a number with "0,", add the separator to a
// number that has none, or nothing when the number already has one.
CalcEditState decimal(const CalcEditState& state) {
    // Expects a clamped state, as apply passes it, so the caret never exceeds the unit count and
    // units[caret - 1] stays in range.
    const std::u16string units = text::toUTF16(state.text);
    const auto caret = static_cast<std::size_t>(state.selectionLocation);
    if (caret == 0) return CalculatorKeypad::insert("0,", state);
    const char16_t before = units[caret - 1];
    if (isSeparator(before)) return state;
    if (!isASCIIDigit(before)) return CalculatorKeypad::insert("0,", state);
    // Walks back over the digit run before the caret. For "2+12,50" with caret 7 it stops at index
    // 5, finds the comma at index 4 and returns the state unchanged.
    std::size_t start = caret - 1;
    while (start > 0 && isASCIIDigit(units[start - 1])) --start;
    if (start > 0 && isSeparator(units[start - 1])) return state;
    return CalculatorKeypad::insert(",", state);
}

CalcEditState backspace(const CalcEditState& state) {
    // A selection is deleted by inserting nothing over it.
    if (state.selectionLength > 0) return CalculatorKeypad::insert("", state);
    const int caret = state.selectionLocation;
    if (caret == 0) return state;
    std::u16string units = text::toUTF16(state.text);
    const auto at = static_cast<std::size_t>(caret);
    // An emoji outside the Basic Multilingual Plane goes as a whole, never half of it.
    const bool pair = caret >= 2 && isLowSurrogate(units[at - 1]) && isHighSurrogate(units[at - 2]);
    const int removed = pair ? 2 : 1;
    // With the caret inside a pair, such as caret 1 in a lone emoji, only the high half goes, and
    // the leftover low half comes back as U+FFFD through fromUTF16.
    units.erase(at - static_cast<std::size_t>(removed), static_cast<std::size_t>(removed));
    return CalcEditState{text::fromUTF16(units), caret - removed, 0};
}

}  // namespace

CalcEditState CalcEditState::atEnd(std::string text) {
    // "1" followed by an emoji gives caret 3: one unit for the digit and two for the emoji.
    const int length = utf16Count(text);
    return CalcEditState{std::move(text), length, 0};
}

CalcEditState CalcEditState::clamped() const {
    const int length = utf16Count(text);
    const int location = std::clamp(selectionLocation, 0, length);
    // Location is clamped first, so length - location is never negative; {"abc", 2, 9} becomes
    // {"abc", 2, 1}.
    return CalcEditState{text, location, std::clamp(selectionLength, 0, length - location)};
}

CalcEditState CalculatorKeypad::insert(std::string_view inserted, const CalcEditState& state) {
    // Clamps on its own because it is public and may be called with a raw field state rather than
    // through apply.
    const CalcEditState s = state.clamped();
    const std::u16string units = text::toUTF16(s.text);
    const std::u16string middle = text::toUTF16(inserted);
    const auto location = static_cast<std::size_t>(s.selectionLocation);
    std::u16string joined = units.substr(0, location);
    joined += middle;
    joined += units.substr(location + static_cast<std::size_t>(s.selectionLength));
    // A cut through a surrogate pair leaves a lone half; fromUTF16 turns it into U+FFFD,
    // one unit as well, so the caret position below stays right.
    const auto caret = std::min<std::size_t>(location + middle.size(), INT_MAX);
    return CalcEditState{text::fromUTF16(joined), static_cast<int>(caret), 0};
}

CalcKeyResult CalculatorKeypad::apply(const CalcKey& key, const CalcEditState& state) {
    // Clamping once here keeps decimal and backspace from indexing past the text, and makes equals
    // return the clamped state, so {"12", 7, 3} comes back as {"12", 2, 0}.
    const CalcEditState s = state.clamped();
    using K = CalcKey::Kind;
    switch (key.kind) {
        case K::decimal:
            return {decimal(s), false};
        case K::clear:
            return {CalcEditState{}, false};
        case K::backspace:
            return {backspace(s), false};
        case K::equals:
            return {s, true};
        default:
            break;
    }
    const auto text = key.insertion();
    // The remaining kinds insert their text when they have any; a key with no insertion leaves the
    // state as it is.
    return {text ? insert(*text, s) : s, false};
}

bool CalculatorKeypadPreference::isVisible(const Defaults& defaults) {
    // A stored value is read only when the key exists; otherwise the default, true, applies.
    if (!defaults.contains(showKeypadKey)) return showKeypadDefault;
    return defaults.boolValue(showKeypadKey);
}

}  // namespace kelo
