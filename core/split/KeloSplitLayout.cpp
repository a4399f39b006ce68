/*
 * Maps each snap layout to its raw name, its label and the unit rect a thumbnail draws. Parsing
 * hands the text and allSplitLayouts to enumFromString.
 */
#include "core/split/KeloSplitLayout.hpp"

#include "core/support/EnumText.hpp"

namespace kelo {

std::string toString(KeloSplitLayout layout) {
    switch (layout) {
        case KeloSplitLayout::leftHalf:
            return "leftHalf";
        case KeloSplitLayout::rightHalf:
            return "rightHalf";
        case KeloSplitLayout::maximize:
            return "maximize";
        case KeloSplitLayout::centered:
            return "centered";
    }
    // Reached only for a value outside the four enumerators; it falls back to the first layout's
    // name.
    return "leftHalf";
}

std::optional<KeloSplitLayout> splitLayoutFromString(std::string_view text) {
    return enumFromString<KeloSplitLayout>(text, allSplitLayouts);
}

std::string title(KeloSplitLayout layout) {
    switch (layout) {
        case KeloSplitLayout::leftHalf:
            return "Metade esquerda";
        case KeloSplitLayout::rightHalf:
            return "Metade direita";
        case KeloSplitLayout::maximize:
            return "Tela cheia";
        case KeloSplitLayout::centered:
            return "Centralizada";
    }
    // An out-of-range value gives an empty label here and an empty rect in unitRect.
    return {};
}

Rect unitRect(KeloSplitLayout layout) {
    switch (layout) {
        case KeloSplitLayout::leftHalf:
            return {0, 0, 0.5, 1};
        case KeloSplitLayout::rightHalf:
            return {0.5, 0, 0.5, 1};
        case KeloSplitLayout::maximize:
            return {0, 0, 1, 1};
        case KeloSplitLayout::centered:
            // The centred shape matches the geometry's fractions, 0.5 wide and 0.6 tall, offset by
            // (1 − 0.5)/2 = 0.25 and (1 − 0.6)/2 = 0.2.
            return {0.25, 0.2, 0.5, 0.6};
    }
    return {};
}

}  // namespace kelo
