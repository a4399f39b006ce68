/*
 * Setters for the tray's shared state. Each one writes its field and emits its change signal only
 * when the new value differs, so the panel and the view react once per real change.
 */
#include "Kelo/split/SplitTrayModel.hpp"

namespace kelo {

// The curve is stored only with a real change of `isOpen`; a repeated call that passes a different
// curve is ignored.
void SplitTrayModel::setOpen(bool open, MotionCurve curve) {
    if (open == isOpen_) return;
    isOpen_ = open;
    openCurve_ = curve;
    emit isOpenChanged();
}

void SplitTrayModel::setHovered(std::optional<KeloSplitLayout> layout) {
    if (layout == hovered_) return;
    hovered_ = layout;
    emit hoveredChanged();
}

void SplitTrayModel::setAnchorSize(Size size) {
    if (size == anchorSize_) return;
    anchorSize_ = size;
    emit anchorSizeChanged();
}

void SplitTrayModel::setAppearance(const SplitTrayAppearance& appearance) {
    if (appearance == appearance_) return;
    appearance_ = appearance;
    emit appearanceChanged();
}

void SplitTrayModel::setReduceMotion(bool on) {
    if (on == reduceMotion_) return;
    reduceMotion_ = on;
    emit reduceMotionChanged();
}

}  // namespace kelo
