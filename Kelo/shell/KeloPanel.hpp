#pragma once

#include "core/support/Geometry.hpp"

#include <functional>
#include <optional>
#include <QRegion>
#include <QWidget>

namespace kelo {

// The inside of a panel: reports the pointer entering and leaving, and can
// make a strip along its bottom edge inert, so hover and clicks there reach
// whatever lies under the window (the mascot's paws hang over it).
class HoverContainerView final : public QWidget {
    Q_OBJECT
public:
    explicit HoverContainerView(QWidget* parent = nullptr);

    std::function<void()> onEnter;
    std::function<void()> onExit;

    double inertBottomStrip() const { return inertBottomStrip_; }
    void setInertBottomStrip(double points);

    // The window area that takes pointer input, in the window's coordinates.
    QRect inputRect() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyInputShape();
    double inertBottomStrip_ = 0;
};

// One screen's floating panel: frameless, above every window including the
// desktop's bars, on every workspace, never activating Kelo. It takes the
// keyboard only when asked (keyboard mode) or when a text field in it is
// clicked. Keys pressed in it go through the routing table before its widgets
// see them. Its frame is set in the y-up screen space, on the main thread only.
class KeloPanel final : public QWidget {
    Q_OBJECT
public:
    explicit KeloPanel(QWidget* parent = nullptr);
    ~KeloPanel() override;

    std::function<void(int digit)> onCommandDigit;
    std::function<void(bool forward)> onTabStep;
    std::function<void()> onEscape;
    std::function<void()> onResignKey;

    HoverContainerView* container() const { return container_; }

    // Off the main thread: logged with the call stack and replayed on the main thread.
    void setFrame(const Rect& frame);
    // The frame last set, in screen space.
    const Rect& frame() const { return frame_; }

    void orderFront();
    void orderOut();
    bool isShown() const { return isVisible(); }
    // Takes the keyboard.
    void makeKey();
    bool isKey() const;

    void setIgnoresMouseEvents(bool ignore);
    bool ignoresMouseEvents() const { return ignoresMouse_; }
    // Window shadows need a compositor; the flag is kept for the diagnostics.
    void setHasShadow(bool shadow) { hasShadow_ = shadow; }
    bool hasShadow() const { return hasShadow_; }
    void setAlphaValue(double alpha);
    double alphaValue() const { return alpha_; }

    // The drawn outline (window coordinates, points): without a compositor the
    // window is cut to it (X SHAPE), so the desktop shows around the notch's
    // ears, the rounded corners and the paws; with one the alpha channel does
    // that, and a window manager that blurs gets the outline as the region to
    // blur while `blurBehind` is set. Nothing: the whole rectangle.
    void setOutline(const std::optional<QRegion>& region, bool blurBehind);
    const std::optional<QRegion>& outline() const { return outline_; }
    // True where no compositor runs: the window's shape is cut to the outline.
    bool cutsToOutline() const { return !composited_; }
    bool blursBehind() const { return blurApplied_; }

    // Where the window system has the window now, in the y-up screen space, and
    // whether it is mapped; nothing where it cannot be asked (offscreen tests).
    std::optional<Rect> windowSystemFrame() const;
    std::optional<bool> windowSystemViewable() const;

    // The window's collection behaviours, as flags of CollectionBehaviour.
    enum CollectionBehaviour : unsigned {
        canJoinAllSpaces = 1u << 0,
        fullScreenAuxiliary = 1u << 1,
        stationary = 1u << 2,
        ignoresCycle = 1u << 3,
    };
    // What this window does: an unmanaged window is on every workspace, stays
    // put, is left out of window cycling and shows over full-screen windows; a
    // managed one does none of that by itself.
    unsigned collectionBehaviour() const;
    // The names of the flags present, in the order above, joined with "+"; "nenhum" for none.
    static std::string describe(unsigned behaviour);
    std::string collectionBehaviourDescription() const { return describe(collectionBehaviour()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool handleKey(QKeyEvent* event);
    void applyOutline();

    HoverContainerView* container_;
    Rect frame_;
    bool ignoresMouse_ = false;
    bool hasShadow_ = false;
    double alpha_ = 1;
    bool composited_ = false;
    std::optional<QRegion> outline_;
    bool wantsBlur_ = false;
    bool blurApplied_ = false;
    // What the window system was last told, so an unchanged outline costs no request.
    std::optional<QRegion> appliedShape_;
    bool shapeApplied_ = false;
};

}  // namespace kelo
