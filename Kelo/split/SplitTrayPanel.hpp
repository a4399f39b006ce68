#pragma once

#include "core/support/Geometry.hpp"

#include <optional>
#include <QRegion>
#include <QWidget>

namespace kelo {

class SplitTrayModel;
class SplitTrayView;

// The tray's window: frameless, unmanaged, above every window, on every
// workspace, shown without activating Kelo and never taking the keyboard.
// Its input shape is empty, so every click passes through to the window
// below; the controller hit-tests against the tray's geometry instead.
// Without a compositor the window is cut to the tray's outline. Its frame is
// set in the y-up screen space, exactly where asked (over the desktop's bars
// too), and only on the main thread.
class SplitTrayPanel final : public QWidget {
    Q_OBJECT
public:
    explicit SplitTrayPanel(SplitTrayModel& model, QWidget* parent = nullptr);

    SplitTrayView* view() const { return view_; }

    // Off the main thread: the guard logs the fault, and the call is made
    // again on the main thread unless the panel is gone by then.
    void setFrame(const Rect& frame);
    // The frame last set.
    const Rect& frame() const { return frame_; }

    void orderFront();
    void orderOut();
    bool isShown() const { return isVisible(); }

    // The window shape cut without a compositor (window points); none with one.
    const std::optional<QRegion>& boundingShape() const { return applied_; }

protected:
    bool event(QEvent* event) override;

private:
    void applyShapes();

    SplitTrayModel& model_;
    SplitTrayView* view_;
    Rect frame_;
    bool composited_ = false;
    std::optional<QRegion> applied_;
};

}  // namespace kelo
