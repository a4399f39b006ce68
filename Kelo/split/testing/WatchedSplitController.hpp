/*
 * Test subclass of the split-screen controller that records every mouse event and every drag
 * cancel reason it receives, and lets a test put the controller straight into an announced drag or
 * an open tray without real input. Mouse events are recorded after the base handler runs. Cancel
 * reasons are recorded before it runs.
 */
#pragma once

#include "Kelo/split/SplitScreenController.hpp"
#include "Kelo/split/SplitTrayPanel.hpp"

#include <string>
#include <vector>

namespace kelo {

// The controller with its receivers watched, and a way to set up a drag's state directly.
class WatchedSplitController final : public SplitScreenController {
public:
    using SplitScreenController::SplitScreenController;

    // Events in arrival order, each appended after the base controller has handled it.
    std::vector<SplitMouseEvent> received;
    std::vector<std::string> cancels;

    // Sets the drag state directly and notifies the `onWindowDragChanged` listener, if one is set,
    // just as a confirmed drag would.
    void announceDrag(const KeloScreen& screen) {
        dragAnnounced_ = true;
        activeScreen_ = screen;
        if (onWindowDragChanged) onWindowDragChanged(true, "drag confirmado");
    }
    void openTray() {
        trayPanel().setFrame({590, 898, 740, 182});
        trayPanel().orderFront();
        trayModel().setHovered(KeloSplitLayout::rightHalf);
        trayModel().setOpen(true);
    }
    SplitTrayPanel* panel() { return hasTrayPanel() ? &trayPanel() : nullptr; }

protected:
    void mouseDown(const SplitMouseEvent& event) override {
        SplitScreenController::mouseDown(event);
        received.push_back(event);
    }
    void mouseDragged(const SplitMouseEvent& event) override {
        SplitScreenController::mouseDragged(event);
        received.push_back(event);
    }
    void mouseUp(const SplitMouseEvent& event) override {
        SplitScreenController::mouseUp(event);
        received.push_back(event);
    }
    // Recorded first, so the reason is in `cancels` even while the base cancel is still running.
    void cancelDrag(const std::string& reason) override {
        cancels.push_back(reason);
        SplitScreenController::cancelDrag(reason);
    }
};

}  // namespace kelo
