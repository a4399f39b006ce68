// The receivers of the controller's mouse events. Following a drag into the
// zone, the tray's showing and hiding and the drop come with the drag
// tracking; until then a press is only counted and the rest is let go.
#include "Kelo/split/SplitScreenController.hpp"

#include "Kelo/kit/KeloEnvironment.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

namespace kelo {

void SplitScreenController::mouseDown(const SplitMouseEvent&) {
    ++mouseDownSerial_;
}

void SplitScreenController::mouseDragged(const SplitMouseEvent&) {}

void SplitScreenController::mouseUp(const SplitMouseEvent&) {}

void SplitScreenController::cancelDrag(const std::string& reason) {
    if (dragAnnounced_) {
        dragAnnounced_ = false;
        if (onWindowDragChanged) onWindowDragChanged(false, reason);
    }
    detector_.end();
    hysteresis_.reset();
    activeScreen_.reset();
    hideTray();
}

void SplitScreenController::showTray() {}

void SplitScreenController::hideTray() {}

bool SplitScreenController::reduceMotion() const {
    return trayPanel_ && KeloEnvironment::reduceMotion(trayPanel_.get());
}

}  // namespace kelo
