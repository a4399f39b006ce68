/*
 * Turns a listed screen into ScreenMetrics, adding the caller's status bar thickness.
 */
#include "core/shell/KeloScreen.hpp"

namespace kelo {

ScreenMetrics KeloScreen::metrics(std::optional<double> statusBarThickness) const {
    return {frame, visibleFrame, safeAreaInsets.top, auxiliaryTopLeftArea, auxiliaryTopRightArea, statusBarThickness};
}

}  // namespace kelo
